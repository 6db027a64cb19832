// PNG through libpng's simplified API, which handles every colour type, bit depth and gamma.
#include "platform/gfx/ImageCodec.h"

#include <png.h>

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

} // namespace platform::detail
