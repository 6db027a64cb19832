/*
 * The constructor builds the dimmed sheet; showWithAnimation adds it to the key window and slides
 * the panel up; onCancelBtnClick closes it and is reached from "取消", from "完成" after reportChoice,
 * and from a tap on the dimmed area. The tap recogniser exists only from the end of the show slide
 * until closing begins.
 */
#include "uikit/PickerSheetView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Window.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

namespace {

// Both bar buttons share this look: custom type, the default colour for the title, system font at
// 15.
std::shared_ptr<platform::Button> barButton(const char* title, const platform::Rect& frame) {
    auto button = platform::Button::create(platform::ButtonType::custom, frame);
    button->setTitle(title);
    button->setTitleColor(UIColorCommon::colorForDefaultColor());
    button->titleLabel()->setFont(platform::Font::system(15));
    return button;
}

} // namespace

PickerSheetView::PickerSheetView(platform::CreateKey key) : View(key) {
    const double width = UIDeviceCommon::screenWidth();
    const double height = UIDeviceCommon::screenHeight();
    m_shadowView = platform::View::create({0, 0, width, height});
    m_shadowView->setBackgroundColor(platform::Color::black());
    // Half opacity at rest; showWithAnimation starts it from 0 and fades it back to 0.5.
    m_shadowView->setAlpha(0.5);
    addSubview(m_shadowView);
    // The sheet takes the shadow's full-screen frame, so it covers the whole window.
    setFrame(m_shadowView->frame());

    // On a screen 667 high the panel sits at y 427 and is 240 high.
    m_containView = platform::View::create({0, height - kPanelHeight, width, kPanelHeight});
    addSubview(m_containView);

    m_toolBar = platform::View::create({0, 0, width, kBarHeight});
    m_toolBar->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    m_containView->addSubview(m_toolBar);
    auto cancel = barButton("取消", {0, 0, kButtonWidth, kBarHeight});
    cancel->addTarget([this](platform::Control& sender) { onCancelBtnClick(&sender); },
                      platform::ControlEventTouchUpInside);
    m_toolBar->addSubview(cancel);
    auto finish = barButton("完成", {width - kButtonWidth, 0, kButtonWidth, kBarHeight});
    finish->addTarget([this](platform::Control& sender) { onFinishBtnClick(&sender); },
                      platform::ControlEventTouchUpInside);
    m_toolBar->addSubview(finish);
}

platform::Rect PickerSheetView::pickerFrame() {
    // Below the 40-point bar and 200 high, filling the rest of the panel.
    return {0, kBarHeight, UIDeviceCommon::screenWidth(), kPanelHeight - kBarHeight};
}

void PickerSheetView::showWithAnimation() {
    // Without a key window the sheet is not added, but the animation still runs.
    if (auto window = platform::Window::keyWindow()) window->addSubview(shared_from_this());
    const double height = UIDeviceCommon::screenHeight();
    platform::Rect panel = m_containView->frame();
    // Moves the panel just below the screen first, so it slides up from out of sight.
    panel.y = height;
    m_containView->setFrame(panel);
    m_shadowView->setAlpha(0);
    auto weak = platform::weakFrom<PickerSheetView>(this);
    platform::View::animateWithDuration(
        kSlide,
        [this, panel, height]() mutable {
            panel.y = height - kPanelHeight;
            m_containView->setFrame(panel);
            m_shadowView->setAlpha(0.5);
        },
        [weak](bool) {
            // The completion holds only a weak reference, so a sheet already released gets no
            // recogniser.
            auto self = weak.lock();
            if (!self) return;
            auto tap = platform::TapGestureRecognizer::create(
                [raw = self.get()](platform::GestureRecognizer& r) { raw->onBlackShadowTap(r); });
            tap->setCancelsTouchesInView(true);
            self->addGestureRecognizer(tap);
        });
}

void PickerSheetView::onCancelBtnClick(platform::Control* /*sender*/) {
    // A copy is iterated, so removing recognisers cannot disturb the loop; with the tap gone, a
    // second tap cannot start another close during the slide.
    const auto recognizers = gestureRecognizers();
    for (const auto& recognizer : recognizers)
        removeGestureRecognizer(recognizer);
    platform::Rect panel = m_containView->frame();
    // The panel leaves by the device height.
    panel.y = UIDeviceCommon::deviceHeight();
    // The window may be the only owner: keep the sheet until it has left.
    auto self = shared_from_this();
    platform::View::animateWithDuration(
        kSlide,
        [this, panel] {
            m_containView->setFrame(panel);
            m_shadowView->setAlpha(0);
        },
        [self](bool) { self->removeFromSuperview(); });
}

void PickerSheetView::onFinishBtnClick(platform::Control* /*sender*/) {
    // The concrete picker reports before the sheet begins to close.
    reportChoice();
    onCancelBtnClick(nullptr);
}

void PickerSheetView::onBlackShadowTap(platform::GestureRecognizer& recognizer) {
    const platform::Point point = recognizer.locationInView(this);
    // With a device height of 667, taps above y 427 close the sheet, while taps on the panel do
    // not.
    if (point.y < UIDeviceCommon::deviceHeight() - kPanelHeight) onCancelBtnClick(nullptr);
}

} // namespace vuvar
