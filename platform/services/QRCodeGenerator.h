#pragma once
// The QR code generator filter: a text's bytes as a QR code (libqrencode), one pixel per module,
// black modules on white, no quiet zone around them; and the QR detector for still pictures.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Image;

class QRCodeGenerator {
  public:
    // Error-correction levels by their letters.
    enum class CorrectionLevel { L, M, Q, H };

    // The smallest code that holds the bytes at the level, as a picture of scale 1 whose side is
    // the number of modules. nullptr for empty bytes and for more than a code can hold.
    static std::shared_ptr<Image> outputImage(std::string_view message, CorrectionLevel level);
};

// Finds the QR codes in a picture; their texts, the first found first. Runs on the caller's thread.
class QRCodeDetector {
  public:
    static std::vector<std::string> messagesInImage(const Image& image);
};

} // namespace platform
