// PNG through libpng's simplified API, which handles every colour type, bit depth and gamma.
#include "platform/gfx/ImageCodec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <string>
#include <vector>

namespace platform::detail {

namespace {

// libpng's byte order that matches our native 0xAARRGGBB words.
constexpr png_uint_32 kNativeFormat = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

} // namespace

std::shared_ptr<Image> decodePng(std::string_view bytes, double scale, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = std::string("damaged PNG: ") + png.message;
        return nullptr;
    }
    if (!pixelSizeAllowed(png.width, png.height)) {
        png_image_free(&png);
        error = "PNG too large: " + std::to_string(png.width) + " x " + std::to_string(png.height);
        return nullptr;
    }
    png.format = kNativeFormat;
    auto image = Image::create(int(png.width), int(png.height), scale);
    if (!png_image_finish_read(&png, nullptr, image->mutableData(), image->stride(), nullptr)) {
        error = std::string("damaged PNG: ") + png.message;
        return nullptr;
    }
    premultiply(image->mutableData(), std::size_t(png.width) * png.height);
    return image;
}

std::string encodePng(const Image& image) {
    std::vector<std::uint8_t> straight(image.data(),
                                       image.data() + std::size_t(image.stride()) * image.pixelHeight());
    unpremultiply(straight.data(), straight.size() / 4);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.pixelWidth());
    png.height = png_uint_32(image.pixelHeight());
    png.format = kNativeFormat;
    // Written once into a buffer big enough for the worst case, then trimmed.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, straight.data(), image.stride(), nullptr))
        return {};
    out.resize(size);
    return out;
}

namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

} // namespace

std::string encodeFastPng(const Image& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::string out;
    std::vector<std::uint8_t> row(std::size_t(image.pixelWidth()) * 4);
    // libpng reports its errors by longjmp; nothing here owns anything that needs unwinding.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToString, nullptr);
    png_set_IHDR(png, info, png_uint_32(image.pixelWidth()), png_uint_32(image.pixelHeight()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    if (kLittleEndian)
        png_set_bgr(png);
    else
        png_set_swap_alpha(png);
    for (int y = 0; y < image.pixelHeight(); ++y) {
        const std::uint8_t* source = image.data() + std::size_t(image.stride()) * std::size_t(y);
        std::copy(source, source + row.size(), row.begin());
        unpremultiply(row.data(), row.size() / 4);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace platform::detail
