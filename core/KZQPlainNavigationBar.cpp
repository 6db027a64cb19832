/*
 * Draws the app's own bar as a plain view with a 0.98-alpha white background image, a one-point
 * hairline, a back button on the left, a centred title label and an optional right button, all at
 * fixed point frames. create() makes the view and then runs initUI, which wires the back button to
 * btnBack through a weak call on this bar. A cover view is laid on top by hiding the bar's own
 * items through hideOriginalBarItem, and hideCoverView shows them again. The button factories
 * share one 60 x 40 frame and place the picture in it with insets worked out from its size.
 */
#include "core/KZQPlainNavigationBar.h"

#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIImageCommon.h"

namespace vuvar {

using platform::Rect;
using platform::Size;

namespace {

constexpr double kPlainBarHeight = platform::NavigationBar::kTopBarsHeight;
constexpr double kButtonWidth = 60;
constexpr double kButtonHeight = 40;
constexpr double kButtonTop = 22;

// An absent name gives no picture, and the caller then falls back to the normal one.
std::shared_ptr<platform::Image> picture(const std::optional<std::string>& name) {
    return name ? platform::Image::named(*name) : nullptr;
}

// Half of what centring would give, once more halved; nothing below 2 points.
double inset(double room) {
    // A 20-point-high picture gives room (40 - 20) / 2 = 10 and an inset of 5. A 39-point picture
    // gives 0.5, which is under 2, so its inset is 0.
    return room >= 2 ? room / 2 : 0;
}

} // namespace

std::shared_ptr<KZQPlainNavigationBar> KZQPlainNavigationBar::create(const Rect& frame) {
    auto bar = platform::make<KZQPlainNavigationBar>(frame);
    bar->initUI();
    return bar;
}

KZQPlainNavigationBar::KZQPlainNavigationBar(platform::CreateKey key, const Rect& frame) : View(key, frame) {}

Size KZQPlainNavigationBar::barSize() {
    // The width follows the device, not this view's frame; the height is the platform's top-bars
    // height.
    return {UIDeviceCommon::deviceWidth(), kPlainBarHeight};
}
Size KZQPlainNavigationBar::barBtnSize() {
    return {kButtonWidth, kButtonHeight};
}
Rect KZQPlainNavigationBar::rightBtnFrame() {
    // The button sits against the right edge of the screen.
    return {UIDeviceCommon::deviceWidth() - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight};
}
Rect KZQPlainNavigationBar::titleViewFrame() {
    // On a 320-point-wide device the title runs from 65 to 255. That lies between the left button,
    // which ends at 62, and the right button, which starts at 260.
    return {65, kButtonTop, 190, kButtonHeight};
}
Rect KZQPlainNavigationBar::leftBtnFrame() {
    return {2, kButtonTop, kButtonWidth, kButtonHeight};
}

void KZQPlainNavigationBar::initUI() {
    // The view itself is clear, so only the 0.98-alpha background image colours the bar.
    setBackgroundColor(platform::Color::clear());
    const Rect b = bounds();

    m_imageViewBackground = platform::ImageView::create(Rect{0, 0, b.width, b.height});
    m_imageViewBackground->setImage(UIImageCommon::imageWithColor(platform::Color::white()));
    m_imageViewBackground->setAlpha(0.98);
    addSubview(m_imageViewBackground);

    // It is placed at y = bounds height, so the hairline lies just below the bar's bottom edge,
    // outside its bounds.
    m_line = platform::View::create(Rect{0, b.height, b.width, 1});
    m_line->setBackgroundColor(UIColorCommon::colorForR(234, 234, 234));
    addSubview(m_line);

    // The back picture is passed as the highlighted picture too, and the three-argument overload
    // also uses it as the selected one.
    m_btnBack = createImgNaviBarBtnByImgNormal(kBackPicture, std::string(kBackPicture),
                                               platform::weakCall(this, &KZQPlainNavigationBar::btnBack));
    m_btnBack->setAccessibilityIdentifier(kBackIdentifier);
    // The back button is installed as the left button, so a later setLeftBtn takes it off the bar
    // while m_btnBack still holds it.
    setLeftBtn(m_btnBack);

    m_labelTitle = platform::Label::create();
    m_labelTitle->setBackgroundColor(platform::Color::clear());
    m_labelTitle->setTextColor(UIColorCommon::colorWithHexValue("#333333"));
    m_labelTitle->setFont(platform::Font::boldSystem(17));
    m_labelTitle->setTextAlignment(platform::TextAlignment::center);
    // The frame gives the 190 x 40 size, and setCenter then moves the label to the bar's
    // horizontal centre, 10 points below its vertical centre: (160, 42) on a 320 x 64 bar.
    m_labelTitle->setFrame(titleViewFrame());
    m_labelTitle->setCenter({b.width / 2, b.height / 2 + 10});
    addSubview(m_labelTitle);
}

void KZQPlainNavigationBar::setTitle(const std::string& title) {
    m_labelTitle->setText(title);
}

void KZQPlainNavigationBar::setTitleColor(platform::Color color) {
    m_labelTitle->setTextColor(color);
}

void KZQPlainNavigationBar::setLeftBtn(std::shared_ptr<platform::Button> button) {
    // The old button is taken off the bar first, so repeated calls never leave two buttons on one
    // side; a null button just clears that side.
    if (m_btnLeft) m_btnLeft->removeFromSuperview();
    m_btnLeft = std::move(button);
    if (m_btnLeft) {
        m_btnLeft->setFrame(leftBtnFrame());
        addSubview(m_btnLeft);
    }
}

void KZQPlainNavigationBar::setRightBtn(std::shared_ptr<platform::Button> button) {
    // Same replacement rules as setLeftBtn, at the right-hand frame.
    if (m_btnRight) m_btnRight->removeFromSuperview();
    m_btnRight = std::move(button);
    if (m_btnRight) {
        m_btnRight->setFrame(rightBtnFrame());
        addSubview(m_btnRight);
    }
}

void KZQPlainNavigationBar::btnBack() {
    // Does nothing when the owning screen is gone (the link is weak) or has no navigation stack.
    if (auto parent = parentViewController())
        if (auto navigation = parent->navigationController()) navigation->popViewControllerAnimated(true);
}

void KZQPlainNavigationBar::showCoverView(const std::shared_ptr<platform::View>& view) {
    showCoverView(view, false);
}

void KZQPlainNavigationBar::showCoverView(const std::shared_ptr<platform::View>& view, bool animation) {
    // A null view is ignored, and the bar's items stay shown.
    if (!view) return;
    hideOriginalBarItem(true);
    // The frame is read before removal and set again afterwards, so the view keeps the same
    // numbers, now in the bar's coordinates, whatever parent it came from.
    const Rect frame = view->frame();
    view->removeFromSuperview();
    view->setFrame(frame);
    addSubview(view);
    if (animation) {
        view->setAlpha(0.4);
        platform::View::animateWithDuration(platform::Duration(0.2), [view] { view->setAlpha(1.0); });
    } else {
        // Without animation the alpha is still set to 1, so a view faded elsewhere shows in full.
        view->setAlpha(1.0);
    }
}

void KZQPlainNavigationBar::showCoverViewOnTitleView(const std::shared_ptr<platform::View>& view) {
    if (!view) return;
    // Only the title is hidden and the buttons stay usable; hideCoverView later shows the title
    // again along with every other item.
    m_labelTitle->setHidden(true);
    view->removeFromSuperview();
    // Uses the label's current frame, which is the centred one from initUI, not titleViewFrame().
    view->setFrame(m_labelTitle->frame());
    addSubview(view);
}

void KZQPlainNavigationBar::hideCoverView(const std::shared_ptr<platform::View>& view) {
    // The items come back even for a null view or one lying elsewhere. The view is removed only
    // while this bar is its parent, so a view moved away in the meantime is left where it is.
    hideOriginalBarItem(false);
    if (view && view->superview().get() == this) view->removeFromSuperview();
}

void KZQPlainNavigationBar::hideOriginalBarItem(bool hide) {
    // Each button is checked because either side may have been cleared; the title label exists
    // once initUI has run.
    if (m_btnLeft) m_btnLeft->setHidden(hide);
    if (m_btnBack) m_btnBack->setHidden(hide);
    if (m_btnRight) m_btnRight->setHidden(hide);
    m_labelTitle->setHidden(hide);
}

platform::EdgeInsets KZQPlainNavigationBar::imageInsetsForImageSize(Size size) {
    // The room is halved here and halved again by inset. A 24 x 24 picture gives (40 - 24) / 2 =
    // 8, then 4 vertically, and (60 - 24) / 2 = 18, then 9 horizontally, so the insets are (4, 9,
    // 4, 9).
    const double v = inset((kButtonHeight - size.height) / 2);
    const double u = inset((kButtonWidth - size.width) / 2);
    return {v, u, v, u};
}

platform::EdgeInsets KZQPlainNavigationBar::titleInsetsForImageSize(Size size) {
    const double v = inset((kButtonHeight - size.height) / 2);
    const double u = inset((kButtonWidth - size.width) / 2);
    // The left inset is minus the picture's width, which moves the title left over the picture's
    // space: a 24-wide picture gives (4, -24, 4, 9).
    return {v, -size.width, v, u};
}

std::shared_ptr<platform::Button> KZQPlainNavigationBar::createImgNaviBarBtnByImgNormal(
    const std::string& imgNormal, const std::optional<std::string>& imgHighlight,
    const std::optional<std::string>& imgSelected, Action action) {
    auto button =
        platform::Button::create(platform::ButtonType::custom, Rect{0, 0, kButtonWidth, kButtonHeight});
    // An empty action adds no target, so pressing the button does nothing.
    if (action) button->addTarget(std::move(action), platform::ControlEventTouchUpInside);
    auto normal = platform::Image::named(imgNormal);
    auto highlighted = picture(imgHighlight);
    auto selected = picture(imgSelected);
    button->setImage(normal, platform::ControlStateNormal);
    button->setImage(highlighted ? highlighted : normal, platform::ControlStateHighlighted);
    button->setImage(selected ? selected : normal, platform::ControlStateSelected);
    // A missing normal picture gives a zero size, so the vertical inset is inset(20) = 10 and the
    // horizontal one is inset(30) = 15.
    const Size size = normal ? normal->size() : Size{};
    button->setImageEdgeInsets(imageInsetsForImageSize(size));
    button->setTitleEdgeInsets(titleInsetsForImageSize(size));
    return button;
}

std::shared_ptr<platform::Button> KZQPlainNavigationBar::createImgNaviBarBtnByImgNormal(
    const std::string& imgNormal, const std::optional<std::string>& imgHighlight, Action action) {
    // The normal picture also serves as the selected one.
    return createImgNaviBarBtnByImgNormal(imgNormal, imgHighlight, imgNormal, std::move(action));
}

std::shared_ptr<platform::Button>
KZQPlainNavigationBar::createNormalNaviBarBtnByTitle(const std::string& title, Action action) {
    auto button = createImgNaviBarBtnByImgNormal(
        Pictures::kNaviBtnNormal, std::string(Pictures::kNaviBtnNormalHighlighted), std::move(action));
    button->setTitle(title);
    button->setTitleColor(platform::Color::black());
    button->titleLabel()->setFont(platform::Font::system(12));
    return button;
}

} // namespace vuvar
