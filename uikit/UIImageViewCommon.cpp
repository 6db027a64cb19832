#include "uikit/UIImageViewCommon.h"

#include "platform/foundation/Lifetime.h"
#include "platform/services/PictureCache.h"
#include "platform/ui/Device.h"
#include "uikit/UIImageCommon.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <unordered_map>

namespace vuvar {

using platform::ImageView;
using platform::PictureCache;

namespace {

// The load each image view waits for now: a picture of an earlier load that arrives late must
// not replace the later one's. Keyed by address, checked against the weak pointer, so a new view
// at a freed view's address is never mistaken for it.
struct Waiting {
    std::weak_ptr<platform::View> view;
    std::uint64_t ticket = 0;
};

std::unordered_map<const ImageView*, Waiting>& waiting() {
    static std::unordered_map<const ImageView*, Waiting> map;
    return map;
}

std::uint64_t takeTicket(ImageView& imageView) {
    static std::uint64_t next = 0;
    auto& map = waiting();
    std::erase_if(map, [](const auto& entry) { return entry.second.view.expired(); });
    const std::uint64_t ticket = ++next;
    map[&imageView] = {imageView.weak_from_this(), ticket};
    return ticket;
}

// True (once) when this load is still the one the image view waits for.
bool stillWanted(const ImageView* imageView, std::uint64_t ticket) {
    auto& map = waiting();
    auto it = map.find(imageView);
    if (it == map.end() || it->second.ticket != ticket || it->second.view.expired()) return false;
    map.erase(it);
    return true;
}

ImageCacheType cacheTypeBeforeLoading(const std::string& url) {
    auto& cache = PictureCache::shared();
    if (cache.cachedImage(url)) return ImageCacheType::memory;
    std::error_code ec;
    if (std::filesystem::is_regular_file(cache.diskCachePath(url), ec)) return ImageCacheType::disk;
    return ImageCacheType::none;
}

// How the image view shows a picture: at its own size (a picture loaded into a view without one
// waits for it, see load).
platform::Image::ShownSize shownIn(const ImageView& imageView) {
    const platform::Size size = imageView.bounds().size();
    const double scale = platform::Screen::main().scale();
    return {int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale)),
            imageView.contentMode() != platform::ContentMode::scaleAspectFit};
}

// Shows the picture at once when memory holds it, else the placeholder and then the picture once it
// arrives (then runs `arrived` on the image view).
void load(ImageView& imageView, const std::string& url, const UIImageViewCommon::ImagePtr& placeholder,
          UIImageViewCommon::Completion complete, std::function<void(ImageView&)> arrived = {}) {
    const std::uint64_t ticket = takeTicket(imageView);
    auto& cache = PictureCache::shared();
    // A view made without a frame and filled before its first layout would have its picture decoded
    // for the whole screen: the load waits for the layout that gives the view its size, showing
    // meanwhile what memory keeps of the picture, or the placeholder.
    if (!url.empty() && imageView.bounds().isEmpty()) {
        const auto kept = cache.cachedImage(url);
        imageView.setImage(kept ? kept : placeholder);
        if (kept && arrived) arrived(imageView);
        imageView.whenLaidOut([url, placeholder, complete = std::move(complete),
                               arrived = std::move(arrived)](ImageView& view) mutable {
            load(view, url, placeholder, std::move(complete), std::move(arrived));
        });
        return;
    }
    imageView.whenLaidOut(nullptr); // a load still waiting for the layout loses to this one
    const platform::Image::ShownSize shown = shownIn(imageView);
    // A list made again (a refresh, a reused row) shows its pictures in the frame its rows are made
    // in: a picture kept in memory never passes through the placeholder for a turn of the loop.
    if (!url.empty()) {
        if (auto image = cache.cachedImage(url, shown)) {
            stillWanted(&imageView, ticket); // this load is over: one still under way loses to it
            imageView.setImage(image);
            if (arrived) arrived(imageView);
            if (complete) complete(image, {}, ImageCacheType::memory, url);
            return;
        }
    }
    // Kept only smaller than this view shows it: it stands in for the placeholder until the picture
    // decoded for the view's size arrives.
    const auto kept = url.empty() ? nullptr : cache.cachedImage(url);
    imageView.setImage(kept ? kept : placeholder);
    if (kept && arrived) arrived(imageView);
    const ImageCacheType cacheType = url.empty() ? ImageCacheType::none : cacheTypeBeforeLoading(url);
    auto weak = platform::weakFrom<ImageView>(&imageView);
    const ImageView* key = &imageView;
    cache.loadImage(
        url, shown,
        [weak, key, ticket, cacheType, url, complete = std::move(complete),
         arrived = std::move(arrived)](std::shared_ptr<platform::Image> image, const std::string& error) {
            auto view = weak.lock();
            if (view && stillWanted(key, ticket) && image) {
                view->setImage(image);
                if (arrived) arrived(*view);
            }
            if (complete) complete(image, error, image ? cacheType : ImageCacheType::none, url);
        });
}

} // namespace

void UIImageViewCommon::loadImageWithUrl(ImageView& imageView, const std::string& url) {
    load(imageView, url, UIImageCommon::imageForPlaceholder(), nullptr);
}

void UIImageViewCommon::loadImageRectangleWithUrl(ImageView& imageView, const std::string& url) {
    load(imageView, url, UIImageCommon::imageForPlaceholderRectangle(), nullptr);
}

void UIImageViewCommon::loadHeadImageWithUrl(ImageView& imageView, const std::string& url) {
    load(imageView, url, UIImageCommon::imageForDefaultHead(), nullptr);
}

void UIImageViewCommon::loadHeadSquareImageWithUrl(ImageView& imageView, const std::string& url) {
    load(imageView, url, UIImageCommon::imageForDefaultHeadSquare(), nullptr);
}

void UIImageViewCommon::loadImageRectangleSmallPlaceHolderWithUrl(ImageView& imageView,
                                                                  const std::string& url) {
    imageView.setContentMode(platform::ContentMode::center);
    imageView.setBackgroundColor(platform::Color::fromRGB255(237, 237, 237));
    load(imageView, url, UIImageCommon::imageForPlaceholderSmallTransparent(), nullptr,
         [](ImageView& view) { view.setContentMode(platform::ContentMode::scaleAspectFill); });
}

void UIImageViewCommon::loadImageWithUrl(ImageView& imageView, const std::string& url,
                                         const ImagePtr& placeholderImage) {
    load(imageView, url, placeholderImage, nullptr);
}

void UIImageViewCommon::loadImageWithUrl(ImageView& imageView, const std::string& url,
                                         const ImagePtr& placeholderImage, Completion complete) {
    load(imageView, url, placeholderImage, std::move(complete));
}

void UIImageViewCommon::doContentModeToAspectFill(ImageView& imageView) {
    imageView.setContentMode(platform::ContentMode::scaleAspectFill);
    imageView.setClipsToBounds(true);
}

void UIImageViewCommon::doCircleFrame(ImageView& imageView) {
    imageView.layer().setMasksToBounds(true);
    imageView.layer().setCornerRadius(imageView.frame().width / 2);
}

void UIImageViewCommon::doBorderWidth(ImageView& imageView, double width,
                                      std::optional<platform::Color> color, double cornerRadius) {
    imageView.layer().setMasksToBounds(true);
    imageView.layer().setCornerRadius(cornerRadius);
    imageView.layer().setBorderWidth(width);
    imageView.layer().setBorderColor(color.value_or(platform::Color::clear()));
}

} // namespace vuvar
