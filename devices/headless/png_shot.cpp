/*
 * Captures the picture now on the screen and writes it out as an indexed PNG through an
 * OutputFile. The picture is taken first, then the output is opened, encoded into and committed,
 * so a regular file takes its final name only after the encoding has succeeded.
 */
#include "devices/headless/png_shot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "devices/headless/output_file.h"
#include "devices/host_support/quoted_text.h"
#include "devices/host_support/shown_picture.h"
#include "devices/screen/vga_tables.h"

namespace {

// Encodes into an open file; false when libpng gave up.
bool encode(std::FILE* file, const Picture& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back here, so a failure in any later call lands in this
    // branch and frees both structures.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = {VGA_PALETTE[i][0], VGA_PALETTE[i][1], VGA_PALETTE[i][2]};
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.pixels + static_cast<std::size_t>(y * picture.width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png_shot(const std::string& path, std::string& error) {
    // Must outlive the encoding, as the picture may point into this buffer.
    std::vector<std::uint8_t> text_pixels(MOST_PICTURE_PIXELS);
    const Picture picture = current_picture(text_pixels.data());
    OutputFile out;
    if (!out.open(path, error)) return false;
    if (!encode(out.file, picture)) {
        // Drops the temporary, leaving an earlier file of that name untouched.
        out.discard();
        error = "cannot write '" + quoted(path) + "': PNG encoding failed";
        return false;
    }
    return out.commit(error);
}
