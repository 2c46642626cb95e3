/*
 * Turns a Picture into PNG bytes in memory and puts those bytes on disk. write_png encodes first,
 * so a bad picture or encoder error touches no file, then checks both names, writes the temporary
 * file and renames it into place. Each step reports through the caller's error string, and later
 * steps run only when the earlier ones worked.
 */
#include "engine/render/Png.hpp"

#include "engine/OutsideFiles.hpp"

#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

namespace engine {

namespace {

// Lets unique_ptr free the encoder context on every return path of encode_png.
struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

std::vector<std::uint8_t> encode_png(const Picture& image, std::string& error) {
    // Four bytes per pixel, so a 2 x 3 picture must hold 24. The product is unsigned: a negative
    // side wraps to some large number here, and the sign tests below reject it.
    const std::size_t expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
        error = "the picture is empty";
        return {};
    }
    std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        error = "the PNG encoder could not start";
        return {};
    }
    // Without an output stream, the encoder keeps the finished file in its own buffer, which
    // spng_get_png_buffer hands over below.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    // The pictures are flat colours: the "up" filter turns a row like the one above it into zeros,
    // and run-length deflate packs those fast (a tenth of the time of the default choices).
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, 3);  // zlib's Z_RLE
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(image.width);
    header.height = static_cast<std::uint32_t>(image.height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int status = spng_set_ihdr(ctx.get(), &header);
    // Zero is libspng's success code; a refused header skips the encoding and keeps its own status
    // for the message.
    if (status == 0)
        status = spng_encode_image(ctx.get(), image.rgba.data(), image.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (status != 0) {
        error = std::string("the PNG encoder failed: ") + spng_strerror(status);
        return {};
    }
    std::size_t size = 0;
    void* bytes = spng_get_png_buffer(ctx.get(), &size, &status);
    if (!bytes) {
        error = std::string("the PNG encoder failed: ") + spng_strerror(status);
        return {};
    }
    const auto* begin = static_cast<const std::uint8_t*>(bytes);
    std::vector<std::uint8_t> png(begin, begin + size);
    std::free(bytes);  // the encoder's buffer is the caller's to free
    return png;
}

bool write_png(const Picture& image, const std::filesystem::path& file, std::string& error) {
    const std::vector<std::uint8_t> png = encode_png(image, error);
    // encode_png has already set the error.
    if (png.empty()) return false;
    // Appending to the whole name gives "map.png.part" beside "map.png". Staying in the same
    // folder lets the rename replace the old file in one step rather than copy.
    std::filesystem::path part = file;
    part += ".part";
    // The rename below would swap a device node or a link standing at either name for a file.
    for (const std::filesystem::path& name : {file, part}) {
        const std::string kind = not_regular_kind(name);
        if (!kind.empty()) {
            error = name.string() + " is " + kind + ", not a regular file; it is not replaced";
            return false;
        }
    }
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Closed before the test because buffered bytes may only reach the disk here; a full disk
        // then shows up as a failed stream. The file must also be complete before it is renamed.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            error = "the file could not be written";
            return false;
        }
    }
    std::error_code renamed;
    std::filesystem::rename(part, file, renamed);
    // The old picture, if there was one, is still in place; only the temporary file is cleaned up.
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        error = "the file could not be written: " + renamed.message();
        return false;
    }
    return true;
}

}  // namespace engine
