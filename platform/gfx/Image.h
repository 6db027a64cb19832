#pragma once
// A picture: pixels, the scale they were made for (points = pixels / scale), and for an animated
// picture its frames and how long each shows.
//
// Pixels are stored as cairo keeps them, so a Canvas draws straight into them: one 32-bit word
// per pixel in native byte order, 0xAARRGGBB, with the colour premultiplied by alpha (on a
// little-endian machine the bytes are B, G, R, A). Rows follow each other without padding.
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RegularFile;

namespace detail {
struct JpegBytes;
} // namespace detail

class Image {
    struct Private {};

  public:
    enum class Format { unknown, png, jpeg, gif };

    // A transparent image; nullptr for a negative or too large size.
    static std::shared_ptr<Image> create(int pixelWidth, int pixelHeight, double scale = 1);
    // The same with pixels left as they come: for a decoder that writes every one of them.
    static std::shared_ptr<Image> createUnfilled(int pixelWidth, int pixelHeight, double scale = 1);
    // A size in points filled with one colour.
    static std::shared_ptr<Image> withColor(Color color, Size size, double scale = 1);
    // An animated image made of still frames, each shown for its duration in seconds.
    static std::shared_ptr<Image> animated(std::vector<std::shared_ptr<Image>> frames,
                                           std::vector<double> durations);

    // How a picture is going to be shown: the device pixels of the box it is drawn in, and whether
    // it fills that box (cut to it, or stretched) or fits inside it. Empty: shown at full size.
    struct ShownSize {
        int pixelWidth = 0;
        int pixelHeight = 0;
        bool fill = true;
        bool bounded() const { return pixelWidth > 0 && pixelHeight > 0; }
        bool operator==(const ShownSize&) const = default;
    };
    // The kind and size of a picture, from its header alone.
    struct Header {
        Format format = Format::unknown;
        int pixelWidth = 0;
        int pixelHeight = 0;
    };
    // PNG, JPEG or GIF, told apart by their first bytes; a GIF gives its first frame, still.
    // nullptr for anything else or anything damaged, with the reason in *error when given. Within
    // the limits of PictureLimits: a picture past one is refused.
    static std::shared_ptr<Image> decode(std::string_view bytes, double scale = 1,
                                         std::string* error = nullptr);
    // The same, decoded no larger than it is shown: a picture with more pixels than that comes out
    // reduced, keeping its size in points (its scale grows smaller), and costs at most twice the
    // memory of the picture as shown. JPEG decodes scaled, PNG and GIF reduce a row at a time as
    // they decode; only the pictures PictureLimits::maxWholeDecodePixels and maxCoefficientBytes
    // speak of are refused.
    // The picture's own header goes to *header when given.
    static std::shared_ptr<Image> decode(std::string_view bytes, double scale, const ShownSize& shown,
                                         std::string* error = nullptr,
                                         std::optional<Header>* header = nullptr);
    // The pixels a picture of that size is shown with: reduced, keeping its shape, to fill the box
    // or to fit inside it; never enlarged.
    static Size shownPixelSize(int pixelWidth, int pixelHeight, const ShownSize& shown);
    // The header of a PNG, JPEG or GIF: its kind and a size a picture may have; nullopt otherwise.
    // Reads no pixels.
    static std::optional<Header> readHeader(std::string_view bytes);
    // Reads and decodes a picture file as decode() does its bytes: a JPEG is read a piece at a time
    // as it is decoded, never held whole (a phone's photo is tens of megabytes), the others whole.
    // A file that cannot be read, and a JPEG changed while it is read, give nullptr too; the reason
    // names the file.
    static std::shared_ptr<Image> decodeFile(const std::filesystem::path& path, double scale,
                                             const ShownSize& shown, std::string* error = nullptr);
    // What a decode makes of a file whose coded data is damaged yet still gives a picture (a
    // JPEG's data broken off comes out grey from there): shown as far as it goes, as what a server
    // sends is, or refused, for a copy kept on disk that can be fetched again whole.
    enum class Damage { shown, refused };
    // decodeFile of a file already open (`path` names it in the error), read once: its header is
    // read no more than once and given in *header (the picture's own kind and size) when decoded.
    static std::shared_ptr<Image> decodeOpenFile(const RegularFile& file, const std::filesystem::path& path,
                                                 double scale, const ShownSize& shown, Damage damage,
                                                 std::string* error = nullptr,
                                                 std::optional<Header>* header = nullptr);
    // The same where a name ending in "@2x" or "@3x" gives the scale.
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path, std::string* error = nullptr);
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path, const ShownSize& shown,
                                           std::string* error = nullptr);
    // The header of a picture file (see readHeader): whether it is one the app can show. Reads no
    // further than the header.
    static std::optional<Header> headerOfFile(const std::filesystem::path& path);
    // A picture that ships with the app: resources/images/<name>.png (or .jpg), preferring
    // <name>@2x.png (or @2x.jpg). "name", "name.png" and "name@2x.png" all find it. Shared while
    // anything holds it; nullptr when there is none.
    static std::shared_ptr<Image> named(std::string_view name);
    static Format detectFormat(std::string_view bytes);

    // Empty when the image cannot be encoded (it has no pixels).
    std::string pngData() const;
    // The same picture compressed for speed rather than size (screenshots: a tenth of the time,
    // about half again the bytes).
    std::string fastPngData() const;
    // quality 0...1 (1 is the best); transparent parts come out black.
    std::string jpegData(double quality) const;

    // The picture redrawn (smoothly filtered) to a size in points at a scale; every frame of an
    // animated one. nullptr when the new size has no pixels or is too large.
    std::shared_ptr<Image> resized(Size pointSize, double scale = 1) const;
    // A still picture of the same size in points with `factor` times fewer pixels each way, every
    // pixel the average of a factor x factor block (a partial block at the right and bottom
    // edges counts the pixels it has). Much cheaper than a smooth redraw: the way to show a large
    // picture small. nullptr for a factor below 2 and for an animated picture.
    std::shared_ptr<Image> reducedBy(int factor) const;

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    double scale() const { return m_scale; }
    Size size() const { return {m_width / m_scale, m_height / m_scale}; }

    // The colour of one pixel with alpha undone; clear outside the image.
    Color pixel(int x, int y) const;
    // The pixels in the layout described above; writable for whoever draws into the image.
    const std::uint8_t* data() const { return m_pixels.get(); }
    std::uint8_t* mutableData() { return m_pixels.get(); }
    int stride() const { return m_width * 4; }

    // The frames of an animated image (the image itself shows the first); empty for a still one.
    const std::vector<std::shared_ptr<Image>>& frames() const { return m_frames; }
    const std::vector<double>& frameDurations() const { return m_durations; }
    double duration() const;
    bool isAnimated() const { return !m_frames.empty(); }

    Image(Private, int width, int height, double scale, bool clear = true);

  private:
    // decode(bytes, scale, shown) of bytes in memory, or of a JPEG read from its file; the header
    // found goes to *header when given.
    static std::shared_ptr<Image> decodeShown(const detail::JpegBytes& input, double scale,
                                              const ShownSize& shown, std::string* error,
                                              std::optional<Header>* header = nullptr);
    // A picture decoded for `shown` from one `w` x `h`: redrawn when still more than twice the
    // shown pixels, and given the same size in points as the whole picture.
    static std::shared_ptr<Image> fittedToShown(std::shared_ptr<Image> image, int w, int h,
                                                const ShownSize& shown, double scale);
    int m_width;
    int m_height;
    double m_scale;
    // Plain bytes from the C heap, or a mapping of their own for a picture of megabytes: a picture
    // its decoder fills whole is not cleared first, a clear one of some size comes as the system's
    // zeroed pages instead of being cleared byte by byte, and nothing walks the bytes one by one to
    // make or free them.
    struct FreeBytes {
        FreeBytes() noexcept : mapped(0) {}
        explicit FreeBytes(std::size_t length) noexcept : mapped(length) {}
        std::size_t mapped; // the length to unmap; 0 for bytes of the C heap
        void operator()(std::uint8_t* bytes) const noexcept;
    };
    std::unique_ptr<std::uint8_t[], FreeBytes> m_pixels;
    std::size_t m_pixelBytes = 0;
    std::vector<std::shared_ptr<Image>> m_frames;
    std::vector<double> m_durations;
};

} // namespace platform
