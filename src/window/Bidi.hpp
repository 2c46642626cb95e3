// Bidi: a text in the order it is drawn, left to right, with Arabic script joined.
//
// Rules:
// - A text with no right-to-left letters (Hebrew, Arabic and its extensions for Urdu, their
//   presentation forms) comes back as it is.
// - Any other is reordered by the bidirectional algorithm (FriBidi), its paragraph direction taken
//   from its first strong letter, and its Arabic letters shaped into their joined forms (initial,
//   medial, final, isolated; the lam-alef ligatures), so a left-to-right drawing shows it as a
//   reader expects: "سيف 1" is drawn "1 ﻒﻴﺳ".
// - Text that is not UTF-8 is passed through as it is.
#pragma once

#include <string>
#include <string_view>

namespace steppe::window {

std::string display_order(std::string_view text);

}  // namespace steppe::window
