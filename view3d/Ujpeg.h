#pragma once
// JPEG files of the 3D view's image: rows of 8-bit R, G, B samples, top row first.
#include <cstdint>
#include <string>

// Writes the image as a baseline JPEG of the given quality (1..100) in place of the file, whole
// or not at all; false when the size is not positive or the file cannot be written, with the
// system's reason in *reason when given.
bool SaveJpegFile(const std::string& path, int width, int height, const uint8_t* rgb,
                  int bytesPerRow, int quality = 90, std::string* reason = nullptr);
