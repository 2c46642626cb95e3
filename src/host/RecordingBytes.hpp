// RecordingBytes: the encoding of a recording's records (the layout is in Recording.hpp), shared by
// the recorder and the replay, in the engine's byte encoding (engine/Bytes.hpp): LEB128 whole
// numbers (signed ones zig-zagged), fixed-width little-endian hashes and floats, texts as a length
// and their bytes. A ByteReader never reads past its
// bytes: what is missing or malformed is a RecordingError naming the byte where it was expected.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include <xxhash.h>

#include "engine/Bytes.hpp"
#include "engine/StateHash.hpp"

namespace steppe::host::recording {

inline constexpr std::string_view magic = "STEPPE-RECORDING\n";
// Far above what a session writes (an hour of play is some 50 MB, its largest record its header).
inline constexpr std::uint64_t max_recording_bytes = std::uint64_t{8} << 30;
inline constexpr std::uint64_t max_record_bytes = std::uint64_t{64} << 20;

class ByteWriter {
public:
    explicit ByteWriter(std::string& out) : w_(out) { out.clear(); }
    void u8(unsigned char v) { w_.u8(v); }
    void uv(std::uint64_t v) { w_.uv(v); }  // LEB128
    void sv(std::int64_t v) { w_.sv(v); }   // zig-zagged LEB128
    void u32(std::uint32_t v) { w_.u32(v); }
    void u64(std::uint64_t v) { w_.u64(v); }
    void f32(float v) { w_.f32(v); }
    void text(std::string_view s) { w_.text_uv(s); }

private:
    engine::bytes::ByteWriter<std::string> w_;
};

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The engine's reader (engine/Bytes.hpp), each shortfall a RecordingError naming the byte where
// the value was expected.
class ByteReader {
public:
    ByteReader(std::string_view bytes, std::size_t base) : r_(bytes), base_(base) {}
    bool at_end() const { return r_.at_end(); }
    std::size_t left() const { return r_.left(); }
    std::size_t offset() const { return base_ + r_.offset(); }
    unsigned char u8() {
        std::uint8_t v = 0;
        if (!r_.u8(v)) fail(unfinished("a byte"));
        return v;
    }
    std::uint64_t uv() {
        std::uint64_t v = 0;
        if (r_.uv(v)) return v;
        // Either the bytes end inside the number, or it runs past 64 bits.
        if (r_.left() < 10) fail(unfinished("a byte"));
        fail("a number of at most 64 bits");
    }
    std::int64_t sv() { return engine::bytes::unzigzag(uv()); }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        if (!r_.u32(v)) fail(unfinished("4 bytes"));
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        if (!r_.u64(v)) fail(unfinished("8 bytes"));
        return v;
    }
    float f32() { return std::bit_cast<float>(u32()); }
    std::string text() {
        const std::uint64_t n = uv();
        return std::string(take(n, "a text of " + std::to_string(n) + " bytes"));
    }
    std::string_view take(std::uint64_t n, const std::string& what) {
        std::span<const unsigned char> b;
        if (n > r_.left() || !r_.take(static_cast<std::size_t>(n), b)) fail(unfinished(what));
        return {reinterpret_cast<const char*>(b.data()), b.size()};
    }
    [[noreturn]] void fail(const std::string& expected) const {
        throw RecordingError("at byte " + std::to_string(offset()) + ": expected " + expected);
    }

private:
    static std::string unfinished(const std::string& what) {
        return what + ", got the end of the file (an unfinished recording?)";
    }
    engine::bytes::ByteReader r_;
    std::size_t base_;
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
