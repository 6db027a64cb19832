#pragma once
// Pictures far larger than anything shows them, made without ever holding their pixels: a PNG is
// written a row at a time (soft bands of colour, so 10000 x 10000 pixels compress to a few hundred
// kilobytes), interlaced on request.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace support {

// A PNG written a row at a time: fill(y, row) writes row y, laid out as the colour type and depth
// ask (16-bit samples most significant byte first, as the file has them).
inline std::string rowWrittenPng(int width, int height, int colorType, int depth, bool interlaced,
                                 const std::function<void(int y, std::vector<png_byte>& row)>& fill) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            fill(y, row);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::string hugePng(int width, int height, bool interlaced = false) {
    return rowWrittenPng(width, height, PNG_COLOR_TYPE_RGB, 8, interlaced,
                         [&](int y, std::vector<png_byte>& row) {
                             for (int x = 0; x < width; ++x) {
                                 row[std::size_t(x) * 3] = png_byte(y * 255 / height);
                                 row[std::size_t(x) * 3 + 1] = png_byte(x * 255 / width);
                                 row[std::size_t(x) * 3 + 2] = 128;
                             }
                         });
}

} // namespace support
