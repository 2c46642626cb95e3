/*
 * Turns words into pixels: UTF-8 text is split into code points, each is rendered through FreeType
 * at the wanted pixel size, and its coverage is blended onto the canvas along a baseline. FreeType
 * and fontconfig are reached through function pointers looked up at run time, so a machine without
 * one of them gets no system face and a reason for it. That shared face comes from asking
 * fontconfig for a file and opening it once. Measuring and drawing go through the same glyph
 * cache, so their advances agree.
 */
#include "host/PlotText.hpp"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cassert>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "host/Plot.hpp"

namespace steppe::host {
namespace {

// A library opened by its Debian soname, and its functions looked up by name. It stays loaded for
// the program's life: fontconfig keeps caches of its own that would turn to leaks on unloading.
class Library {
public:
    // RTLD_NOW resolves the library's undefined functions here, so a missing one gives a null
    // handle now and not a failure at a later call.
    explicit Library(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    bool open() const { return handle_ != nullptr; }
    template <class F> bool get(F& into, const char* name) const {
        into = handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
        return into != nullptr;
    }

private:
    void* handle_;
};

// The decltype operands are not evaluated: they take the signatures from FreeType's header without
// linking against the library.
struct FreeType {
    Library lib{"libfreetype.so.6"};
    decltype(&FT_Init_FreeType) init = nullptr;
    decltype(&FT_Done_FreeType) done = nullptr;
    decltype(&FT_New_Face) new_face = nullptr;
    decltype(&FT_Done_Face) done_face = nullptr;
    decltype(&FT_Set_Pixel_Sizes) set_pixel_sizes = nullptr;
    decltype(&FT_Load_Char) load_char = nullptr;
    // Must stay the last member. Members are initialised in declaration order, so placed higher up
    // its lookups would be overwritten by the nullptr initialisers. The chain stops at the first
    // missing function, so the pointers are usable only when this is true.
    bool ok = lib.get(init, "FT_Init_FreeType") && lib.get(done, "FT_Done_FreeType") &&
              lib.get(new_face, "FT_New_Face") && lib.get(done_face, "FT_Done_Face") &&
              lib.get(set_pixel_sizes, "FT_Set_Pixel_Sizes") && lib.get(load_char, "FT_Load_Char");
};

// The next code point of UTF-8 `text` from `at` (advanced past it); a broken sequence reads as '?'.
char32_t next_code_point(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Needs `at` inside the text; both loops that call this check it first.
    const unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    // A stray continuation byte (0x80 to 0xBF) gives -1 and costs one '?'.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return U'?';
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes. For
    // C3 A9, 0xC3 leaves 3, and 3 << 6 | 0x29 is 0xE9, an e with an acute accent.
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed, so the next call reads it as a lead
        // byte of its own.
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return U'?';
        cp = cp << 6 | (byte(at++) & 0x3F);
    }
    return cp;
}

}  // namespace

struct TextFace::Impl {
    struct Glyph {
        int left = 0, top = 0, width = 0, rows = 0, advance = 0;
        std::vector<std::uint8_t> coverage;  // rows × width, 0 to 255
    };
    FreeType freetype;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The pixel size last set on the face, 0 before the first; it spares a FreeType call while the
    // size stays the same.
    int size = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs;  // by pixel size and code point

    // The face goes before the library that owns it. Either may be null when `open` gave up
    // halfway.
    ~Impl() {
        if (face) freetype.done_face(face);
        if (library) freetype.done(library);
    }

    const Glyph& glyph(char32_t cp, int pixels) {
        // The size fills the upper 32 bits and the code point the lower, so one letter at two
        // sizes has two entries.
        const std::uint64_t key = static_cast<std::uint64_t>(pixels) << 32 | cp;
        if (const auto it = glyphs.find(key); it != glyphs.end()) return it->second;
        // The entry is made before rendering, so a glyph that fails stays cached as an empty one
        // with no advance and is not tried again. References into an unordered_map survive later
        // insertions.
        Glyph& g = glyphs[key];
        if (size != pixels && freetype.set_pixel_sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0) size = pixels;
        if (size != pixels || freetype.load_char(face, cp, FT_LOAD_RENDER) != 0) return g;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // FreeType gives the advance in 64ths of a pixel: 640 becomes 10.
        g.advance = static_cast<int>(slot->advance.x >> 6);
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return g;  // a bitmap-only face: no ink
        g.width = static_cast<int>(bitmap.width);
        g.rows = static_cast<int>(bitmap.rows);
        g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
        // Copied because the face has one glyph slot, which the next load overwrites. Rows are
        // `pitch` bytes apart in FreeType's buffer, which can be more than the width; the copy is
        // packed.
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[static_cast<std::size_t>(y * g.width + x)] = bitmap.buffer[y * bitmap.pitch + x];
        return g;
    }
};

TextFace::TextFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextFace::~TextFace() = default;

std::filesystem::path TextFace::system_font_file() {
    const Library lib("libfontconfig.so.1");
    decltype(&FcInitLoadConfigAndFonts) load = nullptr;
    decltype(&FcConfigDestroy) destroy = nullptr;
    decltype(&FcNameParse) parse = nullptr;
    decltype(&FcPatternAddBool) add_bool = nullptr;
    decltype(&FcConfigSubstitute) substitute = nullptr;
    decltype(&FcDefaultSubstitute) defaults = nullptr;
    decltype(&FcFontMatch) match = nullptr;
    decltype(&FcPatternGetString) get_string = nullptr;
    decltype(&FcPatternDestroy) destroy_pattern = nullptr;
    if (!(lib.get(load, "FcInitLoadConfigAndFonts") && lib.get(destroy, "FcConfigDestroy") &&
          lib.get(parse, "FcNameParse") && lib.get(add_bool, "FcPatternAddBool") &&
          lib.get(substitute, "FcConfigSubstitute") && lib.get(defaults, "FcDefaultSubstitute") &&
          lib.get(match, "FcFontMatch") && lib.get(get_string, "FcPatternGetString") &&
          lib.get(destroy_pattern, "FcPatternDestroy")))
        return {};
    FcConfig* config = load();
    if (!config) return {};
    std::filesystem::path found;
    if (FcPattern* pattern = parse(reinterpret_cast<const FcChar8*>("DejaVu Sans:lang=en"))) {
        add_bool(pattern, FC_SCALABLE, FcTrue);  // outlines: FreeType renders them at any size
        // Fontconfig expects the configuration's rules and then the defaults to be applied to a
        // pattern before it is matched.
        substitute(config, pattern, FcMatchPattern);
        defaults(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* best = match(config, pattern, &result)) {
            FcChar8* file = nullptr;
            // The string belongs to `best`, so it is copied into `found` before the pattern is
            // destroyed.
            if (get_string(best, FC_FILE, 0, &file) == FcResultMatch && file)
                found = reinterpret_cast<const char*>(file);
            destroy_pattern(best);
        }
        destroy_pattern(pattern);
    }
    destroy(config);
    std::error_code error;
    // The error_code overload does not throw; an empty or unreadable path comes back as empty.
    return std::filesystem::is_regular_file(found, error) ? found : std::filesystem::path();
}

const TextFace* TextFace::system(std::string* why) {
    static std::once_flag once;
    static std::unique_ptr<TextFace> face;
    static std::string missing;
    // One attempt per process: a failure is kept too, and later callers get the same null and
    // reason.
    std::call_once(once, [] {
        const std::filesystem::path file = system_font_file();
        if (file.empty()) missing = "fontconfig found no font";
        else face = open(file, missing);
    });
    if (!face && why) *why = missing;
    return face.get();
}

std::unique_ptr<TextFace> TextFace::open(const std::filesystem::path& file, std::string& why) {
    auto impl = std::make_unique<Impl>();
    if (!impl->freetype.ok) {
        why = "the FreeType library (libfreetype.so.6) is missing";
        return nullptr;
    }
    if (impl->freetype.init(&impl->library) != 0) {
        // Reset so that the destructor, which runs on this return, does not release something that
        // was never made.
        impl->library = nullptr;
        why = "FreeType did not start";
        return nullptr;
    }
    if (impl->freetype.new_face(impl->library, file.c_str(), 0, &impl->face) != 0) {
        impl->face = nullptr;
        why = file.string() + ": not a font FreeType reads";
        return nullptr;
    }
    return std::unique_ptr<TextFace>(new TextFace(std::move(impl)));
}

int TextFace::width(std::string_view text, int pixels) const {
    int advance = 0;
    // The advances are summed without kerning, as in `draw`. Measuring renders glyphs that are not
    // cached yet.
    for (std::size_t at = 0; at < text.size();) advance += impl_->glyph(next_code_point(text, at), pixels).advance;
    return advance;
}

int TextFace::draw(Canvas& canvas, std::string_view text, int x, int baseline, int pixels, std::uint32_t color) const {
    assert(pixels > 0);
    int pen = x;
    for (std::size_t at = 0; at < text.size();) {
        const Impl::Glyph& g = impl_->glyph(next_code_point(text, at), pixels);
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.width; ++col)
                canvas.blend(pen + g.left + col, baseline - g.top + row, color,
                             g.coverage[static_cast<std::size_t>(row * g.width + col)]);
        pen += g.advance;
    }
    return pen - x;
}

}  // namespace steppe::host
