#include "window/Bidi.hpp"

#include <fribidi.h>

#include <algorithm>
#include <vector>

namespace steppe::window {

namespace {

bool right_to_left(FriBidiChar c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

}  // namespace

std::string display_order(std::string_view text) {
    // A quick pass for the Latin texts: only a lead byte of 0xD6 and up starts a letter of U+0590 on.
    const bool maybe =
        std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xD6; });
    if (!maybe || text.empty()) return std::string(text);
    std::vector<FriBidiChar> logical(text.size() + 1);
    const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, text.data(),
                                                         static_cast<FriBidiStrIndex>(text.size()), logical.data());
    if (n <= 0 || std::none_of(logical.begin(), logical.begin() + n, right_to_left)) return std::string(text);
    std::vector<FriBidiChar> visual(static_cast<std::size_t>(n) + 1);
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (!fribidi_log2vis(logical.data(), n, &direction, visual.data(), nullptr, nullptr, nullptr))
        return std::string(text);
    // Joined forms never take more UTF-8 bytes than 4 a letter.
    std::string out(static_cast<std::size_t>(n) * 4 + 1, '\0');
    const FriBidiStrIndex bytes = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, visual.data(), n, out.data());
    out.resize(static_cast<std::size_t>(std::max<FriBidiStrIndex>(0, bytes)));
    return out;
}

}  // namespace steppe::window
