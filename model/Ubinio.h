#pragma once
// Little-endian byte images of the fixed records that files store. A record describes its
// layout once, in a member template Layout(io, self), and the same description reads, writes
// and checks the image. Every access is bounds-checked against the image size.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace binio {

inline void Put16(uint8_t* p, int16_t v) {
    auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}
inline int16_t Get16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline void Put32(uint8_t* p, uint32_t u) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
inline uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put64(uint8_t* p, uint64_t u) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
inline uint64_t Get64(const uint8_t* p) {
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
    return u;
}

// Shared bounds bookkeeping of the image visitors.
class ImageIO {
public:
    explicit ImageIO(size_t size) : m_size(size) {}
    bool ok() const { return m_ok; }

protected:
    bool fits(size_t offset, size_t n) {
        if (offset > m_size || n > m_size - offset) m_ok = false;
        return m_ok;
    }
    size_t m_size;
    bool m_ok = true;
};

// Decodes fields from an image.
class ImageReader : public ImageIO {
public:
    explicit ImageReader(std::span<const uint8_t> image) : ImageIO(image.size()), m_p(image.data()) {}
    static constexpr bool kReading = true;

    void I8(size_t off, int8_t& v) { if (fits(off, 1)) v = static_cast<int8_t>(m_p[off]); }
    void U8(size_t off, uint8_t& v) { if (fits(off, 1)) v = m_p[off]; }
    void Bool(size_t off, bool& v) { if (fits(off, 1)) v = m_p[off] != 0; }
    void I16(size_t off, int16_t& v) { if (fits(off, 2)) v = Get16(m_p + off); }
    void U16(size_t off, uint16_t& v) { if (fits(off, 2)) v = static_cast<uint16_t>(Get16(m_p + off)); }
    void I32(size_t off, int32_t& v) { if (fits(off, 4)) v = static_cast<int32_t>(Get32(m_p + off)); }
    void U32(size_t off, uint32_t& v) { if (fits(off, 4)) v = Get32(m_p + off); }
    void F32(size_t off, float& v) {
        if (!fits(off, 4)) return;
        uint32_t u = Get32(m_p + off);
        std::memcpy(&v, &u, 4);
    }
    void F64(size_t off, double& v) {
        if (!fits(off, 8)) return;
        uint64_t u = Get64(m_p + off);
        std::memcpy(&v, &u, 8);
    }
    template <size_t N> void Text(size_t off, std::array<char, N>& t) {
        if (!fits(off, N)) return;
        std::memcpy(t.data(), m_p + off, N);
    }
    template <size_t N> void Bytes(size_t off, std::array<uint8_t, N>& b) {
        if (fits(off, N)) std::memcpy(b.data(), m_p + off, N);
    }
    // A pointer stored by the original program: 4 bytes that carry nothing.
    void PtrSlot(size_t off) { fits(off, 4); }
    // The whole image kept for the bytes no field describes, so they are written back unchanged.
    template <size_t N> void Keep(std::array<uint8_t, N>& raw) {
        if (fits(0, N)) std::memcpy(raw.data(), m_p, N);
    }
    template <class T, size_t N> void I16s(size_t off, std::array<T, N>& a) {
        for (size_t i = 0; i < N; ++i) I16(off + 2 * i, a[i]);
    }
    template <class T, size_t N> void I32s(size_t off, std::array<T, N>& a) {
        for (size_t i = 0; i < N; ++i) I32(off + 4 * i, a[i]);
    }
    template <class T, size_t N> void F64s(size_t off, std::array<T, N>& a) {
        for (size_t i = 0; i < N; ++i) F64(off + 8 * i, a[i]);
    }

private:
    const uint8_t* m_p;
};

// Encodes fields into an image (which starts zero-filled).
class ImageWriter : public ImageIO {
public:
    explicit ImageWriter(std::span<uint8_t> image) : ImageIO(image.size()), m_p(image.data()) {}
    static constexpr bool kReading = false;

    void I8(size_t off, int8_t v) { if (fits(off, 1)) m_p[off] = static_cast<uint8_t>(v); }
    void U8(size_t off, uint8_t v) { if (fits(off, 1)) m_p[off] = v; }
    void Bool(size_t off, bool v) { if (fits(off, 1)) m_p[off] = v ? 1 : 0; }
    void I16(size_t off, int16_t v) { if (fits(off, 2)) Put16(m_p + off, v); }
    void U16(size_t off, uint16_t v) { if (fits(off, 2)) Put16(m_p + off, static_cast<int16_t>(v)); }
    void I32(size_t off, int32_t v) { if (fits(off, 4)) Put32(m_p + off, static_cast<uint32_t>(v)); }
    void U32(size_t off, uint32_t v) { if (fits(off, 4)) Put32(m_p + off, v); }
    void F32(size_t off, float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        if (fits(off, 4)) Put32(m_p + off, u);
    }
    void F64(size_t off, double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        if (fits(off, 8)) Put64(m_p + off, u);
    }
    template <size_t N> void Text(size_t off, const std::array<char, N>& t) {
        if (fits(off, N)) std::memcpy(m_p + off, t.data(), N);
    }
    template <size_t N> void Bytes(size_t off, const std::array<uint8_t, N>& b) {
        if (fits(off, N)) std::memcpy(m_p + off, b.data(), N);
    }
    void PtrSlot(size_t off) {
        if (fits(off, 4)) Put32(m_p + off, 0);
    }
    template <size_t N> void Keep(const std::array<uint8_t, N>& raw) {
        if (fits(0, N)) std::memcpy(m_p, raw.data(), N);
    }
    template <class T, size_t N> void I16s(size_t off, const std::array<T, N>& a) {
        for (size_t i = 0; i < N; ++i) I16(off + 2 * i, a[i]);
    }
    template <class T, size_t N> void I32s(size_t off, const std::array<T, N>& a) {
        for (size_t i = 0; i < N; ++i) I32(off + 4 * i, a[i]);
    }
    template <class T, size_t N> void F64s(size_t off, const std::array<T, N>& a) {
        for (size_t i = 0; i < N; ++i) F64(off + 8 * i, a[i]);
    }

private:
    uint8_t* m_p;
};

// Checks a layout description: every field inside the image and no two fields overlapping.
// Bytes no field covers are reserved; `covered` tells which ones a layout describes.
class LayoutChecker : public ImageIO {
public:
    explicit LayoutChecker(size_t size) : ImageIO(size), covered(size, 0) {}
    static constexpr bool kReading = true;
    std::vector<uint8_t> covered;
    bool overlap = false;

    template <class T> void I8(size_t off, T&) { mark(off, 1); }
    template <class T> void U8(size_t off, T&) { mark(off, 1); }
    template <class T> void Bool(size_t off, T&) { mark(off, 1); }
    template <class T> void I16(size_t off, T&) { mark(off, 2); }
    template <class T> void U16(size_t off, T&) { mark(off, 2); }
    template <class T> void I32(size_t off, T&) { mark(off, 4); }
    template <class T> void U32(size_t off, T&) { mark(off, 4); }
    template <class T> void F32(size_t off, T&) { mark(off, 4); }
    template <class T> void F64(size_t off, T&) { mark(off, 8); }
    template <class A> void Text(size_t off, A&) { mark(off, std::tuple_size_v<A>); }
    template <class A> void Bytes(size_t off, A&) { mark(off, std::tuple_size_v<A>); }
    void PtrSlot(size_t off) { mark(off, 4); }
    template <class A> void Keep(A&) {}
    template <class A> void I16s(size_t off, A&) { mark(off, 2 * std::tuple_size_v<A>); }
    template <class A> void I32s(size_t off, A&) { mark(off, 4 * std::tuple_size_v<A>); }
    template <class A> void F64s(size_t off, A&) { mark(off, 8 * std::tuple_size_v<A>); }

private:
    void mark(size_t off, size_t n) {
        if (!fits(off, n)) return;
        for (size_t i = off; i < off + n; ++i) {
            if (covered[i]) overlap = true;
            covered[i] = 1;
        }
    }
};

// A layout visitor that passes over every field; the visitors below take the kinds they need.
struct FieldPasser {
    static constexpr bool kReading = false;
    template <class T> void I8(size_t, const T&) {}
    template <class T> void U8(size_t, const T&) {}
    template <class T> void Bool(size_t, const T&) {}
    template <class T> void I16(size_t, const T&) {}
    template <class T> void U16(size_t, const T&) {}
    template <class T> void I32(size_t, const T&) {}
    template <class T> void U32(size_t, const T&) {}
    template <class T> void F32(size_t, const T&) {}
    template <class T> void F64(size_t, const T&) {}
    template <class A> void Text(size_t, const A&) {}
    template <class A> void Bytes(size_t, const A&) {}
    void PtrSlot(size_t) {}
    template <class A> void Keep(const A&) {}
    template <class A> void I16s(size_t, const A&) {}
    template <class A> void I32s(size_t, const A&) {}
    template <class A> void F64s(size_t, const A&) {}
};

// Visits the numbers of a record layout and tells whether every floating-point one is finite.
struct FiniteCheck : FieldPasser {
    bool finite = true;

    template <class T> void F64(size_t, const T& v) { finite = finite && std::isfinite(v); }
    template <class T> void F32(size_t, const T& v) { finite = finite && std::isfinite(v); }
    template <class A> void F64s(size_t, const A& a) {
        for (const auto& v : a) finite = finite && std::isfinite(v);
    }
};

// No field of the record's layout is an infinity or a NaN.
template <class T> bool AllFieldsFinite(const T& rec) {
    FiniteCheck check;
    T::Layout(check, rec);
    return check.finite;
}

// The image of a record type T that declares kImageSize and Layout.
template <class T> using Image = std::array<uint8_t, T::kImageSize>;

template <class T> Image<T> ToImage(const T& rec) {
    Image<T> img{};
    ImageWriter w(img);
    T::Layout(w, rec);
    return img;
}

// Decodes an image into rec; false (rec unchanged in part) when the span is short.
template <class T> bool FromImage(std::span<const uint8_t> img, T& rec) {
    if (img.size() < T::kImageSize) return false;
    ImageReader r(img.first(T::kImageSize));
    T::Layout(r, rec);
    return r.ok();
}

// Sequential reader over a whole file held in memory; every take is checked against what
// remains, and a failed take leaves the reader failed.
class ByteReader {
public:
    // Why the reader stopped first: the data ran out before what was announced (the file is
    // cut short), or a value read is not sound (at the offset of the record that holds it).
    enum class Stop { None, Short, Unsound };

    explicit ByteReader(std::span<const uint8_t> data) : m_data(data) {}
    bool ok() const { return m_ok; }
    size_t pos() const { return m_pos; }
    size_t size() const { return m_data.size(); }
    size_t remaining() const { return m_ok ? m_data.size() - m_pos : 0; }
    void fail() { m_ok = false; }
    Stop stop() const { return m_stop; }
    // Short: the length of the data; Unsound: the offset given.
    size_t stopAt() const { return m_stopAt; }
    // The counts read announce more than the data hold.
    void Short() { Stopped(Stop::Short, m_data.size()); }
    void Unsound(size_t at) { Stopped(Stop::Unsound, at); }

    // The next n bytes, or an empty span and a failed reader when fewer remain.
    std::span<const uint8_t> take(size_t n) {
        if (!m_ok || n > m_data.size() - m_pos) {
            Short();
            return {};
        }
        auto s = m_data.subspan(m_pos, n);
        m_pos += n;
        return s;
    }
    bool skip(size_t n) { return !take(n).empty() || n == 0; }
    bool seek(size_t pos) {
        if (!m_ok || pos > m_data.size()) {
            Short();
            return false;
        }
        m_pos = pos;
        return true;
    }
    int16_t i16() {
        auto s = take(2);
        return s.empty() ? 0 : Get16(s.data());
    }
    int32_t i32() {
        auto s = take(4);
        return s.empty() ? 0 : static_cast<int32_t>(Get32(s.data()));
    }
    uint8_t u8() {
        auto s = take(1);
        return s.empty() ? 0 : s[0];
    }
    double f64() {
        auto s = take(8);
        if (s.empty()) return 0;
        uint64_t u = Get64(s.data());
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    template <class T> bool record(T& rec) {
        auto s = take(T::kImageSize);
        return !s.empty() && FromImage(s, rec);
    }

private:
    void Stopped(Stop why, size_t at) {
        if (m_ok && m_stop == Stop::None) {
            m_stop = why;
            m_stopAt = at;
        }
        m_ok = false;
    }
    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
    bool m_ok = true;
    Stop m_stop = Stop::None;
    size_t m_stopAt = 0;
};

// A 16- or 32-bit integer field of an image as a writer laid it down, for the tools that set
// single fields of a file to their extremes.
struct FieldSpan {
    size_t offset;       // in the whole image
    uint8_t width;       // 2 or 4
    const char* record;  // the record type (its type-info name), or "i16" and "i32" for a bare value
    size_t fieldOffset;  // within its record
};

// Lists the integer fields of a record layout.
class FieldLister : public FieldPasser {
public:
    FieldLister(std::vector<FieldSpan>& out, size_t base, const char* record)
        : m_out(out), m_base(base), m_record(record) {}

    template <class T> void I16(size_t off, const T&) { add(off, 2); }
    template <class T> void U16(size_t off, const T&) { add(off, 2); }
    template <class T> void I32(size_t off, const T&) { add(off, 4); }
    template <class T> void U32(size_t off, const T&) { add(off, 4); }
    template <class A> void I16s(size_t off, const A& a) {
        for (size_t i = 0; i < a.size(); ++i) add(off + 2 * i, 2);
    }
    template <class A> void I32s(size_t off, const A& a) {
        for (size_t i = 0; i < a.size(); ++i) add(off + 4 * i, 4);
    }

private:
    void add(size_t off, uint8_t width) {
        m_out.push_back(FieldSpan{m_base + off, width, m_record, off});
    }
    std::vector<FieldSpan>& m_out;
    size_t m_base;
    const char* m_record;
};

// Sequential writer appending to a byte buffer.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out, std::vector<FieldSpan>* fields = nullptr)
        : m_out(out), m_fields(fields) {}
    void bytes(const uint8_t* p, size_t n) { m_out.insert(m_out.end(), p, p + n); }
    void zeros(size_t n) { m_out.insert(m_out.end(), n, 0); }
    void i16(int16_t v) {
        if (m_fields) m_fields->push_back(FieldSpan{m_out.size(), 2, "i16", 0});
        uint8_t b[2];
        Put16(b, v);
        bytes(b, 2);
    }
    void i32(int32_t v) {
        if (m_fields) m_fields->push_back(FieldSpan{m_out.size(), 4, "i32", 0});
        uint8_t b[4];
        Put32(b, static_cast<uint32_t>(v));
        bytes(b, 4);
    }
    void u8(uint8_t v) { m_out.push_back(v); }
    void f64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        uint8_t b[8];
        Put64(b, u);
        bytes(b, 8);
    }
    // Encoded in place, zero-filled first like ToImage.
    template <class T> void record(const T& rec) {
        const size_t at = m_out.size();
        m_out.resize(at + T::kImageSize);
        ImageWriter w(std::span<uint8_t>(m_out).subspan(at, T::kImageSize));
        T::Layout(w, rec);
        if (m_fields) {
            FieldLister fields(*m_fields, at, typeid(T).name());
            T::Layout(fields, rec);
        }
    }
    size_t size() const { return m_out.size(); }

private:
    std::vector<uint8_t>& m_out;
    std::vector<FieldSpan>* m_fields;
};

// Fixed-width text fields: copy a text in, cut to N-1 characters and zero-terminated, and read
// the text back up to its terminator.
template <size_t N> void SetText(std::array<char, N>& field, std::string_view text) {
    field.fill(0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), N - 1));
}
template <size_t N> std::string GetText(const std::array<char, N>& field) {
    size_t n = 0;
    while (n < N && field[n] != 0) ++n;
    return std::string(field.data(), n);
}

} // namespace binio
