#pragma once
// The full-screen photo browser: pictures side by side in a paging area on black, the position
// ("2/5") above them, opened at one of them; a tap closes it, a double tap zooms the picture in
// (twice its size, around the finger) and out again, two fingers zoom it too, and a long press
// offers "保存图片" when the caller gives a way to save. Pictures come from their full-size
// address through the loader the caller gives (the platform itself fetches nothing). The zoom
// style grows the picture out of a source view (its thumbnail) on a darkening background, and
// shrinks it back there when it closes; without a source on screen it slides up as others do.
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class PhotoBrowserStyle { plain, zoom };

struct BrowserPhoto {
    int index = 0;           // 1-based position
    std::string originalUrl; // the full-size picture
    // The thumbnail this picture grows out of and goes back into; none when it is not on screen.
    std::weak_ptr<View> sourceView;
};

class PhotoBrowser : public ViewController, public ScrollViewDelegate, public ActionSheetDelegate {
  public:
    using Loader = std::function<void(ImageView& imageView, const std::string& url)>;
    // Keeps the picture shown (in the photo album); it has none while nothing has arrived.
    using Saver = std::function<void(std::shared_ptr<Image> picture)>;
    static constexpr const char* kSaveTitle = "保存图片";
    static constexpr double kMaximumZoom = 3;

    static std::shared_ptr<PhotoBrowser> create(std::vector<BrowserPhoto> photos, int currentIndex);
    PhotoBrowser(CreateKey, std::vector<BrowserPhoto> photos, int currentIndex);

    const std::vector<BrowserPhoto>& photos() const { return m_photos; }
    int currentIndex() const { return m_currentIndex; }
    PhotoBrowserStyle style() const { return m_style; }
    void setStyle(PhotoBrowserStyle style) { m_style = style; }
    bool deleteMode() const { return m_deleteMode; }
    void setDeleteMode(bool v) { m_deleteMode = v; }
    // The current picture's own thumbnail when its photo names one, else the browser's.
    std::shared_ptr<View> sourceView() const;
    void setSourceView(const std::shared_ptr<View>& view) { m_sourceView = view; }
    void setLoader(Loader loader) { m_loader = std::move(loader); }
    void setSaver(Saver saver) { m_saver = std::move(saver); }
    // The zooming page of each picture.
    const std::vector<std::shared_ptr<ScrollView>>& pages() const { return m_pages; }

    // Presents itself over the screen; refused (false) when that screen is not on screen.
    bool showOver(ViewController& owner);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void scrollViewDidScroll(ScrollView& scrollView) override;
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) override;
    void scrollViewDidZoom(ScrollView& scrollView) override;
    void actionSheet_clickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;
    const std::shared_ptr<Label>& positionLabel() const { return m_positionLabel; }

  protected:
    bool presentsItself() const override;

  private:
    void showPosition();
    // The current picture's source view (sourceView()) in its page, if it is on screen.
    std::optional<Rect> thumbnailRect() const;
    // Moves the current picture between its thumbnail and its full place.
    void zoom(bool in);
    void doubleTapped(GestureRecognizer& recognizer);
    void longPressed(GestureRecognizer& recognizer);

    std::vector<BrowserPhoto> m_photos;
    int m_currentIndex = 0;
    PhotoBrowserStyle m_style = PhotoBrowserStyle::plain;
    bool m_deleteMode = false;
    std::weak_ptr<View> m_sourceView;
    Loader m_loader;
    Saver m_saver;
    std::vector<std::shared_ptr<ScrollView>> m_pages;
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<View> m_backdrop;
    std::vector<std::shared_ptr<ImageView>> m_pictures;
    std::shared_ptr<Label> m_positionLabel;
};

} // namespace platform
