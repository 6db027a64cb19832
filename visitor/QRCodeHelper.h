#pragma once
// Sharp black-and-white QR code pictures of a text at a requested size, for the visitor pass card
// and sheet. The text's UTF-8 bytes go into a code at error-correction level M, one pixel per
// module and no quiet zone; the picture is that scaled up without smoothing, so every module is a
// sharp square. Keeps no state; runs on the caller's thread.
//
// No picture comes back for an empty text, a text too long for a code, or a size of 0 or less (or
// one that is no number): callers keep what they show in its place.
#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace vuvar {

class QRCodeHelper {
  public:
    using ImagePtr = std::shared_ptr<platform::Image>;

    static QRCodeHelper& instanceSingleton();

    // loadQRForString, then loadQRCodeImageFormCIImage: about size x size pixels.
    ImagePtr loadQRCodeImageFormQRString(const std::string& text, double size) const;
    // The same with the logo drawn in its centre; none when the logo is as wide or as high as the
    // code.
    ImagePtr loadQRCodeImageFormQRString(const std::string& text, double size, const ImagePtr& logo,
                                         double logoSize) const;
    // The generator's output: one pixel per module.
    ImagePtr loadQRForString(const std::string& text) const;
    // The image scaled by the smaller of size / width and size / height, each pixel taking the
    // colour of the image pixel it falls in; the picture's sides are the scaled sides truncated.
    ImagePtr loadQRCodeImageFormCIImage(const ImagePtr& image, double size) const;
    // The picture with the logo in the square of side logoSize at its centre.
    ImagePtr loadQRImage(const ImagePtr& image, const ImagePtr& logo, double logoSize) const;

  private:
    QRCodeHelper() = default;
};

} // namespace vuvar
