// RecordingBytes: the encoding of a recording's records (the layout is in Recording.hpp), shared by
// the recorder and the replay: LEB128 whole numbers (signed ones zig-zagged), fixed-width
// little-endian hashes and floats, texts as a length and their bytes. A ByteReader never reads past its
// bytes: what is missing or malformed is a RecordingError naming the byte where it was expected.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include <xxhash.h>

#include "engine/StateHash.hpp"

namespace steppe::host::recording {

inline constexpr std::string_view magic = "STEPPE-RECORDING\n";
// Far above what a session writes (an hour of play is some 50 MB, its largest record its header).
inline constexpr std::uint64_t max_recording_bytes = std::uint64_t{8} << 30;
inline constexpr std::uint64_t max_record_bytes = std::uint64_t{64} << 20;

class ByteWriter {
public:
    explicit ByteWriter(std::string& out) : out_(out) { out_.clear(); }
    void u8(unsigned char v) { out_.push_back(static_cast<char>(v)); }
    void uv(std::uint64_t v) {  // LEB128
        do {
            unsigned char b = v & 0x7f;
            v >>= 7;
            u8(v ? b | 0x80 : b);
        } while (v);
    }
    void sv(std::int64_t v) { uv((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void u32(std::uint32_t v) { fixed(&v, sizeof v); }
    void u64(std::uint64_t v) { fixed(&v, sizeof v); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void text(std::string_view s) {
        uv(s.size());
        out_.append(s);
    }

private:
    void fixed(const void* p, std::size_t n) {
        static_assert(std::endian::native == std::endian::little, "recordings are little-endian");
        out_.append(static_cast<const char*>(p), n);
    }
    std::string& out_;
};

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteReader {
public:
    ByteReader(std::string_view bytes, std::size_t base) : bytes_(bytes), base_(base) {}
    bool at_end() const { return at_ == bytes_.size(); }
    std::size_t left() const { return bytes_.size() - at_; }
    std::size_t offset() const { return base_ + at_; }
    unsigned char u8() {
        need(1, "a byte");
        return static_cast<unsigned char>(bytes_[at_++]);
    }
    std::uint64_t uv() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const unsigned char b = u8();
            v |= std::uint64_t{b & 0x7fu} << shift;
            if (!(b & 0x80)) return v;
        }
        fail("a number of at most 64 bits");
    }
    std::int64_t sv() {
        const std::uint64_t z = uv();
        return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
    }
    std::uint32_t u32() { return fixed<std::uint32_t>(); }
    std::uint64_t u64() { return fixed<std::uint64_t>(); }
    float f32() { return std::bit_cast<float>(u32()); }
    std::string text() {
        const std::uint64_t n = uv();
        need(n, "a text of " + std::to_string(n) + " bytes");
        std::string s(bytes_.substr(at_, n));
        at_ += n;
        return s;
    }
    std::string_view take(std::uint64_t n, const std::string& what) {
        need(n, what);
        const std::string_view s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }
    [[noreturn]] void fail(const std::string& expected) const {
        throw RecordingError("at byte " + std::to_string(offset()) + ": expected " + expected);
    }

private:
    void need(std::uint64_t n, const std::string& what) const {
        if (n > bytes_.size() - at_) fail(what + ", got the end of the file (an unfinished recording?)");
    }
    template <class T>
    T fixed() {
        T v;
        std::memcpy(&v, take(sizeof v, std::to_string(sizeof v) + " bytes").data(), sizeof v);
        return v;
    }
    std::string_view bytes_;
    std::size_t base_;
    std::size_t at_ = 0;
};

inline std::string hex64(std::uint64_t v) { return engine::StateHash::hex(v); }

struct Slot {
    std::uint64_t object = 0;
    std::uint32_t component = 0, field = 0;
    std::uint32_t digest = 0;
    bool same_key(const Slot& o) const { return object == o.object && component == o.component && field == o.field; }
    bool key_before(const Slot& o) const {
        if (object != o.object) return object < o.object;
        if (component != o.component) return component < o.component;
        return field < o.field;
    }
};

inline Slot recorded(const engine::StateSlot& s) {
    return {s.object, s.component, s.field, static_cast<std::uint32_t>(s.digest)};
}

inline void write_hash(ByteWriter& w, const engine::StateHash& h) {
    for (std::uint64_t part : h.parts) w.u64(part);
    w.u64(h.total);
}

// A hash whose parts do not make its total is refused: a replay compares totals only.
inline engine::StateHash read_hash(ByteReader& r) {
    engine::StateHash h;
    for (std::uint64_t& part : h.parts) part = r.u64();
    h.total = r.u64();
    if (XXH3_64bits(h.parts, sizeof h.parts) != h.total)
        throw RecordingError("at byte " + std::to_string(r.offset() - sizeof h.total) +
                             ": expected part hashes that make the hash's total (a damaged recording)");
    return h;
}

}  // namespace steppe::host::recording
