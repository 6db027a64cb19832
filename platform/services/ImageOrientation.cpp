#include "platform/services/ImageOrientation.h"

#include "platform/foundation/LateLibrary.h"
#include "platform/gfx/Image.h"

#include <libexif/exif-data.h>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// libexif is loaded when the first photo's orientation is read (the album and the camera).
#define VUVAR_EXIF_FUNCTIONS(X)                                                                              \
    X(exif_content_get_entry)                                                                                \
    X(exif_data_get_byte_order)                                                                              \
    X(exif_data_new_from_data)                                                                               \
    X(exif_data_unref)                                                                                       \
    X(exif_get_short)

// nullptr when libexif cannot be loaded: then every photo counts as upright.
VUVAR_LATE_LIBRARY(Exif, exifLibrary, VUVAR_EXIF_LIBRARY, VUVAR_EXIF_FUNCTIONS, VUVAR_LATE_MEMBER)

struct ExifDataDeleter {
    void operator()(ExifData* data) const { exifLibrary()->exif_data_unref(data); }
};

} // namespace

ImageOrientation exifOrientation(std::string_view fileBytes) {
    if (Image::detectFormat(fileBytes) != Image::Format::jpeg) return ImageOrientation::up;
    const Exif* exif = exifLibrary();
    if (!exif) return ImageOrientation::up;
    std::unique_ptr<ExifData, ExifDataDeleter> data(
        exif->exif_data_new_from_data(reinterpret_cast<const unsigned char*>(fileBytes.data()),
                                      static_cast<unsigned int>(fileBytes.size())));
    if (!data) return ImageOrientation::up;
    ExifEntry* entry = exif->exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
        return ImageOrientation::up;
    ExifShort value = exif->exif_get_short(entry->data, exif->exif_data_get_byte_order(data.get()));
    if (value < 1 || value > 8) return ImageOrientation::up;
    return static_cast<ImageOrientation>(value);
}

std::shared_ptr<Image> orientedUpright(const std::shared_ptr<Image>& image, ImageOrientation orientation) {
    if (!image || orientation == ImageOrientation::up) return image;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    const bool swaps = static_cast<int>(orientation) >= 5;
    auto result = Image::create(swaps ? h : w, swaps ? w : h, image->scale());
    if (!result) return image;
    const auto* src = reinterpret_cast<const std::uint32_t*>(image->data());
    auto* dst = reinterpret_cast<std::uint32_t*>(result->mutableData());
    const int dw = result->pixelWidth();
    // For every stored pixel (x, y), where it lands in the upright picture.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int dx = x, dy = y;
            switch (orientation) {
            case ImageOrientation::up:
                break;
            case ImageOrientation::upMirrored:
                dx = w - 1 - x;
                break;
            case ImageOrientation::down:
                dx = w - 1 - x;
                dy = h - 1 - y;
                break;
            case ImageOrientation::downMirrored:
                dy = h - 1 - y;
                break;
            case ImageOrientation::leftMirrored:
                dx = y;
                dy = x;
                break;
            case ImageOrientation::right:
                dx = h - 1 - y;
                dy = x;
                break;
            case ImageOrientation::rightMirrored:
                dx = h - 1 - y;
                dy = w - 1 - x;
                break;
            case ImageOrientation::left:
                dx = y;
                dy = w - 1 - x;
                break;
            }
            dst[std::size_t(dy) * std::size_t(dw) + std::size_t(dx)] =
                src[std::size_t(y) * std::size_t(w) + std::size_t(x)];
        }
    }
    return result;
}

} // namespace platform
