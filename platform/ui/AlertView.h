#pragma once
// The system alert: a title, a message, buttons, optionally text fields, in a white rounded box
// over a dimmed key window (an overlay there, which keeps it alive while shown). A tapped button
// tells the delegate (alertView_clickedButtonAtIndex, held weakly) and the clicked handler, then
// the alert dismisses itself. The cancel button, if any, has index 0; the others follow in order.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class AlertView;

class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertView_clickedButtonAtIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
    virtual void alertView_willDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void alertView_didDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
};

enum class AlertViewStyle { defaultStyle, secureTextInput, plainTextInput, loginAndPasswordInput };

class AlertView : public View {
  public:
    static constexpr double kWidth = 270;

    static std::shared_ptr<AlertView> create(const std::string& title, const std::string& message,
                                             std::weak_ptr<AlertViewDelegate> delegate = {},
                                             const std::string& cancelButtonTitle = {},
                                             const std::vector<std::string>& otherButtonTitles = {});
    AlertView(CreateKey);

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& t);
    const std::string& message() const { return m_message; }
    void setMessage(const std::string& m);
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { m_delegate = std::move(d); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return m_delegate.lock(); }
    // The block form: runs after the delegate when a button is tapped.
    void setClickedHandler(std::function<void(AlertView&, int)> h) { m_clicked = std::move(h); }

    // Returns the new button's index.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    int firstOtherButtonIndex() const;

    AlertViewStyle alertViewStyle() const { return m_style; }
    void setAlertViewStyle(AlertViewStyle s);
    // The text fields of the input styles (nullptr past them).
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;

    // Shows over the key window. False when there is no key window.
    bool show();
    bool isVisible() const { return m_visible; }
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // The alerts shown over the key window now, bottom to top.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

    // The box, in the alert's coordinates (it covers the whole window).
    Rect boxFrame() const;
    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch>&) override {}
    void touchesMoved(const std::vector<Touch>&) override {}
    void touchesEnded(const std::vector<Touch>&) override {}
    void touchesCancelled(const std::vector<Touch>&) override {}

  private:
    void rebuildButtons();
    void buttonTapped(int index);

    std::string m_title;
    std::string m_message;
    std::weak_ptr<AlertViewDelegate> m_delegate;
    std::function<void(AlertView&, int)> m_clicked;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex = -1;
    AlertViewStyle m_style = AlertViewStyle::defaultStyle;
    static constexpr Duration kFadeDuration{0.25};
    bool m_visible = false;
    std::shared_ptr<View> m_box;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::vector<std::shared_ptr<TextField>> m_fields;
    std::vector<std::shared_ptr<Button>> m_buttons;
};

} // namespace platform
