#pragma once
// Reading QR codes and barcodes from grey pictures, with zbar. The camera's metadata output, the
// still-picture QR detector and whatever else needs codes read go through here.
//
// A reader looks for the symbologies it was made with and no others. QR codes come back as the
// bytes they hold (a UTF-8 text stays UTF-8), barcodes as their digits or characters. Each code
// carries the bounds of its corners in the picture's pixels.
//
// One reader is used by one thread at a time; make one per thread.
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image;

// The symbologies by the capture framework's names for them.
namespace MetadataObjectType {
inline constexpr const char* QRCode = "org.iso.QRCode";
inline constexpr const char* EAN13Code = "org.gs1.EAN-13";
inline constexpr const char* EAN8Code = "org.gs1.EAN-8";
inline constexpr const char* Code128Code = "org.iso.Code128";
} // namespace MetadataObjectType

// One byte of brightness per pixel (0 black, 255 white), rows without padding.
struct GreyFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    // The picture's brightness, its transparent parts taken as white.
    static GreyFrame fromImage(const Image& image);
    // A decoded PNG, JPEG or GIF file (its first frame); none when it cannot be read.
    static std::optional<GreyFrame> fromFile(const std::filesystem::path& path, std::string* error = nullptr);
};

struct ReadCode {
    std::string type; // a MetadataObjectType name
    std::string text;
    Rect bounds; // in the picture's pixels
};

class BarcodeReader {
  public:
    // Types not named in MetadataObjectType are ignored.
    explicit BarcodeReader(const std::vector<std::string>& types);
    ~BarcodeReader();
    BarcodeReader(const BarcodeReader&) = delete;
    BarcodeReader& operator=(const BarcodeReader&) = delete;

    // Every code of the wanted symbologies found in the frame, in zbar's order.
    std::vector<ReadCode> read(const GreyFrame& frame);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
