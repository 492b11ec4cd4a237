#pragma once
// Checks a record's layout description against its image size.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "model/Ubinio.h"

// Every field inside the image and no two fields overlapping; with fullyCovered, every byte is
// described by some field (reserved bytes included).
template <class T> void ExpectSoundLayout(size_t size, bool fullyCovered) {
    T rec{};
    binio::LayoutChecker check(size);
    T::Layout(check, rec);
    EXPECT_TRUE(check.ok()) << "a field lies outside the image";
    EXPECT_FALSE(check.overlap) << "two fields overlap";
    if (fullyCovered) {
        for (size_t i = 0; i < size; ++i)
            EXPECT_TRUE(check.covered[i]) << "byte " << i;
    }
}

// An image whose every byte differs from its neighbours, with the pointer slots zero (they are
// written as zero whatever they held).
template <class T> binio::Image<T> PatternImage(std::initializer_list<size_t> ptrSlots = {}) {
    binio::Image<T> img{};
    for (size_t i = 0; i < img.size(); ++i)
        img[i] = static_cast<uint8_t>(i * 31 + 7);
    for (size_t off : ptrSlots)
        for (size_t i = 0; i < 4; ++i)
            img[off + i] = 0;
    return img;
}

// Every byte of a patterned image survives a read and a write.
template <class T> void ExpectRoundTrip(std::initializer_list<size_t> ptrSlots = {}) {
    SCOPED_TRACE(T::kImageSize);
    auto img = PatternImage<T>(ptrSlots);
    T rec{};
    ASSERT_TRUE(binio::FromImage(img, rec));
    EXPECT_EQ(binio::ToImage(rec), img);
}

// The image size, full coverage and a byte-exact round trip of a record.
template <class T>
void ExpectSoundRecord(size_t size, std::initializer_list<size_t> ptrSlots = {}) {
    EXPECT_EQ(T::kImageSize, size);
    ExpectSoundLayout<T>(size, true);
    ExpectRoundTrip<T>(ptrSlots);
}
