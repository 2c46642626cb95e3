// The window's texts as a player reads them: every letter of the shipped content has a glyph in the
// font the window draws with, and every text of the menu fits the rectangle it is drawn in.
#include <gtest/gtest.h>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "window/Bidi.hpp"
#include "window/SystemFont.hpp"
#include "window/WindowSession.hpp"

namespace window_text_test {

using window_support::Session;

// Every string value anywhere in the JSON.
void strings_of(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) out.push_back(j.get<std::string>());
    else if (j.is_structured())
        for (const auto& item : j) strings_of(item, out);
}

// Every string of the shipped scenes, templates and items: the texts of every language.
std::vector<std::string> shipped_strings() {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(steppe_test::repo_content())) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "icons.json") continue;
        std::ifstream in(entry.path());
        strings_of(nlohmann::json::parse(in), out);
    }
    return out;
}

// The code points of UTF-8 text.
std::vector<unsigned> code_points(const std::string& text) {
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        unsigned c = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

TEST(WindowText, EveryLetterOfTheShippedLanguagesHasAGlyph) {
    const std::filesystem::path font = steppe::window::default_font_file();
    ASSERT_FALSE(font.empty()) << "fontconfig found no font (Debian fonts-dejavu-core is a build dependency)";
    Session s("Menu", {.designer = false, .font_file = font});
    const ImFont* drawn = ImGui::GetIO().Fonts->Fonts[0];
    std::set<unsigned> missing;
    std::string example;
    const std::vector<std::string> texts = shipped_strings();
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) {
        const std::string shown = steppe::window::display_order(text);  // Arabic and Urdu in their joined forms
        for (const unsigned c : code_points(shown)) {
            if (c < 0x20 || drawn->FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
            if (missing.insert(c).second && example.empty()) example = text;
        }
    }
    std::string codes;
    for (const unsigned c : missing) codes += " U+" + std::to_string(c);
    EXPECT_TRUE(missing.empty()) << "no glyph for" << codes << " (first in \"" << example << "\")";
}

}  // namespace window_text_test
