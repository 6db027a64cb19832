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
// A non-interlaced PNG decoded a row at a time into a picture `factor` times smaller each way,
// every pixel the average of its block: never more than the smaller picture and a row in memory.
std::shared_ptr<Image> decodePngReduced(std::string_view bytes, double scale, int factor, std::string& error);
// minWidth/minHeight > 0: decoded at the smallest of libjpeg's scales (1/8 to 1) that still gives
// at least that many pixels each way.
std::shared_ptr<Image> decodeJpeg(std::string_view bytes, double scale, std::string& error, int minWidth = 0,
                                  int minHeight = 0);
// The size a JPEG's header gives; false when there is no readable header.
bool jpegSize(std::string_view bytes, int& width, int& height);
std::shared_ptr<Image> decodeGif(std::string_view bytes, double scale, std::string& error);

std::string encodePng(const Image& image);
// Lowest zlib level and the one "sub" row filter: fast to write, a little larger.
std::string encodeFastPng(const Image& image);
// quality 1...100.
std::string encodeJpeg(const Image& image, int quality);

} // namespace platform::detail
