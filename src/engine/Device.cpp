/*
 * Translates system languages to and from their names through one table indexed by enum value, and
 * keeps quality level and screen width within sensible bounds.
 */
#include "engine/Device.hpp"

#include <algorithm>
#include <array>

namespace engine {

namespace {
constexpr std::array<const char*, 44> kLanguageNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Hindi",      "Unknown"};
// Unknown is the last enumerator, so a language added without a name stops the build. The order is
// not checked and must follow the enum by hand.
static_assert(kLanguageNames.size() == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);
}  // namespace

const char* language_name(SystemLanguage language) { return kLanguageNames[static_cast<std::size_t>(language)]; }

std::optional<SystemLanguage> language_from_name(std::string_view name) {
    // Case counts: "english" yields nullopt, while "Unknown" yields a value.
    for (std::size_t i = 0; i < kLanguageNames.size(); ++i)
        if (name == kLanguageNames[i]) return static_cast<SystemLanguage>(i);
    return std::nullopt;
}

std::vector<std::string> language_names() { return {kLanguageNames.begin(), kLanguageNames.end()}; }

void Device::set_quality_level(int level) { quality_level = std::clamp(level, 0, quality_level_count - 1); }

// Adding 0.5 rounds to the nearest pixel: height 1080 at ratio 0.5625 gives 607.5, stored as 608.
// A ratio of zero or less leaves the width alone.
void Device::set_aspect(float ratio) {
    if (ratio > 0) screen_width = static_cast<int>(static_cast<float>(screen_height) * ratio + 0.5f);
}

}  // namespace engine
