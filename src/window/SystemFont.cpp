#include "window/SystemFont.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace steppe::window {

std::filesystem::path system_font_file(const char* family) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> owned_config(config, &FcConfigDestroy);
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>(family)), &FcPatternDestroy);
    if (!pattern) return {};
    // Outline fonts only: the UI's font atlas reads TrueType and OpenType files.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(config, pattern.get(), &result),
                                                                        &FcPatternDestroy);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return {};
    std::error_code error;
    const std::filesystem::path found(reinterpret_cast<const char*>(file));
    return std::filesystem::is_regular_file(found, error) ? found : std::filesystem::path();
}

}  // namespace steppe::window
