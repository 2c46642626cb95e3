// HashSink: the bytes a state hash is taken over, written field by field.
//
// Rules:
// - Values go in as fixed-width little-endian bytes (engine/Bytes.hpp): whole numbers as 64 bits, floats and doubles
//   by their bits (so -0 and 0 differ, and every NaN keeps its payload), texts as their length and
//   then their bytes. The same state gives the same bytes with every compiler and library.
// - The sink appends to a buffer it is given together with the count of bytes in use: the buffer
//   only grows, and is never cleared, so hashing every frame neither allocates nor clears memory
//   once it is warm.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/Bytes.hpp"

namespace engine {

// Copies n bytes; up to 32 of them with two fixed-size moves that may overlap, not a library call
// (the state hash copies many short values and names). Reads nothing outside [from, from + n).
[[gnu::always_inline]] inline void copy_bytes(unsigned char* to, const unsigned char* from, std::size_t n) {
    if (n > 32) std::memcpy(to, from, n);
    else if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

class HashSink {
public:
    // Appends at `used`, which it moves on; `buffer` grows when full.
    HashSink(std::vector<unsigned char>& buffer, std::size_t& used) : buffer_(buffer), used_(used) {}

    [[gnu::always_inline]] void bytes(const void* data, std::size_t size) {  // appends the bytes as they are
        copy_bytes(claim(size), static_cast<const unsigned char*>(data), size);
    }
    // Room for `size` more bytes, which count as written: the caller fills every one of them.
    [[gnu::always_inline]] unsigned char* claim(std::size_t size) {
        if (used_ + size > buffer_.size()) grow(size);
        unsigned char* at = buffer_.data() + used_;
        used_ += size;
        return at;
    }
    [[gnu::always_inline]] void u64(std::uint64_t v) { engine::bytes::store_le(claim(sizeof v), v); }  // little-endian
    void i64(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
    void boolean(bool v) { *claim(1) = v ? 1 : 0; }
    void f32(float v) { engine::bytes::store_le(claim(4), std::bit_cast<std::uint32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    [[gnu::always_inline]] void text(std::string_view s) {
        u64(s.size());
        bytes(s.data(), s.size());
    }  // length, then bytes

private:
    [[gnu::noinline]] void grow(std::size_t size) {
        buffer_.resize(std::max<std::size_t>(buffer_.size() * 2, used_ + size + 4096));
    }

    std::vector<unsigned char>& buffer_;
    std::size_t& used_;
};

}  // namespace engine
