// JPEG: decoded through libjpeg's own interface, which tells what a decoder has to know before
// it starts (the scans and their coefficients, the colour space, the Adobe marker); encoded through
// TurboJPEG. The decode's steps live beside it: reading the file (JpegInput), counting the work
// (JpegWorkBudget), holding the coefficients (JpegCoefficients).
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/JpegDecoding.h"
#include "platform/gfx/JpegWorkBudget.h"

#include <turbojpeg.h>

#include "platform/foundation/AppData.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::detail {

namespace jpeg {
namespace {

// TurboJPEG's byte order that matches our native 0xAARRGGBB words.
constexpr TJPF kNativeFormat = kLittleEndian ? TJPF_BGRA : TJPF_ARGB;
// libjpeg's colour space for the same words (its fourth byte comes out opaque).
constexpr J_COLOR_SPACE kNativeColorSpace = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
struct Handle {
    tjhandle h;
    explicit Handle(tjhandle handle) : h(handle) {}
    ~Handle() {
        if (h) tjDestroy(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// The smallest of libjpeg's scales (n/8) that keeps at least min pixels each way.
int eighthsFor(int width, int height, int minWidth, int minHeight) {
    if (minWidth <= 0 || minHeight <= 0) return 8;
    for (int eighths = 1; eighths < 8; ++eighths)
        if ((std::int64_t(width) * eighths + 7) / 8 >= minWidth &&
            (std::int64_t(height) * eighths + 7) / 8 >= minHeight)
            return eighths;
    return 8;
}

// Ink amounts to our words. Adobe's programs store CMYK inverted (0 is full ink) and mark the file
// with their APP14 marker, which is how nearly every CMYK JPEG comes; without the marker the
// values are taken as plain ink. The colours are the naive ones (no printer profile): each channel
// is what its ink and the black leave of the light.
void inksToNative(const JSAMPLE* inks, std::uint8_t* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, inks += 4, out += 4) {
        auto light = [inverted](unsigned ink) { return inverted ? ink : 255 - ink; };
        const unsigned black = light(inks[3]);
        out[kRed] = std::uint8_t((light(inks[0]) * black + 127) / 255);
        out[kGreen] = std::uint8_t((light(inks[1]) * black + 127) / 255);
        out[kBlue] = std::uint8_t((light(inks[2]) * black + 127) / 255);
        out[kAlpha] = 255;
    }
}

// Whether the file holds ink amounts (CMYK), which libjpeg gives as they are.
bool hasInks(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// The picture's size as the header gives it, within what an Image can hold.
std::string sizeText(const jpeg_decompress_struct& info) {
    return std::to_string(info.image_width) + " x " + std::to_string(info.image_height);
}

// libjpeg set up for one decode: our error manager, the coefficients held by us, the bytes read from
// memory or from the file a piece at a time.
void setUp(Decoding& d, const JpegBytes& bytes) {
    d.damageRefused = bytes.damageRefused;
    d.info.err = jpeg_std_error(&d.errors.manager);
    d.errors.manager.error_exit = stop;
    d.errors.manager.emit_message = warn;
    jpeg_create_decompress(&d.info);
    jpeg_memory_mgr& memory = *d.info.mem;
    d.realizeLibjpegArrays = memory.realize_virt_arrays;
    memory.request_virt_barray = requestCoefficients;
    memory.realize_virt_arrays = realizeCoefficients;
    memory.access_virt_barray = accessCoefficients;
    // libjpeg's own rows and tables; the coefficients are held above.
    memory.max_memory_to_use = long(PictureLimits::jpegTablesBytes);
    if (bytes.file) {
        readFromFile(d, *bytes.file);
    } else {
        d.fileBytes = d.givenEnd = std::int64_t(bytes.memory.size());
        jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.memory.data()),
                     static_cast<unsigned long>(bytes.memory.size()));
    }
}

// Whether a picture of the coefficients a file of several scans needs (0 for one of one scan), read
// as its header says, stays within the limits of one picture; false with the reason.
bool withinLimits(Decoding& d, std::int64_t coefficients, std::string& error) {
    if (coefficients > PictureLimits::maxCoefficientBytes) {
        error = "JPEG of several scans too large to decode: " + sizeText(d.info) + " would hold " +
                std::to_string(coefficients >> 20) + " MB of coefficients";
        return false;
    }
    if (coefficients > 0) return true;
    // A file of one scan reads each block once and at most the rest of the file: what that would
    // cost is known before it starts.
    const ScanCost scan = costOfScan(d.info);
    for (int c = 0; c < d.info.num_components; ++c)
        countBlocks(d.work, scan,
                    std::int64_t(d.info.comp_info[c].width_in_blocks) * d.info.comp_info[c].height_in_blocks);
    d.work.bytes = d.fileBytes;
    d.work.nanoseconds += double(d.work.bytes) * scan.perByte;
    if (d.work.units() <= d.budget) return true;
    error =
        "JPEG too costly to decode: " + sizeText(d.info) + " in " + std::to_string(d.fileBytes >> 20) + " MB";
    return false;
}

// The scale the picture is decoded at (the smallest that gives at least the minimum size, or the
// size it is shown at), and for a file of several scans its coefficients as that scale keeps them,
// let in by the decode admission (which may wait for other decodes to give theirs back).
void chooseScale(Decoding& d, std::int64_t coefficients, int minWidth, int minHeight) {
    const int width = int(d.info.image_width), height = int(d.info.image_height);
    if (d.shown) {
        // Decoded smaller only where the whole picture would be more than twice what is shown.
        const Size target = Image::shownPixelSize(width, height, *d.shown);
        const bool reduced = double(width) * height > 2 * target.width * target.height;
        minWidth = reduced ? int(target.width) : 0;
        minHeight = reduced ? int(target.height) : 0;
    }
    d.info.scale_num = unsigned(eighthsFor(width, height, minWidth, minHeight));
    d.info.scale_denom = 8;
    d.severalScans = coefficients > 0;
    if (!d.severalScans) return;
    // Held as the scale keeps them, which the output's dimensions settle.
    jpeg_calc_output_dimensions(&d.info);
    d.compactBlocks = coefficients > compactCoefficientsFrom();
    d.work.coefficientBytes = coefficientBytes(d.info, d.compactBlocks);
    d.share.take(d.work.coefficientBytes);
}

// The rows of the picture, as libjpeg gives them (inks turned into our words).
void readRows(Decoding& d, bool inks) {
    if (inks) d.inks.resize(std::size_t(d.info.output_width) * 4);
    d.rows.resize(d.info.output_height);
    for (JDIMENSION y = 0; y < d.info.output_height; ++y)
        d.rows[y] = d.image->mutableData() + std::size_t(d.image->stride()) * y;
    while (d.info.output_scanline < d.info.output_height) {
        const JDIMENSION y = d.info.output_scanline;
        if (!inks) {
            jpeg_read_scanlines(&d.info, d.rows.data() + y, d.info.output_height - y);
            continue;
        }
        JSAMPROW row = d.inks.data();
        if (jpeg_read_scanlines(&d.info, &row, 1) == 1)
            inksToNative(d.inks.data(), d.rows[y], d.info.output_width, d.info.saw_Adobe_marker);
    }
}

// Decodes the picture at the scale chosen: a file of several scans read first as far as its budget
// lets, then the rows. False with the reason.
bool readPicture(Decoding& d, double scale, std::string& error) {
    const bool inks = hasInks(d.info);
    d.info.buffered_image = d.severalScans;
    jpeg_start_decompress(&d.info);
    if (d.severalScans) {
        const int shown = readScans(d);
        if (shown == 0) {
            error = "JPEG too costly to decode: " + sizeText(d.info) + ", its scans cut short";
            return false;
        }
        // Only what has been read: libjpeg reads no further for the scans before the last.
        jpeg_start_output(&d.info, shown);
    }
    d.image = Image::createUnfilled(int(d.info.output_width), int(d.info.output_height), scale);
    if (!d.image) {
        error = "cannot make the JPEG's picture";
        return false;
    }
    readRows(d, inks);
    // The markers after the pixels are not wanted (nor, in a file read only in part, the rest).
    jpeg_abort_decompress(&d.info);
    // Pieces of two versions of a file would make a picture of neither.
    if (d.file && d.file->changedSinceOpened()) {
        error = "the JPEG file changed while it was read";
        return false;
    }
    return true;
}

// Reads the header: the size and scans (and with `pixels`, the picture at the scale the minimum
// size allows). False with the reason in `error`. libjpeg's errors come back to the jump point here
// from any of the steps.
bool runDecoding(Decoding& d, const JpegBytes& bytes, bool pixels, double scale, int minWidth, int minHeight,
                 std::string& error) {
    if (setjmp(d.jump)) {
        error = !d.readFailure.empty() ? "cannot read the JPEG file: " + d.readFailure
                                       : "damaged JPEG: " + d.message;
        return false;
    }
    setUp(d, bytes);
    jpeg_read_header(&d.info, TRUE);
    if (!pixelSizeAllowed(d.info.image_width, d.info.image_height)) {
        error = "JPEG too large: " + sizeText(d.info);
        return false;
    }
    if (!pixels) return true;
    const std::int64_t coefficients = coefficientBytes(d.info);
    if (!withinLimits(d, coefficients, error)) return false;
    d.info.out_color_space = hasInks(d.info) ? JCS_CMYK : kNativeColorSpace;
    chooseScale(d, coefficients, minWidth, minHeight);
    return readPicture(d, scale, error);
}

} // namespace
} // namespace jpeg

std::shared_ptr<Image> decodeJpeg(const JpegBytes& bytes, double scale, std::string& error, int minWidth,
                                  int minHeight, JpegWork* work, std::int64_t budget) {
    auto decoding = std::make_unique<jpeg::Decoding>();
    decoding->budget = budget;
    const bool decoded = jpeg::runDecoding(*decoding, bytes, true, scale, minWidth, minHeight, error);
    if (work) *work = decoding->work;
    if (!decoded) return nullptr;
    return std::move(decoding->image);
}

std::shared_ptr<Image> decodeJpegShown(const JpegBytes& bytes, double scale, const Image::ShownSize& shown,
                                       std::string& error, int& width, int& height) {
    auto decoding = std::make_unique<jpeg::Decoding>();
    decoding->shown = &shown;
    if (!jpeg::runDecoding(*decoding, bytes, true, scale, 0, 0, error)) return nullptr;
    width = int(decoding->info.image_width);
    height = int(decoding->info.image_height);
    return std::move(decoding->image);
}

bool jpegSize(const JpegBytes& bytes, int& width, int& height) {
    auto decoding = std::make_unique<jpeg::Decoding>();
    std::string error;
    if (!jpeg::runDecoding(*decoding, bytes, false, 1, 0, 0, error)) return false;
    width = int(decoding->info.image_width);
    height = int(decoding->info.image_height);
    return true;
}

std::string encodeJpeg(const Image& image, int quality) {
    jpeg::Handle tj(tjInitCompress());
    if (!tj.h) return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The stored colours are premultiplied: what is see-through comes out over black.
    int rc = tjCompress2(tj.h, image.data(), image.pixelWidth(), image.stride(), image.pixelHeight(),
                         jpeg::kNativeFormat, &out, &size, TJSAMP_420, quality, 0);
    std::string result;
    if (rc == 0 && out) result.assign(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    return result;
}

} // namespace platform::detail