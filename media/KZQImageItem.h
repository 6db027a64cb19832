#pragma once
// One page of the image browser: a zooming scroll view (1 to 3) showing one picture fitted to the
// page. On the browser's first appearance the page plays the opening animation (the picture grows
// out of its thumbnail on screen, or fades in). When only a thumbnail or placeholder is at hand
// it shows that, then loads the full picture with a progress ring and fits it when it arrives.
// A single tap asks the browser to close, a double tap zooms in or out around the tapped point,
// and in the modal styles a long press offers to save the picture to the photo album.
//
// Pages are reused for other pictures as the user swipes: a full picture that arrives belongs to
// the model it was loaded for, and changes the page only while the page still shows that model.
// Main thread only.
#include "media/KZQBrowserModel.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/CircularProgressView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <cstdint>
#include <memory>

namespace vuvar {

class KZQImageItemDelegate {
  public:
    virtual ~KZQImageItemDelegate() = default;
    // A single tap on the page.
    virtual void didSelectedImageItemToHide() = 0;
};

class KZQImageItem : public platform::ScrollView,
                     public platform::ScrollViewDelegate,
                     public platform::ActionSheetDelegate {
  public:
    static constexpr double kMinimumZoom = 1;
    static constexpr double kMaximumZoom = 3;
    static constexpr double kRingSide = 100;
    static constexpr platform::Duration kGrowDuration{0.28};
    static constexpr platform::Duration kFadeDuration{0.56};
    static constexpr platform::Duration kDownloadDelay{0.5};
    static constexpr platform::Duration kSaveTipDelay{0.5};
    static constexpr platform::Duration kLongPressDuration{1};
    static constexpr const char* kSaveTitle = "保存图片";
    static constexpr const char* kSavedText = "保存图片成功";
    static constexpr const char* kSaveFailedText = "保存图片失败";

    static std::shared_ptr<KZQImageItem> create(const platform::Rect& frame);
    KZQImageItem(platform::CreateKey, const platform::Rect& frame);

    double frameWidth() const { return m_frameWidth; }
    double frameHeight() const { return m_frameHeight; }
    const std::shared_ptr<platform::CircularProgressView>& progressView() const { return m_progressView; }
    std::shared_ptr<KZQImageItemDelegate> itemDelegate() const { return m_itemDelegate.lock(); }
    void setItemDelegate(std::weak_ptr<KZQImageItemDelegate> delegate) {
        m_itemDelegate = std::move(delegate);
    }
    std::uint64_t style() const { return m_style; }
    // Gives the page its gestures the first time.
    void setStyle(std::uint64_t style);
    const std::shared_ptr<KZQBrowserModel>& imageModel() const { return m_imageModel; }
    // Keeps the model, zooms back to 1 and shows it (loadHdImage with the first-show flag).
    void setImageModel(std::shared_ptr<KZQBrowserModel> model);
    const std::shared_ptr<platform::ImageView>& imageView();
    bool isFirstShow() const { return m_firstShow; }
    void setFirstShow(bool firstShow) { m_firstShow = firstShow; }

    // ---- the steps ----
    void loadHdImage(bool firstShow);
    void downloadImageWithDestinationRect(const platform::Rect& rect);
    void animatedForScale(const platform::Rect& from, const platform::Rect& to);
    void animatedForAppear(const platform::Rect& rect);
    // A picture of that size scaled to fill the page in one direction, centred on the page.
    platform::Rect calculateDestinationFrameWithSize(platform::Size size) const;
    platform::Size sizeWithImageSize(platform::Size size) const;
    void handleSingleTap(platform::GestureRecognizer& recognizer);
    void handleDoubleTap(platform::GestureRecognizer& recognizer);
    void handleLongPress(platform::GestureRecognizer& recognizer);
    platform::Rect zoomRectForScale(double scale, platform::Point center) const;

    // ---- scroll view and action sheet ----
    std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView&) override;
    void scrollViewDidZoom(platform::ScrollView&) override;
    void scrollViewDidEndZooming(platform::ScrollView&, platform::View*, double scale) override;
    void actionSheet_clickedButtonAtIndex(platform::ActionSheet&, int buttonIndex) override;

  private:
    void loadGestures();
    // The picture to fit while a model has none of its own: the square placeholder.
    std::shared_ptr<platform::Image> pictureToFit() const;
    void downloadNow(const platform::Rect& rect);
    void downloadProgress(std::shared_ptr<KZQBrowserModel> model, std::size_t received, std::size_t expected);
    void downloadFinished(std::shared_ptr<KZQBrowserModel> model, std::shared_ptr<platform::Image> image,
                          const std::string& error);
    void saveToAlbum();

    double m_frameWidth;
    double m_frameHeight;
    std::shared_ptr<platform::CircularProgressView> m_progressView;
    std::weak_ptr<KZQImageItemDelegate> m_itemDelegate;
    std::uint64_t m_style = 0;
    bool m_gesturesLoaded = false;
    std::shared_ptr<KZQBrowserModel> m_imageModel;
    std::shared_ptr<platform::ImageView> m_imageView;
    bool m_firstShow = false;
};

} // namespace vuvar
