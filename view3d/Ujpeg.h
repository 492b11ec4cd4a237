#pragma once
// JPEG files of the 3D view's image: rows of 8-bit R, G, B samples, top row first.
#include <cstdint>
#include <string>

// Writes the image as a baseline JPEG of the given quality (1..100); false, leaving no file,
// when the size is not positive or the file cannot be written.
bool SaveJpegFile(const std::string& path, int width, int height, const uint8_t* rgb,
                  int bytesPerRow, int quality = 90);
