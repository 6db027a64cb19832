#include "platform/gfx/Image.h"

#include "platform/foundation/AppData.h"
#include "platform/gfx/DecodeAdmission.h"
#include "platform/gfx/ImageCodec.h"

#include <cairo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <new>
#include <numeric>
#include <unordered_map>

namespace platform {

void Image::FreeBytes::operator()(std::uint8_t* bytes) const noexcept {
    if (mapped > 0)
        munmap(bytes, mapped);
    else
        std::free(bytes);
}

namespace {

constexpr double defaultFrameDuration = 0.1;

// The small pictures that ship with the app, kept after their last screen has gone, the most
// recently asked for first: at most kEach bytes of pixels each and kBudget together, so that the
// full-screen ones are never kept and the whole stays far below one screen's frame.
class RecentPictures {
  public:
    static constexpr std::size_t kEach = std::size_t(64) << 10;
    static constexpr std::size_t kBudget = std::size_t(1) << 20;

    // Called with the lock of the named pictures held.
    void keep(const std::shared_ptr<Image>& image) {
        const std::size_t bytes = bytesOf(*image);
        if (bytes > kEach) return;
        if (auto it = m_where.find(image.get()); it != m_where.end()) {
            m_order.splice(m_order.begin(), m_order, it->second);
            return;
        }
        m_order.push_front(image);
        m_where.emplace(image.get(), m_order.begin());
        m_bytes += bytes;
        while (m_bytes > kBudget) {
            m_bytes -= bytesOf(*m_order.back());
            m_where.erase(m_order.back().get());
            m_order.pop_back();
        }
    }

  private:
    static std::size_t bytesOf(const Image& image) {
        return std::size_t(image.pixelWidth()) * std::size_t(image.pixelHeight()) * 4;
    }

    std::list<std::shared_ptr<Image>> m_order;
    std::unordered_map<const Image*, std::list<std::shared_ptr<Image>>::iterator> m_where;
    std::size_t m_bytes = 0;
};

// Points at a scale to whole pixels; -1 when that is no size an image can have.
int toPixels(double points, double scale) {
    double pixels = std::round(points * scale);
    return pixels >= 0 && pixels <= PictureLimits::maxDimension ? int(pixels) : -1;
}

cairo_surface_t* surfaceOf(const Image& image) {
    // cairo only reads a source surface; the const_cast never leads to a write.
    return cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(image.data()), CAIRO_FORMAT_ARGB32,
                                               image.pixelWidth(), image.pixelHeight(), image.stride());
}

std::shared_ptr<Image> redraw(const Image& source, int width, int height, double scale) {
    auto result = Image::create(width, height, scale);
    if (!result || source.pixelWidth() == 0 || source.pixelHeight() == 0) return result;
    cairo_surface_t* target = cairo_image_surface_create_for_data(result->mutableData(), CAIRO_FORMAT_ARGB32,
                                                                  width, height, result->stride());
    cairo_surface_t* src = surfaceOf(source);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, double(width) / source.pixelWidth(), double(height) / source.pixelHeight());
    cairo_set_source_surface(cr, src, 0, 0);
    // GOOD averages every source pixel when shrinking (a photo scaled down does not alias) and
    // PAD keeps the edges from fading into transparency.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(src);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    return result;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

} // namespace

namespace detail {

void premultiply(std::uint8_t* p, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        unsigned a = p[kAlpha];
        if (a == 255) continue;
        for (int c : {kRed, kGreen, kBlue})
            p[c] = static_cast<std::uint8_t>((p[c] * a + 127) / 255);
    }
}

void unpremultiply(std::uint8_t* p, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        unsigned a = p[kAlpha];
        if (a == 255) continue;
        for (int c : {kRed, kGreen, kBlue})
            p[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (p[c] * 255 + a / 2) / a));
    }
}

} // namespace detail

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

} // namespace

namespace detail {

void Unmap::operator()(std::uint8_t* bytes) const noexcept {
    if (bytes && mapped > 0) munmap(bytes, mapped);
}

std::uint8_t* mapHugePages(std::size_t bytes, std::size_t& mapped) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    mapped = (bytes + page - 1) / page * page;
    void* raw = mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const auto aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    if (const std::size_t tail = start + kHugePage - aligned; tail > 0)
        munmap(reinterpret_cast<void*>(aligned + mapped), tail);
    // The part past the last whole huge page stays in ordinary pages: nothing is backed that the
    // picture does not use.
    madvise(reinterpret_cast<void*>(aligned), mapped / kHugePage * kHugePage, MADV_HUGEPAGE);
    // Nor does a child process get it: the ones this process starts (the browser engine's helpers)
    // run another program at once, and a fork would otherwise leave every page of the picture
    // copy-on-write here, so that the next frame drawn into it faults for each of them.
    madvise(reinterpret_cast<void*>(aligned), mapped, MADV_DONTFORK);
    return reinterpret_cast<std::uint8_t*>(aligned);
}

} // namespace detail

Image::Image(Private, int width, int height, double scale, bool clear)
    : m_width(width), m_height(height), m_scale(scale > 0 ? scale : 1) {
    m_pixelBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (m_pixelBytes == 0) return;
    // A picture of megabytes (a full-screen frame, a decoded photo) takes huge pages where the
    // system has them: its first touch would otherwise fault once for every 4 KiB, a thousand times
    // for a full-screen frame, which on a virtual machine costs more than drawing it.
    if (m_pixelBytes >= kHugePage) {
        std::size_t mapped = 0;
        if (std::uint8_t* bytes = detail::mapHugePages(m_pixelBytes, mapped)) {
            m_pixels = std::unique_ptr<std::uint8_t[], FreeBytes>(bytes, FreeBytes{mapped});
            return;
        }
    }
    void* bytes = clear ? std::calloc(m_pixelBytes, 1) : std::malloc(m_pixelBytes);
    if (!bytes) throw std::bad_alloc();
    m_pixels.reset(static_cast<std::uint8_t*>(bytes));
}

namespace {

bool sizeAllowed(int pixelWidth, int pixelHeight) {
    return pixelWidth >= 0 && pixelHeight >= 0 && pixelWidth <= PictureLimits::maxDimension &&
           pixelHeight <= PictureLimits::maxDimension &&
           std::int64_t(pixelWidth) * pixelHeight <= PictureLimits::maxPixels;
}

} // namespace

std::shared_ptr<Image> Image::create(int pixelWidth, int pixelHeight, double scale) {
    if (!sizeAllowed(pixelWidth, pixelHeight)) return nullptr;
    return std::make_shared<Image>(Private{}, pixelWidth, pixelHeight, scale);
}

std::shared_ptr<Image> Image::createUnfilled(int pixelWidth, int pixelHeight, double scale) {
    if (!sizeAllowed(pixelWidth, pixelHeight)) return nullptr;
    return std::make_shared<Image>(Private{}, pixelWidth, pixelHeight, scale, false);
}

std::shared_ptr<Image> Image::withColor(Color color, Size size, double scale) {
    if (!(scale > 0)) scale = 1;
    auto image = create(toPixels(size.width, scale), toPixels(size.height, scale), scale);
    if (!image) return nullptr;
    auto channel = [&](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    double a = std::clamp(color.a, 0.0, 1.0);
    std::uint32_t word =
        channel(a) << 24 | channel(color.r * a) << 16 | channel(color.g * a) << 8 | channel(color.b * a);
    auto* words = reinterpret_cast<std::uint32_t*>(image->mutableData());
    std::fill(words, words + std::size_t(image->pixelWidth()) * std::size_t(image->pixelHeight()), word);
    return image;
}

std::shared_ptr<Image> Image::animated(std::vector<std::shared_ptr<Image>> frames,
                                       std::vector<double> durations) {
    std::erase(frames, nullptr);
    if (frames.empty()) return nullptr;
    const Image& first = *frames.front();
    auto image = std::make_shared<Image>(Private{}, first.m_width, first.m_height, first.m_scale, false);
    if (first.m_pixelBytes > 0) std::memcpy(image->m_pixels.get(), first.m_pixels.get(), first.m_pixelBytes);
    durations.resize(frames.size(), defaultFrameDuration);
    if (frames.size() > 1) {
        image->m_frames = std::move(frames);
        image->m_durations = std::move(durations);
    }
    return image;
}

double Image::duration() const {
    return std::accumulate(m_durations.begin(), m_durations.end(), 0.0);
}

Image::Format Image::detectFormat(std::string_view b) {
    if (b.size() >= 8 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n") return Format::png;
    if (b.size() >= 3 && b.substr(0, 3) == "\xff\xd8\xff") return Format::jpeg;
    if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return Format::gif;
    return Format::unknown;
}

std::shared_ptr<Image> Image::decode(std::string_view bytes, double scale, std::string* error) {
    std::string reason;
    std::shared_ptr<Image> image;
    if (!(scale > 0)) scale = 1;
    switch (detectFormat(bytes)) {
    case Format::png:
        image = detail::decodePng(bytes, scale, reason);
        break;
    case Format::jpeg:
        image = detail::decodeJpeg(bytes, scale, reason);
        break;
    case Format::gif:
        image = detail::decodeGif(bytes, scale, reason);
        break;
    case Format::unknown:
        reason = "not a PNG, JPEG or GIF picture";
        break;
    }
    if (!image && error) *error = reason.empty() ? "cannot decode the picture" : reason;
    return image;
}

Size Image::shownPixelSize(int w, int h, const ShownSize& shown) {
    if (!shown.bounded()) return {double(w), double(h)};
    const double across = double(w) / shown.pixelWidth, down = double(h) / shown.pixelHeight;
    const double reduction = shown.fill ? std::min(across, down) : std::max(across, down);
    if (reduction <= 1) return {double(w), double(h)};
    return {std::max(1.0, std::round(w / reduction)), std::max(1.0, std::round(h / reduction))};
}

namespace {

std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

} // namespace

std::optional<Image::Header> Image::readHeader(std::string_view bytes) {
    Header header;
    header.format = detectFormat(bytes);
    switch (header.format) {
    case Format::png:
        // The signature, then the IHDR chunk: length 13, "IHDR", width, height.
        if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
        if (bigEndian32(bytes, 16) > std::uint32_t(PictureLimits::maxDimension) ||
            bigEndian32(bytes, 20) > std::uint32_t(PictureLimits::maxDimension))
            return std::nullopt;
        header.pixelWidth = int(bigEndian32(bytes, 16));
        header.pixelHeight = int(bigEndian32(bytes, 20));
        break;
    case Format::gif:
        if (bytes.size() < 10) return std::nullopt;
        header.pixelWidth = std::uint8_t(bytes[6]) | std::uint8_t(bytes[7]) << 8;
        header.pixelHeight = std::uint8_t(bytes[8]) | std::uint8_t(bytes[9]) << 8;
        break;
    case Format::jpeg:
        if (!detail::jpegSize(bytes, header.pixelWidth, header.pixelHeight)) return std::nullopt;
        break;
    case Format::unknown:
        return std::nullopt;
    }
    if (!detail::pixelSizeAllowed(header.pixelWidth, header.pixelHeight)) return std::nullopt;
    return header;
}

namespace {

// The header of a picture in memory, or of a JPEG in its file.
std::optional<Image::Header> headerOf(const detail::JpegBytes& input) {
    if (!input.file) return Image::readHeader(input.memory);
    Image::Header header{Image::Format::jpeg, 0, 0};
    if (!detail::jpegSize(input, header.pixelWidth, header.pixelHeight) ||
        !detail::pixelSizeAllowed(header.pixelWidth, header.pixelHeight))
        return std::nullopt;
    return header;
}

} // namespace

std::shared_ptr<Image> Image::decode(std::string_view bytes, double scale, const ShownSize& shown,
                                     std::string* error, std::optional<Header>* header) {
    return decodeShown(bytes, scale, shown, error, header);
}

std::shared_ptr<Image> Image::decodeShown(const detail::JpegBytes& input, double scale,
                                          const ShownSize& shown, std::string* error,
                                          std::optional<Header>* found) {
    if (!(scale > 0)) scale = 1;
    std::string reason;
    if (input.file || detectFormat(input.memory) == Format::jpeg) {
        // Its header tells the decoder the scale it needs: read once.
        int w = 0, h = 0;
        auto image = detail::decodeJpegShown(input, scale, shown, reason, w, h);
        if (!image) {
            if (error) *error = reason.empty() ? "cannot decode the picture" : reason;
            return nullptr;
        }
        if (found) *found = Header{Format::jpeg, w, h};
        return fittedToShown(std::move(image), w, h, shown, scale);
    }
    const std::string_view bytes = input.memory;
    const auto header = shown.bounded() ? readHeader(bytes) : std::nullopt;
    auto foundWhole = [found](const std::shared_ptr<Image>& image, Format format) {
        // Decoded whole: the picture's own size.
        if (found && image) *found = Header{format, image->pixelWidth(), image->pixelHeight()};
        return image;
    };
    if (!header) return foundWhole(decode(bytes, scale, error), detectFormat(bytes));
    if (found) *found = header;
    const int w = header->pixelWidth, h = header->pixelHeight;
    const Size target = shownPixelSize(w, h, shown);
    const double targetPixels = target.width * target.height;
    // Whole is at most twice what is shown: nothing to gain.
    if (double(w) * h <= 2 * targetPixels) return decode(bytes, scale, error);

    std::shared_ptr<Image> image;
    const int factor = int(std::min(w / target.width, h / target.height));
    const bool wholeAllowed = std::int64_t(w) * h <= PictureLimits::maxWholeDecodePixels;
    if (header->format == Format::gif) {
        // Reduced as its rows come: at least halved when too large to decode whole.
        image = detail::decodeGif(bytes, scale, reason, wholeAllowed ? factor : std::max(factor, 2));
    } else if (header->format == Format::png && (factor >= 2 || !wholeAllowed)) {
        // Too large to decode whole and less than twice what is shown: halved, a little below it.
        image = detail::decodePngReduced(bytes, scale, std::max(factor, 2), reason);
        // An interlaced one is refused by the row reader; a small one may still be decoded whole.
        if (!image && wholeAllowed) image = decode(bytes, scale, &reason);
    } else if (wholeAllowed) {
        image = decode(bytes, scale, &reason);
    } else {
        reason = "picture too large to show: " + std::to_string(w) + " x " + std::to_string(h);
    }
    if (!image) {
        if (found) found->reset();
        if (error) *error = reason.empty() ? "cannot decode the picture" : reason;
        return nullptr;
    }
    return fittedToShown(std::move(image), w, h, shown, scale);
}

std::shared_ptr<Image> Image::fittedToShown(std::shared_ptr<Image> image, int w, int h,
                                            const ShownSize& shown, double scale) {
    const Size target = shownPixelSize(w, h, shown);
    if (double(image->pixelWidth()) * image->pixelHeight() > 2 * target.width * target.height) {
        // Still more than twice the shown picture (libjpeg's scales step by eighths, a block
        // reduction by whole factors): redrawn at the shown size.
        if (auto smaller = image->resized(target, 1)) image = std::move(smaller);
    }
    // The same size in points as the whole picture.
    const double reducedScale = scale * image->pixelWidth() / w;
    image->m_scale = reducedScale;
    for (auto& frame : image->m_frames)
        frame->m_scale = reducedScale;
    return image;
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path, std::string* error) {
    return fromFile(path, ShownSize{}, error);
}

namespace {

// The first bytes of a picture file: enough to tell its kind, and a PNG's or GIF's size.
constexpr std::size_t kHeadBytes = 32;

std::string headOf(const RegularFile& file) {
    std::string head(kHeadBytes, '\0');
    const std::int64_t n = file.readAt(0, head.data(), head.size());
    head.resize(std::size_t(std::max<std::int64_t>(n, 0)));
    return head;
}

} // namespace

std::shared_ptr<Image> Image::decodeFile(const std::filesystem::path& path, double scale,
                                         const ShownSize& shown, std::string* error) {
    const RegularFile file(path, PictureLimits::maxFileBytes);
    return decodeOpenFile(file, path, scale, shown, Damage::shown, error);
}

std::shared_ptr<Image> Image::decodeOpenFile(const RegularFile& file, const std::filesystem::path& path,
                                             double scale, const ShownSize& shown, Damage damage,
                                             std::string* error, std::optional<Header>* header) {
    if (!file.isOpen()) {
        if (error) *error = "cannot read " + path.string() + " (" + file.problem() + ")";
        return nullptr;
    }
    std::string reason;
    std::shared_ptr<Image> image;
    if (detectFormat(headOf(file)) == Format::jpeg) {
        detail::JpegBytes input(file);
        input.damageRefused = damage == Damage::refused;
        image = decodeShown(input, scale, shown, &reason, header);
    } else {
        // The others are decoded from memory, read from the file already open: bytes the decode
        // admission lets in first.
        const auto claim = DecodeAdmission::shared().admit(std::int64_t(file.size()));
        std::string bytes(file.size(), '\0');
        if (file.readAt(0, bytes.data(), bytes.size()) != std::int64_t(bytes.size())) {
            if (error) *error = "cannot read " + path.string();
            return nullptr;
        }
        image = decodeShown(std::string_view(bytes), scale, shown, &reason, header);
    }
    if (!image && error) *error = path.string() + ": " + reason;
    return image;
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path, const ShownSize& shown,
                                       std::string* error) {
    std::string stem = path.stem().string();
    double scale = endsWith(stem, "@3x") ? 3 : endsWith(stem, "@2x") ? 2 : 1;
    return decodeFile(path, scale, shown, error);
}

std::optional<Image::Header> Image::headerOfFile(const std::filesystem::path& path) {
    const RegularFile file(path, PictureLimits::maxFileBytes);
    if (!file.isOpen()) return std::nullopt;
    const std::string head = headOf(file);
    if (detectFormat(head) == Format::jpeg) return headerOf(detail::JpegBytes(file));
    return readHeader(head);
}

std::shared_ptr<Image> Image::named(std::string_view name) {
    std::string base(name);
    if (endsWith(base, ".png") || endsWith(base, ".jpg")) base.resize(base.size() - 4);
    if (endsWith(base, "@2x") || endsWith(base, "@3x")) base.resize(base.size() - 3);
    if (base.empty() || base.find('/') != std::string::npos) return nullptr;

    const std::filesystem::path dir = resourcesDir() / "images";
    // Shared while something shows the picture: a launch picture or a guide page (megabytes
    // each, decoded) is let go once its screen has gone, and read again if it is ever needed.
    // The small ones (icons, arrows, the scanner's corners) are also kept once read, the most
    // recently asked for first, within a small budget: a screen opened again (a list's detail
    // page, the scanner) shows them without reading and decoding them again.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::weak_ptr<Image>> cache;
    static RecentPictures& recent = *new RecentPictures(); // never destroyed: named at any exit
    const std::string key = (dir / base).string();
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) {
            if (auto held = it->second.lock()) {
                recent.keep(held);
                return held;
            }
        }
    }
    std::shared_ptr<Image> image;
    // The full-screen pictures the app starts with are JPEGs: they decode many times faster.
    for (const char* suffix : {"@2x.png", "@2x.jpg", ".png", ".jpg", "@3x.png", "@3x.jpg"}) {
        std::error_code ec;
        std::filesystem::path file = dir / (base + suffix);
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        if ((image = fromFile(file))) break;
    }
    if (!image) return nullptr;
    std::lock_guard lock(mutex);
    auto& entry = cache[key];
    // Another thread may have read it meanwhile: everyone shares the first one kept.
    if (auto held = entry.lock()) return held;
    entry = image;
    recent.keep(image);
    return image;
}

std::string Image::pngData() const {
    if (m_pixelBytes == 0) return {};
    return detail::encodePng(*this);
}

std::string Image::fastPngData() const {
    if (m_pixelBytes == 0) return {};
    return detail::encodeFastPng(*this);
}

std::string Image::jpegData(double quality) const {
    if (m_pixelBytes == 0) return {};
    int q = static_cast<int>(std::lround(std::clamp(std::isnan(quality) ? 1.0 : quality, 0.0, 1.0) * 100));
    return detail::encodeJpeg(*this, std::max(q, 1));
}

namespace {

// Sums the two channels of a pixel that sit in bits 0-7 and 16-23, each in its 16-bit half.
inline void addPixel(std::uint32_t p, std::uint32_t& redBlue, std::uint32_t& alphaGreen) {
    redBlue += p & 0x00ff00ffu;
    alphaGreen += (p >> 8) & 0x00ff00ffu;
}

// Adds one input row to the column sums of its output row. The factor is known at compile time
// for the usual ones, so the block loop unrolls; the last, partial block takes what is left.
template <int F>
void addRow(const std::uint32_t* row, int width, int outWidth, int factor, std::uint32_t* redBlue,
            std::uint32_t* alphaGreen) {
    const int f = F > 0 ? F : factor;
    const int whole = width / f;
    for (int ox = 0; ox < whole; ++ox) {
        std::uint32_t rb = 0, ag = 0;
        const std::uint32_t* block = row + std::size_t(ox) * std::size_t(f);
        for (int i = 0; i < f; ++i)
            addPixel(block[i], rb, ag);
        redBlue[ox] += rb;
        alphaGreen[ox] += ag;
    }
    if (whole < outWidth) {
        std::uint32_t rb = 0, ag = 0;
        for (int x = whole * f; x < width; ++x)
            addPixel(row[x], rb, ag);
        redBlue[whole] += rb;
        alphaGreen[whole] += ag;
    }
}

} // namespace

std::shared_ptr<Image> Image::reducedBy(int factor) const {
    if (isAnimated() || factor < 2) return nullptr;
    // Two channels are summed in the two 16-bit halves of one word, which holds a block of up to
    // 16 x 16 pixels; a larger factor is reached in steps.
    constexpr int kMaxStep = 16;
    if (factor > kMaxStep) {
        auto step = reducedBy(kMaxStep);
        return step ? step->reducedBy((factor + kMaxStep - 1) / kMaxStep) : nullptr;
    }
    const int width = (m_width + factor - 1) / factor, height = (m_height + factor - 1) / factor;
    auto result = create(width, height, m_scale / factor);
    if (!result) return nullptr;
    const auto* src = reinterpret_cast<const std::uint32_t*>(m_pixels.get());
    auto* dst = reinterpret_cast<std::uint32_t*>(result->mutableData());
    auto addRowOf = factor == 2 ? addRow<2> : factor == 4 ? addRow<4> : factor == 8 ? addRow<8> : addRow<0>;
    std::vector<std::uint32_t> redBlue(static_cast<std::size_t>(width)),
        alphaGreen(static_cast<std::size_t>(width));
    for (int oy = 0; oy < height; ++oy) {
        std::fill(redBlue.begin(), redBlue.end(), 0);
        std::fill(alphaGreen.begin(), alphaGreen.end(), 0);
        const int y0 = oy * factor, y1 = std::min(m_height, y0 + factor);
        for (int y = y0; y < y1; ++y)
            addRowOf(src + std::size_t(y) * std::size_t(m_width), m_width, width, factor, redBlue.data(),
                     alphaGreen.data());
        const std::uint32_t rows = std::uint32_t(y1 - y0);
        std::uint32_t* out = dst + std::size_t(oy) * std::size_t(width);
        for (int ox = 0; ox < width; ++ox) {
            const std::uint32_t n = rows * std::uint32_t(std::min(m_width, (ox + 1) * factor) - ox * factor);
            const std::uint32_t rb = redBlue[std::size_t(ox)], ag = alphaGreen[std::size_t(ox)];
            auto average = [n](std::uint32_t sum) { return (sum + n / 2) / n; };
            out[ox] = average(ag >> 16) << 24 | average(rb >> 16) << 16 | average(ag & 0xffff) << 8 |
                      average(rb & 0xffff);
        }
    }
    return result;
}

std::shared_ptr<Image> Image::resized(Size pointSize, double scale) const {
    if (!(scale > 0)) scale = 1;
    int w = toPixels(pointSize.width, scale), h = toPixels(pointSize.height, scale);
    if (!detail::pixelSizeAllowed(w, h)) return nullptr;
    if (m_frames.empty()) return redraw(*this, w, h, scale);
    std::vector<std::shared_ptr<Image>> frames;
    for (const auto& frame : m_frames) {
        frames.push_back(redraw(*frame, w, h, scale));
        if (!frames.back()) return nullptr;
    }
    return animated(std::move(frames), m_durations);
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::clear();
    const std::uint8_t* p = m_pixels.get() + (std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 4;
    double a = p[detail::kAlpha] / 255.0;
    if (a == 0) return Color::clear();
    auto channel = [&](int c) { return std::min(1.0, p[c] / 255.0 / a); };
    return {channel(detail::kRed), channel(detail::kGreen), channel(detail::kBlue), a};
}

} // namespace platform
