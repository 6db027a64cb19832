// JPEG through TurboJPEG.
#include "platform/gfx/ImageCodec.h"

#include <turbojpeg.h>

#include <cstdint>
#include <cstring>

namespace platform::detail {

namespace {

// TurboJPEG's byte order that matches our native 0xAARRGGBB words.
constexpr TJPF kNativeFormat = kLittleEndian ? TJPF_BGRA : TJPF_ARGB;

struct Handle {
    tjhandle h;
    explicit Handle(tjhandle handle) : h(handle) {}
    ~Handle() {
        if (h) tjDestroy(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

} // namespace

namespace {

// The smallest scale libjpeg decodes at that keeps at least min pixels each way.
tjscalingfactor scaleFor(int width, int height, int minWidth, int minHeight) {
    tjscalingfactor best{1, 1};
    if (minWidth <= 0 || minHeight <= 0) return best;
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom || TJSCALED(width, f) < minWidth || TJSCALED(height, f) < minHeight) continue;
        if (std::int64_t(f.num) * best.denom < std::int64_t(best.num) * f.denom) best = f;
    }
    return best;
}

} // namespace

std::shared_ptr<Image> decodeJpeg(std::string_view bytes, double scale, std::string& error, int minWidth,
                                  int minHeight) {
    Handle tj(tjInitDecompress());
    if (!tj.h) {
        error = "cannot start the JPEG decoder";
        return nullptr;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.h, data, bytes.size(), &width, &height, &subsampling, &colorspace) != 0) {
        error = std::string("damaged JPEG: ") + tjGetErrorStr2(tj.h);
        return nullptr;
    }
    if (!pixelSizeAllowed(width, height)) {
        error = "JPEG too large: " + std::to_string(width) + " x " + std::to_string(height);
        return nullptr;
    }
    const tjscalingfactor factor = scaleFor(width, height, minWidth, minHeight);
    width = TJSCALED(width, factor);
    height = TJSCALED(height, factor);
    auto image = Image::createUnfilled(width, height, scale);
    // A progressive file with thousands of scans would take minutes; real ones have a dozen.
    if (tjDecompress2(tj.h, data, bytes.size(), image->mutableData(), width, image->stride(), height,
                      kNativeFormat, TJFLAG_LIMITSCANS) != 0) {
        const char* message = tjGetErrorStr2(tj.h);
        // Cameras often write small slips (stray bytes before a marker) that libjpeg only warns
        // about; those pictures are fine. A file that ends early is not: half of it would be grey.
        if (tjGetErrorCode(tj.h) != TJERR_WARNING || std::strstr(message, "Premature end")) {
            error = std::string("damaged JPEG: ") + message;
            return nullptr;
        }
    }
    return image;
}

bool jpegSize(std::string_view bytes, int& width, int& height) {
    Handle tj(tjInitDecompress());
    int subsampling = 0, colorspace = 0;
    return tj.h && tjDecompressHeader3(tj.h, reinterpret_cast<const unsigned char*>(bytes.data()),
                                       bytes.size(), &width, &height, &subsampling, &colorspace) == 0;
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
