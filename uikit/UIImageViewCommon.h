#pragma once
// Web pictures with placeholders, and the usual image-view looks. A picture the picture cache keeps
// in memory (large enough for the view) shows at once, within the call; any other load shows the
// placeholder at once and the picture when it arrives. A later load on the same image view wins
// over one still under way. An empty address loads nothing: the placeholder stays.
#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vuvar {

// Where the picture of a load came from.
enum class ImageCacheType { none, disk, memory };

class UIImageViewCommon {
  public:
    using ImagePtr = std::shared_ptr<platform::Image>;
    // The picture (null on failure), the error (empty on success), where it came from, the address.
    using Completion = std::function<void(ImagePtr image, const std::string& error, ImageCacheType cacheType,
                                          const std::string& imageURL)>;

    static void loadImageWithUrl(platform::ImageView& imageView,
                                 const std::string& url); // square placeholder
    static void loadImageRectangleWithUrl(platform::ImageView& imageView,
                                          const std::string& url); // rectangle placeholder
    static void loadHeadImageWithUrl(platform::ImageView& imageView,
                                     const std::string& url); // default avatar
    static void loadHeadSquareImageWithUrl(platform::ImageView& imageView,
                                           const std::string& url); // square avatar
    // The small transparent placeholder, centred at its own size on #EDEDED; the arrived picture
    // fills the view (aspect fill), the ground colour stays.
    static void loadImageRectangleSmallPlaceHolderWithUrl(platform::ImageView& imageView,
                                                          const std::string& url);
    static void loadImageWithUrl(platform::ImageView& imageView, const std::string& url,
                                 const ImagePtr& placeholderImage);
    // The completion runs on the main loop once the load is over (within the call for a picture
    // kept in memory; also for an empty address, with an error), whether or not a later load took
    // the image view meanwhile.
    static void loadImageWithUrl(platform::ImageView& imageView, const std::string& url,
                                 const ImagePtr& placeholderImage, Completion complete);

    // Aspect fill, clipped.
    static void doContentModeToAspectFill(platform::ImageView& imageView);
    // A circle: clipped, corner radius half the frame's width.
    static void doCircleFrame(platform::ImageView& imageView);
    // Clipped; corner radius, border width and colour (clear when none).
    static void doBorderWidth(platform::ImageView& imageView, double width,
                              std::optional<platform::Color> color, double cornerRadius);
};

} // namespace vuvar
