#pragma once
// Which way up a photo's pixels are meant to be seen, as a camera records it in the JPEG's EXIF
// data (the "Orientation" tag, 1 to 8), and turning pixels upright.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Image;

enum class ImageOrientation {
    up = 1,            // as stored
    upMirrored = 2,    // flipped left to right
    down = 3,          // turned half a turn
    downMirrored = 4,  // flipped top to bottom
    leftMirrored = 5,  // flipped along the main diagonal
    right = 6,         // to be turned a quarter turn clockwise
    rightMirrored = 7, // flipped along the other diagonal
    left = 8,          // to be turned a quarter turn anticlockwise
};

// The orientation the file's EXIF data gives; `up` for files without one (PNG, no EXIF, a damaged
// or out-of-range tag).
ImageOrientation exifOrientation(std::string_view fileBytes);
// The first bytes of a picture file, as many as exifOrientation reads of it: a JPEG's segments up to
// the end of its EXIF data (never its pixels), of anything else a few; nullopt when the file
// cannot be read.
std::optional<std::string> readOrientationBytes(const std::filesystem::path& path);
// The picture as it is meant to be seen: a new image for any orientation but `up`, the same
// image for `up`.
std::shared_ptr<Image> orientedUpright(const std::shared_ptr<Image>& image, ImageOrientation orientation);

} // namespace platform
