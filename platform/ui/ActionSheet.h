#pragma once
// The system action sheet: an optional title and a column of buttons rising from the bottom of
// the key window over a dimmed screen (an overlay there, which keeps it alive while shown). The
// buttons are numbered as the platform numbers them: the destructive one first, then the others
// in order, the cancel button last. A tapped button tells the delegate (held weakly) and the
// clicked handler, then the sheet goes. Tests and tours answer a sheet by tapping a button's
// title, or with clickButtonWithTitle.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class ActionSheet;

class ActionSheetDelegate {
  public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheet_clickedButtonAtIndex(ActionSheet&, int /*buttonIndex*/) {}
    virtual void actionSheet_didDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) {}
};

enum class ActionSheetStyle { automatic, defaultStyle, blackTranslucent, blackOpaque };

class ActionSheet : public View {
  public:
    static constexpr double kButtonHeight = 57;
    static constexpr double kMargin = 8;

    static std::shared_ptr<ActionSheet> create(const std::string& title,
                                               std::weak_ptr<ActionSheetDelegate> delegate,
                                               const std::string& cancelButtonTitle,
                                               const std::string& destructiveButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles);
    explicit ActionSheet(CreateKey);

    const std::string& title() const { return m_title; }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { m_delegate = std::move(d); }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return m_delegate.lock(); }
    void setClickedHandler(std::function<void(ActionSheet&, int)> h) { m_clicked = std::move(h); }

    int numberOfButtons() const { return int(m_titles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    ActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(ActionSheetStyle style);

    // Shows over the key window (the view only says where the sheet was asked for). False when
    // there is no key window or the sheet shows already.
    bool showInView(const std::shared_ptr<View>& view);
    bool isVisible() const { return m_visible; }
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // Taps the button with that title as a person would; false when the sheet has none or is
    // not shown.
    bool clickButtonWithTitle(const std::string& title);
    // The sheets shown over the key window now, bottom to top.
    static std::vector<std::shared_ptr<ActionSheet>> visibleActionSheets();

    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch>&) override {}
    void touchesMoved(const std::vector<Touch>&) override {}
    void touchesEnded(const std::vector<Touch>&) override {}
    void touchesCancelled(const std::vector<Touch>&) override {}

  private:
    static constexpr Duration kSlideDuration{0.3};
    int addButtonWithTitle(const std::string& title);
    void buttonTapped(int index);
    // Puts the buttons in place over the dimming, or below the bottom edge with no dimming.
    void slide(bool shown);

    std::string m_title;
    std::weak_ptr<ActionSheetDelegate> m_delegate;
    std::function<void(ActionSheet&, int)> m_clicked;
    std::vector<std::string> m_titles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    ActionSheetStyle m_style = ActionSheetStyle::automatic;
    bool m_visible = false;
    std::shared_ptr<View> m_backdrop;
    std::shared_ptr<Label> m_titleLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
};

} // namespace platform
