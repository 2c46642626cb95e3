// Bytes: the one little-endian byte encoding of what we write to files and hash: the save's body,
// recordings and the state hash's bytes all go through it.
//
// Rules:
// - Fixed-width values are little-endian whatever the machine: whole numbers of 8, 32 and 64 bits,
//   floats and doubles by their bits (so -0 and 0 differ and a NaN keeps its payload).
// - Variable-length whole numbers are LEB128 (7 bits a byte, low bits first); signed ones are
//   zig-zagged first (0, -1, 1, -2, ... as 0, 1, 2, 3, ...). At most 10 bytes.
// - ByteWriter appends to a byte container it is given (std::string or a vector of unsigned char);
//   it never clears what is there.
// - ByteReader reads forward through bytes it does not own and never past their end: each read
//   either succeeds or returns false, leaving the reader where it stood, so a caller says what was
//   expected in its own words (a corrupt save, an unfinished recording).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace engine::bytes {

// `v` as sizeof(T) little-endian bytes at `at`.
template <class T> inline void store_le(unsigned char* at, T v) {
    static_assert(std::is_integral_v<T> && std::is_unsigned_v<T>);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &v, sizeof v);
    } else {
        for (std::size_t i = 0; i < sizeof v; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

// The T whose sizeof(T) little-endian bytes stand at `at`.
template <class T> inline T load_le(const unsigned char* at) {
    static_assert(std::is_integral_v<T> && std::is_unsigned_v<T>);
    T v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, at, sizeof v);
    } else {
        for (std::size_t i = 0; i < sizeof v; ++i) v |= static_cast<T>(T{at[i]} << (8 * i));
    }
    return v;
}

inline std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
inline std::int64_t unzigzag(std::uint64_t z) { return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1)); }

template <class Container> class ByteWriter {
public:
    explicit ByteWriter(Container& out) : out_(out) {}

    void u8(std::uint8_t v) { out_.push_back(static_cast<typename Container::value_type>(v)); }
    void u32(std::uint32_t v) { fixed(v); }
    void u64(std::uint64_t v) { fixed(v); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    void uv(std::uint64_t v) {  // LEB128
        do {
            const auto b = static_cast<std::uint8_t>(v & 0x7f);
            v >>= 7;
            u8(v ? b | 0x80 : b);
        } while (v);
    }
    void sv(std::int64_t v) { uv(zigzag(v)); }
    void raw(const void* data, std::size_t size) {
        const auto* p = static_cast<const typename Container::value_type*>(data);
        out_.insert(out_.end(), p, p + size);
    }
    void text_uv(std::string_view s) {  // its length as LEB128, then its bytes
        uv(s.size());
        raw(s.data(), s.size());
    }
    void sized_u32(std::span<const unsigned char> b) {  // its length as 32 bits, then its bytes
        u32(static_cast<std::uint32_t>(b.size()));
        raw(b.data(), b.size());
    }

private:
    template <class T> void fixed(T v) {
        unsigned char b[sizeof v];
        store_le(b, v);
        raw(b, sizeof b);
    }
    Container& out_;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    explicit ByteReader(std::string_view bytes)
        : bytes_(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) {}

    bool at_end() const { return at_ == bytes_.size(); }
    std::size_t offset() const { return at_; }  // bytes read so far
    std::size_t left() const { return bytes_.size() - at_; }

    bool u8(std::uint8_t& v) {
        if (left() < 1) return false;
        v = bytes_[at_++];
        return true;
    }
    bool u32(std::uint32_t& v) { return fixed(v); }
    bool u64(std::uint64_t& v) { return fixed(v); }
    bool f32(float& v) {
        std::uint32_t b = 0;
        if (!u32(b)) return false;
        v = std::bit_cast<float>(b);
        return true;
    }
    bool uv(std::uint64_t& v) {  // LEB128 of at most 64 bits
        std::uint64_t out = 0;
        for (std::size_t i = 0, shift = 0; shift < 64; ++i, shift += 7) {
            if (at_ + i >= bytes_.size()) return false;
            const unsigned char b = bytes_[at_ + i];
            out |= std::uint64_t{b & 0x7fu} << shift;
            if (!(b & 0x80)) {
                at_ += i + 1;
                v = out;
                return true;
            }
        }
        return false;
    }
    bool sv(std::int64_t& v) {
        std::uint64_t z = 0;
        if (!uv(z)) return false;
        v = unzigzag(z);
        return true;
    }
    bool take(std::size_t n, std::span<const unsigned char>& out) {  // the next n bytes, in place
        if (left() < n) return false;
        out = bytes_.subspan(at_, n);
        at_ += n;
        return true;
    }
    bool sized_u32(std::span<const unsigned char>& out) {  // a 32-bit length, then that many bytes
        const std::size_t start = at_;
        std::uint32_t n = 0;
        if (u32(n) && take(n, out)) return true;
        at_ = start;
        return false;
    }

private:
    template <class T> bool fixed(T& v) {
        if (left() < sizeof v) return false;
        v = load_le<T>(bytes_.data() + at_);
        at_ += sizeof v;
        return true;
    }
    std::span<const unsigned char> bytes_;
    std::size_t at_ = 0;
};

}  // namespace engine::bytes
