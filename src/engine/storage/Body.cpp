/*
 * Turns values into length-prefixed records appended to a byte buffer, and walks such a buffer
 * back into visitor calls. The put functions only append, so a body is built by repeated calls on
 * one vector. The read functions must take the fields in the order the writers emit them.
 */
#include "engine/storage/Body.hpp"

#include <string>

#include "engine/Bytes.hpp"

namespace engine::body {
namespace {

std::span<const unsigned char> as_bytes(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string_view as_text(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

void put_plain(Bytes& out, std::string_view key, std::uint8_t kind, std::int32_t bits) {
    bytes::ByteWriter w(out);
    w.sized_u32(as_bytes(key));
    w.u8(kind);
    // The cast keeps the bit pattern: -1 is stored as 0xFFFFFFFF, and the cast in read_plain turns
    // it back into -1.
    w.u32(static_cast<std::uint32_t>(bits));
}

void put_guarded(Bytes& out, std::string_view key, std::span<const unsigned char> sealed) {
    bytes::ByteWriter w(out);
    w.sized_u32(as_bytes(key));
    w.sized_u32(sealed);
}

bool read_plain(std::span<const unsigned char> blob, const PlainVisitor& each) {
    bytes::ByteReader r(blob);
    while (!r.at_end()) {
        std::span<const unsigned char> key;
        std::uint8_t kind = 0;
        std::uint32_t bits = 0;
        if (!r.sized_u32(key) || !r.u8(kind) || kind > 1 || !r.u32(bits)) return false;
        // The key passed on is a view that owns no bytes, so a visitor must copy what it keeps.
        each(as_text(key), kind, static_cast<std::int32_t>(bits));
    }
    return true;
}

bool read_guarded(std::span<const unsigned char> blob, const GuardedVisitor& each) {
    bytes::ByteReader r(blob);
    while (!r.at_end()) {
        std::span<const unsigned char> key, sealed;
        if (!r.sized_u32(key) || !r.sized_u32(sealed)) return false;
        each(as_text(key), sealed);
    }
    return true;
}

}  // namespace engine::body
