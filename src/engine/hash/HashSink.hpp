// HashSink: the bytes a state hash is taken over, written field by field.
//
// Rules:
// - Values go in as fixed-width little-endian bytes: whole numbers as 64 bits, floats and doubles
//   by their bits (so -0 and 0 differ, and every NaN keeps its payload), texts as their length and
//   then their bytes. The same state gives the same bytes with every compiler and library.
// - The sink only appends to a buffer it is given, which keeps its capacity between frames.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace engine {

class HashSink {
public:
    explicit HashSink(std::vector<unsigned char>& out) : out_(out) {}

    void bytes(const void* data, std::size_t size) {  // appends the bytes as they are
        const std::size_t at = out_.size();
        out_.resize(at + size);
        if (size) std::memcpy(out_.data() + at, data, size);
    }
    void u64(std::uint64_t v) {  // 8 bytes, little-endian
        static_assert(std::endian::native == std::endian::little, "the hash bytes are little-endian");
        bytes(&v, sizeof v);
    }
    void i64(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
    void boolean(bool v) { const unsigned char b = v ? 1 : 0; bytes(&b, 1); }
    void f32(float v) { const std::uint32_t b = std::bit_cast<std::uint32_t>(v); bytes(&b, sizeof b); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    void text(std::string_view s) { u64(s.size()); bytes(s.data(), s.size()); }  // length, then bytes

private:
    std::vector<unsigned char>& out_;
};

}  // namespace engine
