/*
 * Finds QR, EAN-13, EAN-8 and Code 128 symbols in greyscale frames using zbar, whose functions are
 * loaded late through a table. GreyFrame::fromImage turns a 32-bit picture into one brightness
 * byte per pixel. BarcodeReader's constructor configures one zbar scanner for the requested
 * symbologies. read wraps a frame's pixels in a zbar image without copying them, scans it, and
 * maps each symbol back to its capture-framework name and its pixel bounds. When zbar cannot be
 * loaded the scanner stays null and read returns no codes.
 */
#include "platform/services/BarcodeReader.h"

#include "platform/foundation/LateLibrary.h"
#include "platform/gfx/Image.h"

#include <zbar.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace platform {

// zbar's C interface sits in namespace zbar when seen from C++.
using namespace zbar;

namespace {

// zbar, with the cameras, JPEG and X libraries it pulls in, is loaded when the first reader is made.
#define VUVAR_ZBAR_FUNCTIONS(X)                                                                              \
    X(zbar_image_create)                                                                                     \
    X(zbar_image_destroy)                                                                                    \
    X(zbar_image_first_symbol)                                                                               \
    X(zbar_image_scanner_create)                                                                             \
    X(zbar_image_scanner_destroy)                                                                            \
    X(zbar_image_scanner_enable_cache)                                                                       \
    X(zbar_image_scanner_set_config)                                                                         \
    X(zbar_image_set_data)                                                                                   \
    X(zbar_image_set_format)                                                                                 \
    X(zbar_image_set_size)                                                                                   \
    X(zbar_scan_image)                                                                                       \
    X(zbar_symbol_get_data)                                                                                  \
    X(zbar_symbol_get_data_length)                                                                           \
    X(zbar_symbol_get_loc_size)                                                                              \
    X(zbar_symbol_get_loc_x)                                                                                 \
    X(zbar_symbol_get_loc_y)                                                                                 \
    X(zbar_symbol_get_type)                                                                                  \
    X(zbar_symbol_next)

// Its functions sit in namespace zbar when seen from C++.
#define VUVAR_ZBAR_MEMBER(name) decltype(&::zbar::name) name = nullptr;

// nullptr when zbar cannot be loaded: then no code is ever read.
VUVAR_LATE_LIBRARY(Zbar, zbarLibrary, VUVAR_ZBAR_LIBRARY, VUVAR_ZBAR_FUNCTIONS, VUVAR_ZBAR_MEMBER)

struct Symbology {
    const char* type;
    zbar_symbol_type_t zbar;
};

// Both the constructor's enabling and typeName's reverse lookup walk this table, so a symbology
// missing here is neither scanned nor reported.
constexpr Symbology kSymbologies[] = {
    {MetadataObjectType::QRCode, ZBAR_QRCODE},
    {MetadataObjectType::EAN13Code, ZBAR_EAN13},
    {MetadataObjectType::EAN8Code, ZBAR_EAN8},
    {MetadataObjectType::Code128Code, ZBAR_CODE128},
};

// Linear search of kSymbologies that returns nullptr for any zbar type outside the table; read
// uses that to drop the symbol.
const char* typeName(zbar_symbol_type_t type) {
    for (const auto& s : kSymbologies)
        if (s.zbar == type) return s.type;
    return nullptr;
}

// unique_ptr never calls a deleter on null, and scanners and images exist only when the library
// loaded, so zbarLibrary() is usable here.
struct ScannerDeleter {
    void operator()(zbar_image_scanner_t* scanner) const {
        zbarLibrary()->zbar_image_scanner_destroy(scanner);
    }
};
struct ImageDeleter {
    void operator()(zbar_image_t* image) const { zbarLibrary()->zbar_image_destroy(image); }
};

} // namespace

GreyFrame GreyFrame::fromImage(const Image& image) {
    GreyFrame frame;
    frame.width = image.pixelWidth();
    frame.height = image.pixelHeight();
    // The product is taken in size_t so that large pictures do not overflow int; for example, 4000
    // x 3000 gives 12,000,000 bytes.
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    const std::uint8_t* data = image.data();
    const int width = frame.width;
    for (int y = 0; y < frame.height; ++y) {
        // Restricted: the grey bytes could otherwise alias the pixels, which keeps the loop scalar.
        const std::uint32_t* __restrict row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * image.stride());
        std::uint8_t* __restrict out = frame.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Premultiplied colour over white is c + (255 - a); with c <= a the sum never passes
            // 255, so the loop needs no branch (and vectorises).
            out[x] = static_cast<std::uint8_t>((r * 77 + g * 150 + b * 29 + (255 - a) * 256) >> 8);
        }
    }
    return frame;
}

std::optional<GreyFrame> GreyFrame::fromFile(const std::filesystem::path& path, std::string* error) {
    auto image = Image::fromFile(path, error);
    if (!image) return std::nullopt;
    return fromImage(*image);
}

struct BarcodeReader::Impl {
    // zbar is null when the library failed to load; the scanner is then null too, and that null is
    // what the constructor and read test before using the table.
    const Zbar* zbar = zbarLibrary();
    std::unique_ptr<zbar_image_scanner_t, ScannerDeleter> scanner{zbar ? zbar->zbar_image_scanner_create()
                                                                       : nullptr};
};

BarcodeReader::BarcodeReader(const std::vector<std::string>& types) : m_impl(std::make_unique<Impl>()) {
    zbar_image_scanner_t* scanner = m_impl->scanner.get();
    if (!scanner) return;
    const Zbar& z = *m_impl->zbar;
    // ZBAR_NONE with ENABLE set to 0 turns every symbology off first, so only the ones the loop
    // turns on are read.
    z.zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (const auto& s : kSymbologies) {
        // Requested names outside kSymbologies never match and are ignored; duplicate names are
        // harmless because the table is walked once.
        if (std::find(types.begin(), types.end(), s.type) == types.end()) continue;
        z.zbar_image_scanner_set_config(scanner, s.zbar, ZBAR_CFG_ENABLE, 1);
        // The bytes as the code holds them: zbar would otherwise guess a character set.
        if (s.zbar == ZBAR_QRCODE) z.zbar_image_scanner_set_config(scanner, s.zbar, ZBAR_CFG_BINARY, 1);
    }
    // Inter-image result caching is off, so each read reports what is in its own frame regardless
    // of earlier frames.
    z.zbar_image_scanner_enable_cache(scanner, 0);
}

BarcodeReader::~BarcodeReader() = default;

std::vector<ReadCode> BarcodeReader::read(const GreyFrame& frame) {
    std::vector<ReadCode> codes;
    // No scanner, a non-positive size, or fewer pixels than width times height all give an empty
    // result, so zbar never reads past the vector.
    if (!m_impl->scanner || frame.empty() ||
        frame.pixels.size() < static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
        return codes;
    const Zbar& z = *m_impl->zbar;
    std::unique_ptr<zbar_image_t, ImageDeleter> image(z.zbar_image_create());
    // Y800 is zbar's fourcc for 8-bit greyscale, which matches GreyFrame's one byte per pixel.
    z.zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    z.zbar_image_set_size(image.get(), static_cast<unsigned>(frame.width),
                          static_cast<unsigned>(frame.height));
    // zbar reads the frame's own pixels and frees nothing (no cleanup handler).
    z.zbar_image_set_data(image.get(), frame.pixels.data(),
                          static_cast<unsigned long>(frame.width) * static_cast<unsigned long>(frame.height),
                          nullptr);
    // zbar_scan_image returns the number of symbols, or a negative value on error; both zero and
    // an error give no codes.
    if (z.zbar_scan_image(m_impl->scanner.get(), image.get()) <= 0) return codes;
    for (const zbar_symbol_t* symbol = z.zbar_image_first_symbol(image.get()); symbol;
         symbol = z.zbar_symbol_next(symbol)) {
        const char* type = typeName(z.zbar_symbol_get_type(symbol));
        if (!type) continue;
        ReadCode code;
        code.type = type;
        // Assigning with an explicit length keeps binary QR data that contains NUL bytes whole.
        code.text.assign(z.zbar_symbol_get_data(symbol), z.zbar_symbol_get_data_length(symbol));
        const unsigned corners = z.zbar_symbol_get_loc_size(symbol);
        // The bounds are the axis-aligned box around zbar's location points. For example, points
        // (10,20), (50,22) and (48,60) give {10, 20, 40, 40}. A symbol with no points keeps a
        // default Rect.
        if (corners > 0) {
            double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
            for (unsigned i = 0; i < corners; ++i) {
                const double x = z.zbar_symbol_get_loc_x(symbol, i), y = z.zbar_symbol_get_loc_y(symbol, i);
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
            code.bounds = {minX, minY, maxX - minX, maxY - minY};
        }
        codes.push_back(std::move(code));
    }
    return codes;
}

} // namespace platform
