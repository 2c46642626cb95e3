// PlotText: words for the host's pictures, in the system's sans font rasterised anti-aliased by
// FreeType and found through fontconfig. Both libraries are opened only when a picture first asks
// for a face, so a start that draws no picture loads neither.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace steppe::host {

class Canvas;

// A face keeps the glyphs it has rendered; one thread draws with it at a time.
class TextFace {
public:
    // The font file fontconfig matches for a sans family with Latin letters; empty when there is
    // none (or fontconfig's library is missing).
    static std::filesystem::path system_font_file();
    // The system's face (the file above), opened on the first call and kept for the program's
    // life; null when there is no font or no FreeType, with `why` set to what is missing.
    static const TextFace* system(std::string* why = nullptr);
    // A face from a TrueType or OpenType file; null with `why` when it cannot be opened.
    static std::unique_ptr<TextFace> open(const std::filesystem::path& file, std::string& why);

    TextFace(const TextFace&) = delete;
    TextFace& operator=(const TextFace&) = delete;
    ~TextFace();

    // The advance of `text` (UTF-8) at `pixels` pixels per em.
    int width(std::string_view text, int pixels) const;
    // Blends `text` onto the canvas from `x`, its baseline at `baseline`; returns its advance.
    int draw(Canvas& canvas, std::string_view text, int x, int baseline, int pixels, std::uint32_t color) const;

private:
    struct Impl;
    explicit TextFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace steppe::host
