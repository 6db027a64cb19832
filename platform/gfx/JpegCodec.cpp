// JPEG: decoded through libjpeg's own interface, which tells what a decoder has to know before
// it starts (the scans and their coefficients, the colour space, the Adobe marker); encoded through
// TurboJPEG.
#include "platform/gfx/ImageCodec.h"

#include <cstdio> // before jpeglib.h, which uses FILE

#include <jerror.h>
#include <jpeglib.h>
#include <turbojpeg.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace platform::detail {

namespace {

// TurboJPEG's byte order that matches our native 0xAARRGGBB words.
constexpr TJPF kNativeFormat = kLittleEndian ? TJPF_BGRA : TJPF_ARGB;
// libjpeg's colour space for the same words (its fourth byte comes out opaque).
constexpr J_COLOR_SPACE kNativeColorSpace = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
// A progressive file with thousands of scans would take minutes; real ones have a dozen.
constexpr int kMaxScans = 500;

struct Handle {
    tjhandle h;
    explicit Handle(tjhandle handle) : h(handle) {}
    ~Handle() {
        if (h) tjDestroy(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

struct Decoding;

// libjpeg's error manager and the decoding it reports to (libjpeg hands the manager back as it
// was given).
struct Errors {
    jpeg_error_mgr manager{};
    Decoding* decoding = nullptr;
};

// One decoding: made before libjpeg's jump point and reached only through a pointer, so nothing
// it holds lives in a local variable across libjpeg's longjmp.
struct Decoding {
    jpeg_decompress_struct info{};
    Errors errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    std::string message;
    std::shared_ptr<Image> image;
    std::vector<JSAMPROW> rows;
    std::vector<JSAMPLE> inks;
    Decoding() { errors.decoding = this; }
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
    ~Decoding() { jpeg_destroy_decompress(&info); } // nothing to do before jpeg_create_decompress
};

Decoding& decodingOf(j_common_ptr info) {
    return *reinterpret_cast<Errors*>(info->err)->decoding;
}

[[noreturn]] void stop(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    Decoding& decoding = decodingOf(info);
    decoding.message = text;
    std::longjmp(decoding.jump, 1);
}

// Cameras often write small slips (stray bytes before a marker) that libjpeg only warns about;
// those pictures are fine. A file that ends early is not: the rest of it would come out grey.
void warn(j_common_ptr info, int level) {
    if (level >= 0) return; // a trace message
    if (info->err->msg_code == JWRN_JPEG_EOF) stop(info);
    ++info->err->num_warnings;
}

void limitScans(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number <= kMaxScans) return;
    Decoding& decoding = decodingOf(info);
    decoding.message = "Progressive JPEG image has more than " + std::to_string(kMaxScans) + " scans";
    std::longjmp(decoding.jump, 1);
}

// The bytes libjpeg keeps for the coefficients of the whole picture: what a file of several scans
// (a progressive one) needs at full size before its first row comes out, at whatever scale; 0 for
// a file of one scan, which is decoded a band of rows at a time.
std::int64_t coefficientBytes(const jpeg_decompress_struct& info) {
    if (!info.progressive_mode && info.comps_in_scan >= info.num_components) return 0;
    std::int64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        auto roundUp = [](std::int64_t n, std::int64_t multiple) {
            return (n + multiple - 1) / multiple * multiple;
        };
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) * std::int64_t(sizeof(JBLOCK));
    }
    return bytes;
}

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

// Reads the header: the size and scans (and with `pixels`, the picture at the scale the minimum
// size allows). False with the reason in `error`.
bool runDecoding(Decoding& d, std::string_view bytes, bool pixels, double scale, int minWidth, int minHeight,
                 std::string& error) {
    if (setjmp(d.jump)) {
        error = "damaged JPEG: " + d.message;
        return false;
    }
    d.info.err = jpeg_std_error(&d.errors.manager);
    d.errors.manager.error_exit = stop;
    d.errors.manager.emit_message = warn;
    jpeg_create_decompress(&d.info);
    d.progress.progress_monitor = limitScans;
    d.info.progress = &d.progress;
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.info, TRUE);
    const int width = int(std::min<JDIMENSION>(d.info.image_width, JDIMENSION(INT32_MAX)));
    const int height = int(std::min<JDIMENSION>(d.info.image_height, JDIMENSION(INT32_MAX)));
    if (!pixelSizeAllowed(width, height)) {
        error = "JPEG too large: " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    if (!pixels) return true;
    if (const std::int64_t coefficients = coefficientBytes(d.info); coefficients > Image::coefficientBudget) {
        error = "JPEG of several scans too large to decode: " + std::to_string(width) + " x " +
                std::to_string(height) + " would hold " + std::to_string(coefficients >> 20) +
                " MB of coefficients";
        return false;
    }
    const bool inks = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = inks ? JCS_CMYK : kNativeColorSpace;
    d.info.scale_num = unsigned(eighthsFor(width, height, minWidth, minHeight));
    d.info.scale_denom = 8;
    jpeg_start_decompress(&d.info);
    d.image = Image::createUnfilled(int(d.info.output_width), int(d.info.output_height), scale);
    if (!d.image) {
        error = "cannot make the JPEG's picture";
        return false;
    }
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
    // The markers after the pixels are not wanted.
    jpeg_abort_decompress(&d.info);
    return true;
}

} // namespace

std::shared_ptr<Image> decodeJpeg(std::string_view bytes, double scale, std::string& error, int minWidth,
                                  int minHeight) {
    auto decoding = std::make_unique<Decoding>();
    if (!runDecoding(*decoding, bytes, true, scale, minWidth, minHeight, error)) return nullptr;
    return std::move(decoding->image);
}

bool jpegSize(std::string_view bytes, int& width, int& height) {
    auto decoding = std::make_unique<Decoding>();
    std::string error;
    if (!runDecoding(*decoding, bytes, false, 1, 0, 0, error)) return false;
    width = int(decoding->info.image_width);
    height = int(decoding->info.image_height);
    return true;
}

std::string encodeJpeg(const Image& image, int quality) {
    Handle tj(tjInitCompress());
    if (!tj.h) return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The stored colours are premultiplied: what is see-through comes out over black.
    int rc = tjCompress2(tj.h, image.data(), image.pixelWidth(), image.stride(), image.pixelHeight(),
                         kNativeFormat, &out, &size, TJSAMP_420, quality, 0);
    std::string result;
    if (rc == 0 && out) result.assign(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    return result;
}

} // namespace platform::detail
