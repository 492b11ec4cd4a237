#pragma once
// Byte-by-byte builders of project files of older versions: a record is a zero-filled image of
// its old size with values put at their offsets, and a file is the header followed by blocks.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Ubinio.h"
#include "model/Unfiles.h"

namespace oldtest {

using Bytes = std::vector<uint8_t>;

// One old record of a fixed size.
class Rec {
public:
    explicit Rec(size_t size, uint8_t fill = 0) : m_b(size, fill) {}
    Rec& i16(size_t off, int v) {
        binio::Put16(at(off, 2), static_cast<int16_t>(v));
        return *this;
    }
    Rec& i32(size_t off, int64_t v) {
        binio::Put32(at(off, 4), static_cast<uint32_t>(v));
        return *this;
    }
    Rec& f64(size_t off, double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        binio::Put64(at(off, 8), u);
        return *this;
    }
    Rec& u8(size_t off, int v) {
        *at(off, 1) = static_cast<uint8_t>(v);
        return *this;
    }
    Rec& text(size_t off, const std::string& t) {
        std::memcpy(at(off, t.size() + 1), t.c_str(), t.size() + 1);
        return *this;
    }
    const Bytes& bytes() const { return m_b; }

private:
    uint8_t* at(size_t off, size_t n) {
        if (off + n > m_b.size()) throw std::out_of_range("field past the old record");
        return m_b.data() + off;
    }
    Bytes m_b;
};

// A file: the 128-byte header with the version's magic, then the blocks appended in order.
class File {
public:
    explicit File(int version) : m_b(kProjectHeaderSize, 0) {
        const char* magic = projectVersions[static_cast<size_t>(version)].magic;
        std::memcpy(m_b.data(), magic, std::strlen(magic));
    }
    File& add(const Rec& r) { return add(r.bytes()); }
    File& add(const Bytes& b) {
        m_b.insert(m_b.end(), b.begin(), b.end());
        return *this;
    }
    // A record in the current layout.
    template <class T> File& cur(const T& rec) {
        auto img = binio::ToImage(rec);
        m_b.insert(m_b.end(), img.begin(), img.end());
        return *this;
    }
    File& fill(size_t n, uint8_t v) {
        m_b.insert(m_b.end(), n, v);
        return *this;
    }
    size_t size() const { return m_b.size(); }
    const Bytes& bytes() const { return m_b; }

private:
    Bytes m_b;
};

} // namespace oldtest
