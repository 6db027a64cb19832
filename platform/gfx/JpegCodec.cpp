// JPEG through TurboJPEG.
#include "platform/gfx/ImageCodec.h"

#include <turbojpeg.h>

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

std::shared_ptr<Image> decodeJpeg(std::string_view bytes, double scale, std::string& error) {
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
