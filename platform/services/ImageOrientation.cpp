/*
 * Reads a photo's EXIF orientation and turns its pixels upright. readOrientationBytes walks a
 * JPEG's opening segments to read only as many bytes as the EXIF block needs, and exifOrientation
 * parses those bytes with libexif. libexif is loaded on first use; orientedUpright then remaps
 * every pixel into a new image. Every failure along the way falls back to `up`, so callers never
 * need to handle errors.
 */
#include "platform/services/ImageOrientation.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/LateLibrary.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PictureLimits.h"

#include <libexif/exif-data.h>

#include <algorithm>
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
    // Called only for a non-null pointer, and one exists only after exifLibrary() has returned a
    // loaded library, so the unref always has a library to call.
    void operator()(ExifData* data) const { exifLibrary()->exif_data_unref(data); }
};

} // namespace

ImageOrientation exifOrientation(std::string_view fileBytes) {
    // Non-JPEG bytes return before exifLibrary() is called, so PNG files never trigger loading
    // libexif.
    if (Image::detectFormat(fileBytes) != Image::Format::jpeg) return ImageOrientation::up;
    const Exif* exif = exifLibrary();
    if (!exif) return ImageOrientation::up;
    std::unique_ptr<ExifData, ExifDataDeleter> data(
        exif->exif_data_new_from_data(reinterpret_cast<const unsigned char*>(fileBytes.data()),
                                      static_cast<unsigned int>(fileBytes.size())));
    if (!data) return ImageOrientation::up;
    ExifEntry* entry = exif->exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // The tag must be a SHORT with at least one component and two bytes of data; anything else
    // counts as upright rather than being read past its end.
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
        return ImageOrientation::up;
    // The value is read in the byte order the EXIF data itself declares, not the host's.
    ExifShort value = exif->exif_get_short(entry->data, exif->exif_data_get_byte_order(data.get()));
    // Values 1 to 8 match the enum's numbering exactly, so the cast below is direct.
    if (value < 1 || value > 8) return ImageOrientation::up;
    return static_cast<ImageOrientation>(value);
}

std::optional<std::string> readOrientationBytes(const std::filesystem::path& path) {
    const RegularFile file(path, PictureLimits::maxFileBytes);
    if (!file.isOpen()) return std::nullopt;
    auto prefix = [&file](std::uint64_t length) -> std::optional<std::string> {
        // Clamped to the file's size; a short read shrinks the string to what was read, and a
        // failed read gives nullopt.
        std::string bytes(std::size_t(std::min<std::uint64_t>(length, file.size())), '\0');
        const std::int64_t n = file.readAt(0, bytes.data(), bytes.size());
        if (n < 0) return std::nullopt;
        bytes.resize(std::size_t(n));
        return bytes;
    };
    // The EXIF data is read as libexif walks the file: past its start and the application segments
    // before it, to the first one that holds EXIF; anything else ends the walk. A few dozen such
    // segments at most come before it in any real file.
    constexpr int kMostSegments = 64;
    std::uint64_t at = 2;
    unsigned char marker[4];
    // Anything that does not open with the JPEG start marker gets only its first 16 bytes;
    // exifOrientation then returns `up` for it.
    if (file.readAt(0, marker, 2) != 2 || marker[0] != 0xFF || marker[1] != 0xD8) return prefix(16);
    for (int segment = 0; segment < kMostSegments; ++segment) {
        if (file.readAt(at, marker, 4) != 4 || marker[0] != 0xFF) break;
        const unsigned code = marker[1];
        // A fill byte moves on one byte and a repeated start marker moves on two, leaving `at` on
        // the next 0xFF.
        if (code == 0xD8 || code == 0xFF) { // a start again, or a fill byte
            at += 1 + (code == 0xD8);
            continue;
        }
        // Any marker outside the application range ends the walk, because libexif would stop there
        // too.
        if (code < 0xE0 || code > 0xEF) break;
        // The two length bytes are big-endian and count themselves but not the marker. For
        // example, at = 2 with a length of 16 gives end = 20.
        const std::uint64_t end = at + 2 + (unsigned(marker[2]) << 8 | marker[3]);
        char exif[6];
        // The EXIF segment is read through its end, so exifOrientation sees the whole block.
        if (code == 0xE1 && file.readAt(at + 4, exif, 6) == 6 && std::memcmp(exif, "Exif\0\0", 6) == 0)
            return prefix(end);
        at = end;
    }
    // On a break or after the segment limit, returns only the segments walked so far.
    return prefix(at);
}

std::shared_ptr<Image> orientedUpright(const std::shared_ptr<Image>& image, ImageOrientation orientation) {
    if (!image || orientation == ImageOrientation::up) return image;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    // Orientations 5 to 8 swap width and height. A 4×3 image tagged `right` becomes a 3×4 result.
    const bool swaps = static_cast<int>(orientation) >= 5;
    auto result = Image::create(swaps ? h : w, swaps ? w : h, image->scale());
    // If the new image cannot be made, the stored image is returned unturned.
    if (!result) return image;
    // Both images are treated as rows of 32-bit pixels packed w, or dw, to a row.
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
                // Trace for `right` with w = 4 and h = 3: stored pixel (0, 0) lands at (2, 0), and
                // (3, 2) lands at (0, 3) of the 3-wide result.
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
