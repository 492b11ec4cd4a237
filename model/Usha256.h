#pragma once
// SHA-256 (FIPS 180-4) of a byte string: the digest by which the program knows a data file it
// ships is the one its build wrote.
#include <array>
#include <cstdint>
#include <span>

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest Sha256(std::span<const uint8_t> bytes);
