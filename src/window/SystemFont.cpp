/*
 * Looks up installed font files through fontconfig: one function returns the best match for a
 * family, the other picks further fonts to cover characters the main font lacks. Each call loads a
 * configuration of its own and frees it on return, so the calls share no state. Strings and
 * character sets read out of a pattern are borrowed from it, so they are copied or used while the
 * pattern or font set that holds them is still alive.
 */
#include "window/SystemFont.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace steppe::window {

std::filesystem::path system_font_file(const char* family) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    // Declared before the patterns so that it is destroyed after them.
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> owned_config(config, &FcConfigDestroy);
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>(family)), &FcPatternDestroy);
    if (!pattern) return {};
    // Outline fonts only: the UI's font atlas reads TrueType and OpenType files.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Fontconfig expects both substitutions before a match: the first applies the configuration's
    // rules, the second fills in what is still unset.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(config, pattern.get(), &result),
                                                                        &FcPatternDestroy);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return {};
    std::error_code error;
    // The string belongs to `match`, so the path takes a copy before `match` is freed.
    const std::filesystem::path found(reinterpret_cast<const char*>(file));
    // The overload with an error code returns false instead of throwing, so a file that is gone or
    // unreadable gives an empty path.
    return std::filesystem::is_regular_file(found, error) ? found : std::filesystem::path();
}

namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
using CharSet = std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)>;

// The characters of the font in `file`, as fontconfig knows them; null when it knows no such font.
CharSet charset_of(FcConfig* config, const std::filesystem::path& file) {
    // The pattern holds nothing but the file name and so acts as a filter: the list below contains
    // just the fonts from that file, and the first one's characters are taken.
    const Pattern pattern(FcPatternCreate(), &FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_CHARSET, nullptr),
                                                                              &FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(config, pattern.get(), objects.get()), &FcFontSetDestroy);
    FcCharSet* found = nullptr;
    if (!fonts || fonts->nfont == 0 || FcPatternGetCharSet(fonts->fonts[0], FC_CHARSET, 0, &found) != FcResultMatch)
        return {nullptr, &FcCharSetDestroy};
    // `found` belongs to `fonts`, which is freed on return; FcCharSetCopy takes a reference that
    // keeps the set alive for the caller.
    return {FcCharSetCopy(found), &FcCharSetDestroy};
}

}  // namespace

std::vector<std::filesystem::path> fallback_font_files(const std::filesystem::path& main, const CharRanges& wanted,
                                                       int most) {
    std::vector<std::filesystem::path> out;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return out;
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> owned_config(config, &FcConfigDestroy);
    // When this is null, each wanted character counts as missing below.
    const CharSet has = charset_of(config, main);
    CharSet missing(FcCharSetCreate(), &FcCharSetDestroy);
    for (const auto& [first, last] : wanted)
        for (char32_t c = first; c <= last; ++c)
            if (!has || !FcCharSetHasChar(has.get(), c)) FcCharSetAddChar(missing.get(), c);
    const Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(default_font_family)), &FcPatternDestroy);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so fonts whose characters are covered by nearer ones stay in the
    // list; the picking below weighs coverage itself.
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> sorted(
        FcFontSort(config, pattern.get(), FcFalse, nullptr, &result), &FcFontSetDestroy);
    // Each pick is the font that has the most of what is still missing (the nearer match on a tie),
    // so that a font with a few of the letters does not take the place of one with all of them.
    std::vector<std::pair<std::filesystem::path, FcCharSet*>> candidates;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file ||
            FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch)
            continue;
        std::filesystem::path path(reinterpret_cast<const char*>(file));
        std::error_code error;
        if (path != main && std::filesystem::is_regular_file(path, error))
            candidates.emplace_back(std::move(path), chars);
    }
    // Each round picks one font and removes its characters from `missing`. With ten characters
    // missing, a font that has all ten beats a nearer one that has four, and the loop ends after
    // one pick.
    while (missing && FcCharSetCount(missing.get()) > 0 && static_cast<int>(out.size()) < most) {
        std::size_t best = candidates.size();
        FcChar32 best_count = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const FcChar32 count = FcCharSetIntersectCount(missing.get(), candidates[i].second);
            // Strictly greater, so the earlier candidate stays on a tie: counts of 3, 7 and 7 pick
            // the second.
            if (count > best_count) best = i, best_count = count;
        }
        // `best` has not moved when no candidate has a missing character, and further rounds would
        // add nothing.
        if (best == candidates.size()) break;
        out.push_back(candidates[best].first);
        // The new set is built from the old one before reset frees the old.
        missing.reset(FcCharSetSubtract(missing.get(), candidates[best].second));
        // erase keeps the others in their order, on which the tie rule relies in the next round.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return out;
}

}  // namespace steppe::window
