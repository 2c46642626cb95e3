#include "engine/storage/Body.hpp"

#include <string>

namespace engine::body {
namespace {

void put_u32(Bytes& out, std::uint32_t v) {
    out.insert(out.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                           static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)});
}

void put_bytes(Bytes& out, std::span<const unsigned char> bytes) {
    put_u32(out, static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::span<const unsigned char> as_bytes(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Reads forward through a blob; every take fails once the blob has too few bytes left.
class Reader {
public:
    explicit Reader(std::span<const unsigned char> blob) : rest_(blob) {}
    bool done() const { return rest_.empty(); }

    bool u32(std::uint32_t& v) {
        if (rest_.size() < 4) return false;
        v = std::uint32_t{rest_[0]} | std::uint32_t{rest_[1]} << 8 | std::uint32_t{rest_[2]} << 16 |
            std::uint32_t{rest_[3]} << 24;
        rest_ = rest_.subspan(4);
        return true;
    }
    bool u8(std::uint8_t& v) {
        if (rest_.empty()) return false;
        v = rest_[0];
        rest_ = rest_.subspan(1);
        return true;
    }
    bool sized(std::span<const unsigned char>& bytes) {
        std::uint32_t n = 0;
        if (!u32(n) || rest_.size() < n) return false;
        bytes = rest_.first(n);
        rest_ = rest_.subspan(n);
        return true;
    }

private:
    std::span<const unsigned char> rest_;
};

std::string_view as_text(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

void put_plain(Bytes& out, std::string_view key, std::uint8_t kind, std::int32_t bits) {
    put_bytes(out, as_bytes(key));
    out.push_back(kind);
    put_u32(out, static_cast<std::uint32_t>(bits));
}

void put_guarded(Bytes& out, std::string_view key, std::span<const unsigned char> sealed) {
    put_bytes(out, as_bytes(key));
    put_bytes(out, sealed);
}

bool read_plain(std::span<const unsigned char> blob, const PlainVisitor& each) {
    Reader r(blob);
    while (!r.done()) {
        std::span<const unsigned char> key;
        std::uint8_t kind = 0;
        std::uint32_t bits = 0;
        if (!r.sized(key) || !r.u8(kind) || kind > 1 || !r.u32(bits)) return false;
        each(as_text(key), kind, static_cast<std::int32_t>(bits));
    }
    return true;
}

bool read_guarded(std::span<const unsigned char> blob, const GuardedVisitor& each) {
    Reader r(blob);
    while (!r.done()) {
        std::span<const unsigned char> key, sealed;
        if (!r.sized(key) || !r.sized(sealed)) return false;
        each(as_text(key), sealed);
    }
    return true;
}

}  // namespace engine::body
