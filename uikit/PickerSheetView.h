#pragma once
// The sheet the form pickers share: a full-screen view dimming the screen, with a 240-point panel
// at the bottom holding a bar ("取消" left, "完成" right) over a 200-point picker. It slides up
// when shown; a tap on the dimmed area, or "取消", slides it down and takes it away; "完成" lets the
// concrete picker report the choice first. Main thread only.
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <memory>

namespace vuvar {

class PickerSheetView : public platform::View {
  public:
    static constexpr double kPanelHeight = 240;
    static constexpr double kBarHeight = 40;
    static constexpr double kButtonWidth = 60;
    static constexpr platform::Duration kSlide{0.3};

    // Adds the sheet to the key window and slides the panel up while the dimming fades in; a tap
    // recogniser for the dimmed area is added once the slide has ended.
    void showWithAnimation();
    // Closes the sheet: drops its tap recognisers, slides the panel down, then leaves the window.
    void onCancelBtnClick(platform::Control* sender = nullptr);
    // Reports the choice (each picker its own way), then closes.
    void onFinishBtnClick(platform::Control* sender = nullptr);
    // Closes the sheet when the tap lies above the panel's resting place (by the device height).
    void onBlackShadowTap(platform::GestureRecognizer& recognizer);

    const std::shared_ptr<platform::View>& shadowView() const { return m_shadowView; }
    const std::shared_ptr<platform::View>& containView() const { return m_containView; }
    const std::shared_ptr<platform::View>& toolBar() const { return m_toolBar; }

  protected:
    // The whole screen, dimmed, with the panel and its bar; the picker goes in below the bar.
    PickerSheetView(platform::CreateKey);
    // Where the picker sits in the panel.
    static platform::Rect pickerFrame();
    // Tells the delegate what was chosen, when there is one that listens.
    virtual void reportChoice() = 0;

  private:
    std::shared_ptr<platform::View> m_shadowView;
    std::shared_ptr<platform::View> m_containView;
    std::shared_ptr<platform::View> m_toolBar;
};

} // namespace vuvar
