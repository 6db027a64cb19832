#pragma once
// Internal to platform/gfx: the decoders and encoders behind Image, one per file format.
#include "platform/gfx/Image.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::detail {

// Whether a picture of this size may be decoded (see Image::maxPixels).
inline bool pixelSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= Image::maxDimension && height <= Image::maxDimension &&
           width * height <= Image::maxPixels;
}

// Byte offsets of the channels inside one stored pixel (a native-endian 0xAARRGGBB word).
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
constexpr int kBlue = kLittleEndian ? 0 : 3;
constexpr int kGreen = kLittleEndian ? 1 : 2;
constexpr int kRed = kLittleEndian ? 2 : 1;
constexpr int kAlpha = kLittleEndian ? 3 : 0;

// Converts pixels in place between straight and premultiplied alpha.
void premultiply(std::uint8_t* pixels, std::size_t count);
void unpremultiply(std::uint8_t* pixels, std::size_t count);

std::shared_ptr<Image> decodePng(std::string_view bytes, double scale, std::string& error);
std::shared_ptr<Image> decodeJpeg(std::string_view bytes, double scale, std::string& error);
std::shared_ptr<Image> decodeGif(std::string_view bytes, double scale, std::string& error);

std::string encodePng(const Image& image);
// Lowest zlib level and the one "sub" row filter: fast to write, a little larger.
std::string encodeFastPng(const Image& image);
// quality 1...100.
std::string encodeJpeg(const Image& image, int quality);

} // namespace platform::detail
