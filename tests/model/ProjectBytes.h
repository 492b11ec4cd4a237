#pragma once
// The bytes of project files in the model's tests: the open model's image, sealed as a save
// writes it, and files read and written whole.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "model/Unfiles.h"

namespace projectbytes {

using Bytes = std::vector<uint8_t>;

// The image of the open model, unsealed.
inline Bytes Image() {
    Bytes out;
    EXPECT_TRUE(BuildProjectImage(out));
    return out;
}

// The image as SaveProject writes it.
inline Bytes Sealed(Bytes image) {
    SealProjectImage(image);
    return image;
}

inline Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

} // namespace projectbytes
