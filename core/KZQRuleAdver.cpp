// The start-advert picture cache: one picture, downloaded after sign-in and kept as a PNG file so
// that the next launch's splash never waits for the network.
#include "core/KZQRule.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PictureLimits.h"
#include "platform/services/PictureCache.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace vuvar {

namespace {
const char* const kAdverStart = "KZQ_adverStart";
const char* const kAdverTime = "KZQ_adverTime";

std::string withoutQuery(const std::string& url) {
    return url.substr(0, url.find('?'));
}

// Records the address whose picture the splash shows. The picture of the address recorded before
// is then no longer shown by anything: its file goes, so a new advert (or a new port of a local
// server, which changes every address) leaves no file behind.
void recordAdverStart(const std::string& base) {
    const OptString previous = KZQRule::adverStartUrl();
    KZQRule::setAdverStartUrl(base);
    if (!previous || previous->empty() || *previous == base) return;
    const std::string previousName = KZQRule::adverImageName(*previous);
    if (previousName == KZQRule::adverImageName(base)) return;
    std::error_code ec;
    std::filesystem::remove(KZQRule::adverImagePathWithImageHash(previousName), ec);
    if (ec) platform::debugLog("KZQRule: cannot remove the previous advert picture: " + ec.message());
}
// Whether a picture with this header is one the splash can show as it is: its header readable and
// its pixels no more than twice what fills the screen. A larger one (kept by an older build, or put there)
// would cost a launch its decoding; it is fetched again instead and kept at the size it is shown.
bool showableAdver(const std::optional<platform::Image::Header>& header) {
    if (!header) return false;
    const platform::Size shown = platform::Image::shownPixelSize(header->pixelWidth, header->pixelHeight,
                                                                 platform::PictureCache::screenSize());
    return double(header->pixelWidth) * header->pixelHeight <= 2 * shown.width * shown.height;
}
bool showableAdverFile(const std::filesystem::path& path) {
    return showableAdver(platform::Image::headerOfFile(path));
}
// The picture as the splash shows it: stretched over the whole screen. One larger than the screen
// is kept at the screen's pixels, so a launch decodes no more than it shows and draws it unscaled.
std::shared_ptr<platform::Image> asShownBySplash(const std::shared_ptr<platform::Image>& image) {
    const auto screen = platform::PictureCache::screenSize();
    const int width = std::min(image->pixelWidth(), screen.pixelWidth);
    const int height = std::min(image->pixelHeight(), screen.pixelHeight);
    if (image->isAnimated() || (width == image->pixelWidth() && height == image->pixelHeight())) return image;
    auto resized = image->resized({double(width), double(height)}, 1);
    return resized ? resized : image;
}
} // namespace

OptString KZQRule::adverStartUrl() {
    return platform::UserDefaults::standard().stringForKey(kAdverStart);
}
void KZQRule::setAdverStartUrl(const OptString& v) {
    platform::UserDefaults::standard().setString(kAdverStart, v);
}
OptString KZQRule::adverTime() {
    return platform::UserDefaults::standard().stringForKey(kAdverTime);
}
void KZQRule::setAdverTime(const OptString& v) {
    if (v) platform::UserDefaults::standard().setString(kAdverTime, v);
}

std::filesystem::path KZQRule::componentPath() {
    return platform::appDataDir() / "Documents" / "AdverImages";
}

std::filesystem::path KZQRule::adverImagePathWithImageHash(const std::string& name) {
    return componentPath() / (name + ".png");
}

std::string KZQRule::adverImageName(const std::string& addressWithoutQuery) {
    return platform::md5Hex(addressWithoutQuery);
}

void KZQRule::saveAdverImageWithAdverImageUrl(const OptString& url) {
    if (!url || url->empty()) return;
    const std::string base = withoutQuery(*url);
    const std::string name = adverImageName(base);
    const auto path = adverImagePathWithImageHash(name);
    std::error_code ec;
    // Already taken care of, unless its file has gone or cannot be read: then fetch it again.
    if (adverStartUrl() == base && showableAdverFile(path)) return;
    std::filesystem::create_directories(componentPath(), ec);
    if (showableAdverFile(path)) {
        recordAdverStart(base);
        return;
    }
    // The download starts from a background queue; the platform's picture cache fetches the full
    // address (memory and disk cache, its own timeout) and hands the picture back on the main
    // thread. A picture of the screen's size takes a while to compress: the file is made and
    // written on a background queue, and then the address recorded on the main thread.
    const std::string full = *url;
    platform::DispatchQueue::global().async([full, base, path] {
        platform::PictureCache::shared().loadImage(
            full, [base, path](const std::shared_ptr<platform::Image>& image, const std::string& error) {
                if (!image) {
                    platform::debugLog("KZQRule: no start-advert picture: " + error);
                    return;
                }
                platform::DispatchQueue::global().async([image, base, path] {
                    // Compressed for speed: it is read once a launch, and a picture of the screen's
                    // size takes a third of a second at the usual level.
                    const std::string png = asShownBySplash(image)->fastPngData();
                    if (png.empty() || !platform::writeFileAtomically(path, png)) return;
                    platform::DispatchQueue::main().async([base] { recordAdverStart(base); });
                });
            });
    });
}

std::shared_ptr<platform::Image> KZQRule::adverImage() const {
    auto stored = adverStartUrl();
    if (!stored || stored->empty()) return nullptr;
    const auto path = adverImagePathWithImageHash(adverImageName(*stored));
    // Read once: its header says whether to decode it at all.
    const auto bytes = platform::readFile(path, platform::PictureLimits::maxFileBytes);
    if (!bytes || !showableAdver(platform::Image::readHeader(*bytes))) return nullptr;
    return platform::Image::decode(*bytes, 1, platform::PictureCache::screenSize());
}

} // namespace vuvar
