// PNG through libpng's simplified API, which handles every colour type, bit depth and gamma.
#include "platform/gfx/ImageCodec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <string>
#include <vector>

namespace platform::detail {

namespace {

// libpng's byte order that matches our native 0xAARRGGBB words.
constexpr png_uint_32 kNativePngFormat = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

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
    // libpng's simple reader takes 16-bit samples for linear light and brightens them on the way
    // to 8 bits, where browsers (and our row reader, which shows pictures reduced) take them as the
    // screen's colours: such a picture is read by rows, so it looks the same at every size. An
    // interlaced one only the simple reader reads.
    const bool interlaced = bytes.size() > 28 && bytes[28] != 0; // the IHDR's interlace method
    if ((png.format & PNG_FORMAT_FLAG_LINEAR) && !interlaced) {
        png_image_free(&png);
        return decodePngReduced(bytes, scale, 1, error);
    }
    png.format = kNativePngFormat;
    auto image = Image::create(int(png.width), int(png.height), scale);
    if (!png_image_finish_read(&png, nullptr, image->mutableData(), image->stride(), nullptr)) {
        error = std::string("damaged PNG: ") + png.message;
        return nullptr;
    }
    premultiply(image->mutableData(), std::size_t(png.width) * png.height);
    return image;
}

namespace {

// What the row-by-row reader works with; reached through one pointer, so nothing it changes
// lives in a local variable across libpng's longjmp.
struct ReducingRead {
    std::string_view bytes;
    std::size_t offset = 0;
    std::string message;
    RowWork work;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* read = static_cast<ReducingRead*>(png_get_io_ptr(png));
    ++read->work.libraryReads;
    if (read->bytes.size() - read->offset < length) png_error(png, "file ends early");
    std::copy_n(read->bytes.data() + read->offset, length, out);
    read->offset += length;
}

[[noreturn]] void keepError(png_structp png, png_const_charp message) {
    static_cast<ReducingRead*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

struct ReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Sets libpng up to hand over rows as the block sums take them, and says how they come: as the
// file has them (8-bit red, green, blue and maybe alpha; 16-bit samples cut to their high byte),
// which spares a pass of our own over each row, or turned into our own layout.
RowLayout rowLayoutFor(const ReadStruct& rs) {
    // The pixels are guarded by the chunks' CRCs already; the stream's own checksum would only
    // cost a second pass over every byte inflated.
    png_set_option(rs.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    const int colorType = png_get_color_type(rs.png, rs.info);
    const int depth = png_get_bit_depth(rs.png, rs.info);
    if ((depth == 8 || depth == 16) && !png_get_valid(rs.png, rs.info, PNG_INFO_tRNS) &&
        (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA)) {
        if (depth == 16) png_set_strip_16(rs.png);
        return colorType == PNG_COLOR_TYPE_RGB ? RowLayout::rgb : RowLayout::rgba;
    }
    // Any other colour type and depth to 8-bit RGBA (BGRA on a little-endian machine, as we keep it).
    png_set_expand(rs.png);
    png_set_strip_16(rs.png);
    png_set_gray_to_rgb(rs.png);
    png_set_add_alpha(rs.png, 0xff, PNG_FILLER_AFTER);
    if (kLittleEndian) {
        png_set_bgr(rs.png);
    } else {
        png_set_swap_alpha(rs.png);
    }
    return RowLayout::native;
}

// Reads the rows one by one into their block sums, which write the reduced picture.
void readRowsInto(const ReadStruct& rs, ReducingRead& read, BlockSums& sums, std::vector<std::uint8_t>& row,
                  Image& reduced) {
    const png_uint_32 width = png_get_image_width(rs.png, rs.info),
                      height = png_get_image_height(rs.png, rs.info);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(rs.png, row.data(), nullptr);
        if (sums.layout == RowLayout::native) {
            premultiply(row.data(), width);
            ++read.work.ownRowPasses;
        }
        sums.addRow(row.data(), int(y), int(height), reduced);
    }
}

} // namespace

std::shared_ptr<Image> decodePngReduced(std::string_view bytes, double scale, int factor, std::string& error,
                                        RowWork* work) {
    auto read = std::make_unique<ReducingRead>();
    read->bytes = bytes;
    struct Report {
        const ReducingRead& read;
        RowWork* work;
        ~Report() {
            if (work) *work = read.work;
        }
    } report{*read, work};
    ReadStruct rs;
    rs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, read.get(), keepError, ignoreWarning);
    if (rs.png) rs.info = png_create_info_struct(rs.png);
    if (!rs.png || !rs.info) {
        error = "cannot start the PNG decoder";
        return nullptr;
    }
    // Everything the rows need is made before the jump point and only changed through pointers.
    auto image = std::make_shared<std::shared_ptr<Image>>();
    auto sums = std::make_unique<std::unique_ptr<BlockSums>>();
    auto row = std::make_unique<std::vector<std::uint8_t>>();
    if (setjmp(png_jmpbuf(rs.png))) {
        error = "damaged PNG: " + read->message;
        return nullptr;
    }
    png_set_read_fn(rs.png, read.get(), readFromMemory);
    png_read_info(rs.png, rs.info);
    const png_uint_32 width = png_get_image_width(rs.png, rs.info),
                      height = png_get_image_height(rs.png, rs.info);
    if (!pixelSizeAllowed(width, height)) {
        error = "PNG too large: " + std::to_string(width) + " x " + std::to_string(height);
        return nullptr;
    }
    // An interlaced picture only comes whole after its last pass: reducing it would need it all.
    if (png_get_interlace_type(rs.png, rs.info) != PNG_INTERLACE_NONE) {
        error = "interlaced PNG too large to show: " + std::to_string(width) + " x " + std::to_string(height);
        return nullptr;
    }
    const RowLayout layout = rowLayoutFor(rs);
    png_read_update_info(rs.png, rs.info);
    const std::size_t rowBytes = std::size_t(width) * (layout == RowLayout::rgb ? 3 : 4);
    if (png_get_rowbytes(rs.png, rs.info) != rowBytes) {
        error = "unexpected PNG row layout";
        return nullptr;
    }
    *image = Image::createUnfilled(int((width + png_uint_32(factor) - 1) / png_uint_32(factor)),
                                   int((height + png_uint_32(factor) - 1) / png_uint_32(factor)), scale);
    if (!*image) {
        error = "cannot make the reduced picture";
        return nullptr;
    }
    *sums = std::make_unique<BlockSums>(int(width), factor, layout);
    row->resize(rowBytes);
    read->work.rowBytes = rowBytes;
    readRowsInto(rs, *read, **sums, *row, **image);
    // The chunks after the pixels (text, time) are not wanted.
    return *image;
}

std::string encodePng(const Image& image) {
    std::vector<std::uint8_t> straight(image.data(),
                                       image.data() + std::size_t(image.stride()) * image.pixelHeight());
    unpremultiply(straight.data(), straight.size() / 4);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.pixelWidth());
    png.height = png_uint_32(image.pixelHeight());
    png.format = kNativePngFormat;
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
    // libpng reports its errors by longjmp: the row lives behind a pointer made before the jump
    // point, so the jump cannot leave it half made in a register.
    auto row = std::make_unique<std::vector<std::uint8_t>>(std::size_t(image.pixelWidth()) * 4);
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
        std::copy(source, source + row->size(), row->begin());
        unpremultiply(row->data(), row->size() / 4);
        png_write_row(png, row->data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace platform::detail
