#pragma once
// Internal to platform/gfx: the decoders and encoders behind Image, one per file format.
#include "platform/gfx/Image.h"
#include "platform/gfx/PictureLimits.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class RegularFile;
} // namespace platform

namespace platform::detail {

// Whether a picture of this size may be decoded (see PictureLimits::maxPixels).
inline bool pixelSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= PictureLimits::maxDimension &&
           height <= PictureLimits::maxDimension && width * height <= PictureLimits::maxPixels;
}

// Zeroed bytes in a mapping of their own that starts on a huge page, its whole huge pages advised
// as such (the first touch of a picture of megabytes would otherwise fault once for every 4 KiB,
// which on a virtual machine costs more than decoding it), and kept out of child processes;
// nullptr when the system refuses the mapping. `mapped` is the length to unmap.
std::uint8_t* mapHugePages(std::size_t bytes, std::size_t& mapped);
struct Unmap {
    std::size_t mapped = 0;
    void operator()(std::uint8_t* bytes) const noexcept;
};
using MappedBytes = std::unique_ptr<std::uint8_t, Unmap>;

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
        // Every row of a huge picture ends here: plain pointers and the channels spelt out, which
        // an unoptimised build does not make into calls and loops.
        std::uint32_t* const column = columns.data();
        const bool alpha = step == 4;
        for (int ox = 0; ox < outWidth; ++ox, out += 4) {
            const int x0 = ox * factor, x1 = x0 + factor < width ? x0 + factor : width;
            const std::uint64_t n = std::uint64_t(rows) * std::uint64_t(x1 - x0);
            std::uint64_t sum[4] = {0, 0, 0, 0};
            const std::uint32_t* const end = column + std::size_t(x1) * step;
            for (const std::uint32_t* c = column + std::size_t(x0) * step; c < end; c += step) {
                sum[0] += c[0], sum[1] += c[1], sum[2] += c[2];
                if (alpha) sum[3] += c[3];
            }
            for (std::size_t k = 0; k < step; ++k)
                out[to[k]] = std::uint8_t((sum[k] + n / 2) / n);
            if (layout == RowLayout::rgb) out[kAlpha] = 255;
        }
        std::memset(column, 0, columns.size() * sizeof(std::uint32_t));
    }
};

// What a PNG's or GIF's decode did besides its pixels: what its shortcuts save.
struct RowWork {
    std::int64_t libraryReads = 0; // times the library asked for more of the file
    std::int64_t ownRowPasses = 0; // rows our own code went over before summing them
    std::size_t rowBytes = 0;      // bytes of the row the library hands us
};

std::shared_ptr<Image> decodePng(std::string_view bytes, double scale, std::string& error);
// A non-interlaced PNG decoded a row at a time into a picture `factor` times smaller each way,
// every pixel the average of its block: never more than the smaller picture and a row in memory.
std::shared_ptr<Image> decodePngReduced(std::string_view bytes, double scale, int factor, std::string& error,
                                        RowWork* work = nullptr);
// The work of a JPEG decode as it is counted against PictureLimits::maxJpegWorkNanoseconds, scan by
// scan as the decoder does it (see JpegCost).
struct JpegWork {
    std::int64_t blocks = 0;           // blocks visited, over every scan read
    std::int64_t coefficients = 0;     // coefficients of the scans' bands in those blocks
    std::int64_t bytes = 0;            // bytes of the file read
    double nanoseconds = 0;            // what all that costs
    bool cut = false;                  // a progressive file's later scans were left unread
    std::int64_t coefficientBytes = 0; // bytes a file of several scans held its coefficients in
    std::int64_t units() const { return std::int64_t(nanoseconds); }
};

// A JPEG's bytes as its decoder reads them: in memory, or from a file opened for it, read a piece at
// a time (a phone's photo of tens of megabytes is never held whole). Either way the decode is the
// same, pixel for pixel, and within the same limits.
struct JpegBytes {
    std::string_view memory;
    const RegularFile* file = nullptr;
    // Whether coded data that libjpeg can only warn about (and fill with grey from there) refuses
    // the file, instead of showing what it can of it: for a copy that can be fetched again whole.
    bool damageRefused = false;
    // Implicit: bytes in memory are the usual case.
    JpegBytes(std::string_view bytes) : memory(bytes) {}
    JpegBytes(const std::string& bytes) : memory(bytes) {}
    explicit JpegBytes(const RegularFile& opened) : file(&opened) {}
};

// minWidth/minHeight > 0: decoded at the smallest of libjpeg's scales (1/8 to 1) that still gives
// at least that many pixels each way. The work the decode did goes to *work. A file cut short or
// damaged, one that cannot be read, and one changed while it was read give nullptr and the reason.
std::shared_ptr<Image> decodeJpeg(const JpegBytes& bytes, double scale, std::string& error, int minWidth = 0,
                                  int minHeight = 0, JpegWork* work = nullptr,
                                  std::int64_t budget = PictureLimits::maxJpegWorkNanoseconds);
// The same decoded for the size it is shown at, as Image::decode does (a picture no more than twice
// that is decoded whole), its header read once: `width` and `height` get the picture's own size.
std::shared_ptr<Image> decodeJpegShown(const JpegBytes& bytes, double scale, const Image::ShownSize& shown,
                                       std::string& error, int& width, int& height);
// The size a JPEG's header gives (read no further than the header); false when there is no
// readable header.
bool jpegSize(const JpegBytes& bytes, int& width, int& height);
// A GIF's first frame on its logical screen, still; factor > 1: reduced as it is decoded, as
// decodePngReduced does (an interlaced frame larger than PictureLimits::maxWholeDecodePixels is refused
// then).
std::shared_ptr<Image> decodeGif(std::string_view bytes, double scale, std::string& error, int factor = 1,
                                 RowWork* work = nullptr);

std::string encodePng(const Image& image);
// Lowest zlib level and the one "sub" row filter: fast to write, a little larger.
std::string encodeFastPng(const Image& image);
// quality 1...100.
std::string encodeJpeg(const Image& image, int quality);

} // namespace platform::detail
