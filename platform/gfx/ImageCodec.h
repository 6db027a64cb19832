#pragma once
// Internal to platform/gfx: the decoders and encoders behind Image, one per file format.
#include "platform/gfx/Image.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// How the rows reach the block sums: in our own premultiplied layout, or straight as a file stores
// them (8-bit red, green, blue and maybe alpha), which saves a decoder's pass over every row of a
// huge picture and the premultiplying of an opaque one.
enum class RowLayout { native, rgb, rgba };

// A picture reduced as its rows are decoded, every pixel the average of a factor x factor block:
// the rows of one output row summed down each column (a plain add over the row's bytes, which the
// compiler vectorises), then across each block and averaged into the picture.
struct BlockSums {
    int width, factor;
    RowLayout layout;
    std::size_t step; // bytes a pixel of the row
    std::vector<std::uint32_t> columns;
    BlockSums(int sourceWidth, int f, RowLayout l)
        : width(sourceWidth), factor(f), layout(l), step(l == RowLayout::rgb ? 3 : 4),
          columns(std::size_t(sourceWidth) * step, 0) {}
    void add(const std::uint8_t* row) {
        // A column of one block never passes 32 bits: a factor is at most 32767.
        std::uint32_t* column = columns.data();
        const std::size_t n = columns.size();
        if (layout != RowLayout::rgba) {
            for (std::size_t i = 0; i < n; ++i)
                column[i] += row[i];
            return;
        }
        // Premultiplied as premultiply() does it, so either road gives the same pixels.
        for (std::size_t i = 0; i < n; i += 4) {
            const unsigned a = row[i + 3];
            auto times = [a](unsigned v) { return a == 255 ? v : (v * a + 127) / 255; };
            column[i] += times(row[i]), column[i + 1] += times(row[i + 1]),
                column[i + 2] += times(row[i + 2]);
            column[i + 3] += a;
        }
    }
    // Adds row y of a picture `height` rows high; the output row whose block it ends is written.
    void addRow(const std::uint8_t* row, int y, int height, Image& reduced) {
        add(row);
        if ((y + 1) % factor == 0 || y + 1 == height)
            emit(reduced.mutableData() + std::size_t(reduced.stride()) * std::size_t(y / factor),
                 y % factor + 1);
    }
    void emit(std::uint8_t* out, int rows) {
        // Where each of the row's channels goes in our pixel.
        static constexpr int kNative[4] = {0, 1, 2, 3};
        static constexpr int kStraight[4] = {kRed, kGreen, kBlue, kAlpha};
        const int* to = layout == RowLayout::native ? kNative : kStraight;
        const int outWidth = (width + factor - 1) / factor;
        for (int ox = 0; ox < outWidth; ++ox, out += 4) {
            const int x0 = ox * factor, x1 = std::min(width, x0 + factor);
            const std::uint64_t n = std::uint64_t(rows) * std::uint64_t(x1 - x0);
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (const std::uint32_t* c = columns.data() + std::size_t(x0) * step;
                 c < columns.data() + std::size_t(x1) * step; c += step)
                for (std::size_t k = 0; k < step; ++k)
                    sum[k] += c[k];
            for (std::size_t k = 0; k < step; ++k)
                out[to[k]] = std::uint8_t((sum[k] + n / 2) / n);
            if (layout == RowLayout::rgb) out[kAlpha] = 255;
        }
        std::fill(columns.begin(), columns.end(), 0);
    }
};

std::shared_ptr<Image> decodePng(std::string_view bytes, double scale, std::string& error);
// A non-interlaced PNG decoded a row at a time into a picture `factor` times smaller each way,
// every pixel the average of its block: never more than the smaller picture and a row in memory.
std::shared_ptr<Image> decodePngReduced(std::string_view bytes, double scale, int factor, std::string& error);
// The work of a JPEG decode as it is counted against its budget: the blocks of every row of every
// scan read, and the bytes of the file read. In units of about a nanosecond of one core of a
// machine of the day: a block costs 40 wherever it is in the file; a byte of a progressive file,
// read a few bits at a time, costs five times one of a sequential file, and an arithmetic-coded
// byte sixteen times.
struct JpegWork {
    std::int64_t blocks = 0;
    std::int64_t bytes = 0;
    bool arithmetic = false, progressive = false;
    bool cut = false; // a progressive file's later scans were left unread
    std::int64_t units() const { return blocks * 40 + bytes * (arithmetic ? 240 : progressive ? 75 : 15); }
};
// Under a second: a file of one scan that would pass it is refused before it starts; a file of
// several is read scan by scan until it passes it (a photo of 48 million pixels from a phone is read
// all but its last refinements, which its picture shown on a phone's screen does not need).
constexpr std::int64_t kJpegWorkBudget = 700'000'000;
// What libjpeg holds besides the coefficients: its rows and tables, at any size.
constexpr std::int64_t kJpegTablesBytes = 16 << 20;

// minWidth/minHeight > 0: decoded at the smallest of libjpeg's scales (1/8 to 1) that still gives
// at least that many pixels each way. The work the decode did goes to *work.
std::shared_ptr<Image> decodeJpeg(std::string_view bytes, double scale, std::string& error, int minWidth = 0,
                                  int minHeight = 0, JpegWork* work = nullptr,
                                  std::int64_t budget = kJpegWorkBudget);
// The most bytes of coefficients the decodes under way in the process have held at once.
std::int64_t coefficientPoolPeak();
// The size a JPEG's header gives; false when there is no readable header.
bool jpegSize(std::string_view bytes, int& width, int& height);
// A GIF's first frame on its logical screen, still; factor > 1: reduced as it is decoded, as
// decodePngReduced does (an interlaced frame larger than Image::wholeDecodeBudget is refused then).
std::shared_ptr<Image> decodeGif(std::string_view bytes, double scale, std::string& error, int factor = 1);

std::string encodePng(const Image& image);
// Lowest zlib level and the one "sub" row filter: fast to write, a little larger.
std::string encodeFastPng(const Image& image);
// quality 1...100.
std::string encodeJpeg(const Image& image, int quality);

} // namespace platform::detail
