/*
 * Encodes a square RGBA buffer as an 8-bit PNG through libpng. The outer function opens and closes
 * the stdio file, while encode owns only the libpng structures and frees them on both its return
 * paths.
 */
#include "programs/icon/icon_png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

bool encode(std::FILE* file, const std::vector<std::uint8_t>& rgba, int size) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A libpng error in a call below jumps back here and ends in this cleanup. The null test comes
    // first because png_jmpbuf needs a live structure.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, &rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_rgba_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int size, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    const bool encoded = encode(file, rgba, size);
    // Buffered bytes may be written only now, so the close can fail too.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        std::remove(path.c_str());
        error = "cannot write '" + path + "'" +
                (encoded ? ": " + std::string(std::strerror(errno)) : ": PNG encoding failed");
        return false;
    }
    return true;
}
