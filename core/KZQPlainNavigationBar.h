#pragma once
// The app's own navigation bar, drawn by a plain screen at its top instead of the platform's bar:
// a 20-point status strip over a 44-point bar with a white background, a centred bold title, a
// back button on the left (which pops the owning screen's stack) and an optional right button.
// Screens may lay a view of their own over the bar ("cover view") for a while.
#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "uikit/PictureNames.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class ViewController;
}

namespace vuvar {

class KZQPlainNavigationBar : public platform::View {
  public:
    using Action = std::function<void()>;

    static constexpr const char* kBackPicture = Pictures::kNavigationBarBack;
    // How tours and tests name the back button.
    static constexpr const char* kBackIdentifier = "navigation-back";

    static std::shared_ptr<KZQPlainNavigationBar> create(const platform::Rect& frame);
    // create() builds the bar (initUI) once it is shared.
    KZQPlainNavigationBar(platform::CreateKey, const platform::Rect& frame);

    // ---- geometry (points) ----
    static platform::Size barSize();        // (deviceWidth, 64)
    static platform::Size barBtnSize();     // (60, 40)
    static platform::Rect rightBtnFrame();  // (deviceWidth - 60, 22, 60, 40)
    static platform::Rect titleViewFrame(); // (65, 22, 190, 40)
    static platform::Rect leftBtnFrame();   // (2, 22, 60, 40)

    // ---- content ----
    void setTitle(const std::string& title);
    void setTitleColor(platform::Color color);
    // Removes the current button from the bar and places the new one (none leaves the side empty).
    void setLeftBtn(std::shared_ptr<platform::Button> button);
    void setRightBtn(std::shared_ptr<platform::Button> button);
    // The back button's action: pops the parent screen's navigation stack, animated.
    void btnBack();

    // ---- cover views ----
    void showCoverView(const std::shared_ptr<platform::View>& view);
    // Hides the bar's own items and lays the view on the bar at the frame it has, fading it in
    // from 0.4 over 0.2 seconds when animated.
    void showCoverView(const std::shared_ptr<platform::View>& view, bool animation);
    // Hides the title and lays the view in its place.
    void showCoverViewOnTitleView(const std::shared_ptr<platform::View>& view);
    // Shows the bar's items again; removes the view when it lies on this bar.
    void hideCoverView(const std::shared_ptr<platform::View>& view);
    void hideOriginalBarItem(bool hide);

    // ---- button factories ----
    // A custom button running the action on touch-up inside, with the named pictures (the normal
    // one stands in for a missing highlighted or selected one), its picture centred in 60 x 40.
    static std::shared_ptr<platform::Button>
    createImgNaviBarBtnByImgNormal(const std::string& imgNormal,
                                   const std::optional<std::string>& imgHighlight,
                                   const std::optional<std::string>& imgSelected, Action action);
    static std::shared_ptr<platform::Button>
    createImgNaviBarBtnByImgNormal(const std::string& imgNormal,
                                   const std::optional<std::string>& imgHighlight, Action action);
    // "NaviBtn_Normal" / "NaviBtn_Normal_H" with the title in black at 12 points.
    static std::shared_ptr<platform::Button> createNormalNaviBarBtnByTitle(const std::string& title,
                                                                           Action action);
    // The picture and title insets of a bar button for a picture of that size.
    static platform::EdgeInsets imageInsetsForImageSize(platform::Size size);
    static platform::EdgeInsets titleInsetsForImageSize(platform::Size size);

    // ---- fields ----
    const std::shared_ptr<platform::ImageView>& imageViewBackground() const { return m_imageViewBackground; }
    const std::shared_ptr<platform::Label>& labelTitle() const { return m_labelTitle; }
    // The hairline along the bar's bottom edge.
    const std::shared_ptr<platform::View>& line() const { return m_line; }
    const std::shared_ptr<platform::Button>& btnBackButton() const { return m_btnBack; }
    const std::shared_ptr<platform::Button>& btnLeft() const { return m_btnLeft; }
    const std::shared_ptr<platform::Button>& btnRight() const { return m_btnRight; }
    std::shared_ptr<platform::ViewController> parentViewController() const {
        return m_parentViewController.lock();
    }
    void setParentViewController(const std::shared_ptr<platform::ViewController>& controller) {
        m_parentViewController = controller;
    }
    bool bIsBlur() const { return m_bIsBlur; }
    void setBIsBlur(bool blur) { m_bIsBlur = blur; }

  private:
    void initUI();

    std::shared_ptr<platform::ImageView> m_imageViewBackground;
    std::shared_ptr<platform::View> m_line;
    std::shared_ptr<platform::Label> m_labelTitle;
    std::shared_ptr<platform::Button> m_btnBack;
    std::shared_ptr<platform::Button> m_btnLeft;
    std::shared_ptr<platform::Button> m_btnRight;
    std::weak_ptr<platform::ViewController> m_parentViewController;
    bool m_bIsBlur = false;
};

} // namespace vuvar
