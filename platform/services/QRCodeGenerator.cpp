#include "platform/services/QRCodeGenerator.h"

#include "platform/foundation/LateLibrary.h"
#include "platform/gfx/Image.h"
#include "platform/services/BarcodeReader.h"

#include <qrencode.h>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// libqrencode is loaded when the first code is drawn (only the visitor passes show one).
#define VUVAR_QRENCODE_FUNCTIONS(X)                                                                          \
    X(QRcode_encodeData)                                                                                     \
    X(QRcode_free)

// nullptr when libqrencode cannot be loaded: then no code is drawn.
VUVAR_LATE_LIBRARY(QRencode, qrencodeLibrary, VUVAR_QRENCODE_LIBRARY, VUVAR_QRENCODE_FUNCTIONS,
                   VUVAR_LATE_MEMBER)

struct QRcodeDeleter {
    void operator()(QRcode* code) const { qrencodeLibrary()->QRcode_free(code); }
};

QRecLevel qrLevel(QRCodeGenerator::CorrectionLevel level) {
    switch (level) {
    case QRCodeGenerator::CorrectionLevel::L:
        return QR_ECLEVEL_L;
    case QRCodeGenerator::CorrectionLevel::M:
        return QR_ECLEVEL_M;
    case QRCodeGenerator::CorrectionLevel::Q:
        return QR_ECLEVEL_Q;
    case QRCodeGenerator::CorrectionLevel::H:
        return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}

} // namespace

std::shared_ptr<Image> QRCodeGenerator::outputImage(std::string_view message, CorrectionLevel level) {
    if (message.empty() || message.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    const QRencode* qrencode = qrencodeLibrary();
    if (!qrencode) return nullptr;
    // Binary (8-bit) mode: the bytes go into the code as they are, NUL bytes too.
    std::unique_ptr<QRcode, QRcodeDeleter> code(qrencode->QRcode_encodeData(
        static_cast<int>(message.size()), reinterpret_cast<const unsigned char*>(message.data()), 0,
        qrLevel(level)));
    if (!code || code->width <= 0) return nullptr;
    const int side = code->width;
    auto image = Image::createUnfilled(side, side);
    if (!image) return nullptr;
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image->mutableData() +
                                                     static_cast<std::size_t>(y) * image->stride());
        for (int x = 0; x < side; ++x) {
            // The lowest bit of a module's byte says dark.
            const bool dark = code->data[static_cast<std::size_t>(y) * side + x] & 1;
            row[x] = dark ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    return image;
}

std::vector<std::string> QRCodeDetector::messagesInImage(const Image& image) {
    BarcodeReader reader({MetadataObjectType::QRCode});
    std::vector<std::string> messages;
    for (auto& code : reader.read(GreyFrame::fromImage(image)))
        messages.push_back(std::move(code.text));
    return messages;
}

} // namespace platform
