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

bool overlap(const steppe::window::UiRect& a, const steppe::window::UiRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// Whether the icon belongs beside the text: the text's own object's, its parent's or a sibling's.
bool beside(const engine::GameObject& text, const engine::GameObject& icon) {
    return &icon == &text || &icon == text.parent() || (text.parent() && icon.parent() == text.parent());
}

// Every text the menu shows at 16:9 and 4:3 is whole (no ellipsis), its lines, measured in the
// font the window draws with, inside its rectangle, and clear of the icons beside it.
TEST(WindowText, EveryTextOfTheMenuFitsItsRectangle) {
    const std::filesystem::path font = steppe::window::default_font_file();
    ASSERT_FALSE(font.empty());
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{1280, 720}, Case{1024, 768}}) {
        Session s("Menu", {.width = c.width, .height = c.height, .designer = false, .font_file = font});
        s.window.frame({});
        const ImFont* drawn = ImGui::GetIO().Fonts->Fonts[0];
        ASSERT_FALSE(s.window.shown_texts().empty());
        for (const steppe::window::ShownText& text : s.window.shown_texts()) {
            const std::string where =
                text.object->path() + " at " + std::to_string(c.width) + "x" + std::to_string(c.height);
            EXPECT_FALSE(text.cut) << where << " is cut off";
            float height = 0.0f;
            for (const steppe::window::ShownLine& line : text.lines) {
                std::string letters = line.text;
                while (!letters.empty() && letters.back() == ' ') letters.pop_back();
                const ImVec2 extent = drawn->CalcTextSizeA(line.size, FLT_MAX, 0.0f, letters.c_str());
                EXPECT_LE(extent.x, text.rect.size.x) << where << ": \"" << line.text << "\" is too wide";
                EXPECT_GE(line.box.min.x, text.rect.min.x) << where;
                EXPECT_LE(line.box.min.x + extent.x, text.rect.max().x + 0.5f) << where << ": \"" << line.text << "\"";
                height += extent.y;
                for (const steppe::window::ShownIcon& icon : s.window.shown_icons())
                    if (beside(*text.object, *icon.object)) {
                        const steppe::window::UiRect ink{line.box.min, {extent.x, line.box.size.y}};
                        EXPECT_FALSE(overlap(ink, icon.box))
                            << where << ": \"" << line.text << "\" lies on the icon of " << icon.object->path();
                    }
            }
            EXPECT_LE(height, text.rect.size.y + 0.5f) << where << " is too tall";
        }
    }
}

}  // namespace window_text_test

namespace window_text_test {

// A button over a clear picture is a hidden tap spot: the menu's code spot shows no face and no
// name (it read "Promo…" before), while its tap still opens the code field.
TEST(WindowText, AHiddenTapSpotShowsNoName) {
    Session s("Menu",
              {.width = 1280, .height = 720, .designer = false, .font_file = steppe::window::default_font_file()});
    s.window.frame({});
    for (const steppe::window::ShownText& text : s.window.shown_texts()) {
        EXPECT_NE(text.object->name(), "PromoSpot");
        for (const steppe::window::ShownLine& line : text.lines)
            EXPECT_EQ(line.text.rfind("Promo", 0), std::string::npos);
    }
    const steppe::window::UiItem* spot = s.item("Offers/PromoSpot");
    ASSERT_NE(spot, nullptr);
    const glm::vec2 at = window_support::centre(*spot);
    for (int tap = 0; tap < 25; ++tap) s.click(at);  // the field opens on the 25th tap
    const engine::GameObject* field = s.rt().find_path("Offers/CodeField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->active_self());
}

}  // namespace window_text_test
