#pragma once
// Checks a record's layout description against its image size.
#include <gtest/gtest.h>

#include <cstddef>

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
        for (size_t i = 0; i < size; ++i) EXPECT_TRUE(check.covered[i]) << "byte " << i;
    }
}
