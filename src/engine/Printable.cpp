/*
 * Copies text through one UTF-8 sequence at a time and writes the bytes it cannot show as hex
 * escapes.
 */
#include "engine/Printable.hpp"

#include <cstdint>

namespace engine {

namespace {
// Length of the valid UTF-8 sequence at s[i], or 0 (overlong forms, surrogates and values past
// U+10FFFF are invalid).
std::size_t sequence_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b = byte(i);
    std::size_t n = 0;
    std::uint32_t cp = 0, min = 0;
    if (b < 0x80) return 1;
    // The lead byte gives the length, the first payload bits and the smallest code point that
    // needs this length. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9, which is valid; C0 AF gives
    // 0x2F, below 0x80, so it is overlong.
    if ((b & 0xE0) == 0xC0) n = 2, cp = b & 0x1F, min = 0x80;
    else if ((b & 0xF0) == 0xE0) n = 3, cp = b & 0x0F, min = 0x800;
    else if ((b & 0xF8) == 0xF0) n = 4, cp = b & 0x07, min = 0x10000;
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
}  // namespace

std::string printable(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        const std::size_t n = sequence_length(bytes, i);
        // Only one byte is escaped before decoding resumes at the next, so a cut-off E2 82 at the
        // end becomes \xe2\x82 and valid text after a bad byte survives.
        if (n == 0 || (b < 0x20 && b != '\t') || b == 0x7F) {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 0xF];
            ++i;
            continue;
        }
        out.append(bytes.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace engine
