#pragma once
// Photo-library fixtures: album folders with their manifests, pictures of one colour (with a
// marked corner, to tell which way up they are) and JPEGs that carry an EXIF orientation.
#include "platform/foundation/AppData.h"
#include "platform/foundation/Json.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/services/ImageOrientation.h"
#include "platform/services/PhotoLibrary.h"

#include <libexif/exif-data.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace support {

// A picture of one colour whose top-left pixel is red, of that many pixels.
inline std::shared_ptr<platform::Image>
markedPicture(int width, int height, platform::Color color = platform::Color::fromHex(0x3070C0)) {
    platform::Canvas canvas(width, height, 1);
    canvas.fillRect({0, 0, double(width), double(height)}, color);
    canvas.fillRect({0, 0, 1, 1}, platform::Color{1, 0, 0, 1});
    return canvas.image();
}

// The JPEG of a picture with an EXIF block whose Orientation tag says `orientation`.
inline std::string jpegWithOrientation(const platform::Image& picture, int orientation) {
    std::string jpeg = picture.jpegData(0.95);
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, static_cast<ExifShort>(orientation));
    exif_entry_unref(entry);
    unsigned char* data = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &data, &size);
    exif_data_unref(exif);
    // An APP1 segment right after the start-of-image marker.
    std::string segment = "\xFF\xE1";
    segment += char(((size + 2) >> 8) & 0xFF);
    segment += char((size + 2) & 0xFF);
    segment.append(reinterpret_cast<const char*>(data), size);
    std::free(data);
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// An album folder under the photo library's root with a manifest (unless it is null) and files
// (name -> bytes). Returns the folder.
inline std::filesystem::path writeAlbum(const std::string& folderName, const platform::Json& manifest,
                                        const std::vector<std::pair<std::string, std::string>>& files) {
    auto folder = platform::PhotoLibrary::rootDirectory() / folderName;
    std::filesystem::create_directories(folder);
    if (!manifest.is_null()) {
        EXPECT_TRUE(
            platform::writeFileAtomically(folder / platform::PhotoLibrary::kManifestName, manifest.dump()));
    }
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(platform::writeFileAtomically(folder / name, bytes));
    return folder;
}

// The saved-photos album "Camera Roll" with `count` photos IMG_0001.JPG ... of distinct sizes
// (photo i is 40 + 10 i wide and 30 + 10 i high) and, when asked, a video after the given photo.
inline std::filesystem::path writeCameraRoll(int count, int videoAfter = -1) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i * 2);
        auto picture = markedPicture(40 + 10 * i, 30 + 10 * i, platform::Color{0.1 * (i % 10), 0.5, 0.7, 1});
        files.emplace_back(name, picture->jpegData(0.95));
        if (i == videoAfter) {
            std::snprintf(name, sizeof name, "IMG_%04d.MP4", i * 2 + 1);
            files.emplace_back(name, "not really a film");
        }
    }
    return writeAlbum("Camera Roll", {{"type", 16}, {"name", "Camera Roll"}, {"order", 0}}, files);
}

} // namespace support
