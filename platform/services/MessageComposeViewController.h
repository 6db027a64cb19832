#pragma once
// The system's text-message composer. Nothing leaves the machine: the composer shows the
// recipients and the body it was given, and ends in one of three ways: the result a test
// scripted (one per composer, in order; it ends by itself once it has appeared), or, without a
// script, the person's "发送" (sent) or "取消" (cancelled). As on a phone, the person may type the
// recipients (separated by commas or blanks), and "发送" is off while there is none. Its delegate
// hears the result once and dismisses it. Each composed message is appended with its result as one JSON line
// to shares.log in the app data directory, and kept for tests.
//
// Whether the device can send text messages at all is a switch (on unless a test turns it off);
// a caller asks canSendText() before making a composer. Main thread only.
#include "platform/foundation/Json.h"
#include "platform/gfx/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class MessageComposeResult { cancelled, sent, failed };

class MessageComposeViewController;

class MessageComposeViewControllerDelegate {
  public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewController_didFinishWithResult(MessageComposeViewController& controller,
                                                                  MessageComposeResult result) = 0;
};

class MessageComposeViewController : public ViewController {
  public:
    static constexpr const char* kSendTitle = "发送";
    static constexpr const char* kCancelTitle = "取消";

    static std::shared_ptr<MessageComposeViewController> create();
    MessageComposeViewController(CreateKey);

    static bool canSendText();

    // ---- scripting (tests and tours) ----
    static void setCanSendText(bool canSend);
    static void scriptNextResult(MessageComposeResult result);
    // Every message a composer finished, in order: {"recipients", "body", "result"}.
    static const std::vector<Json>& composed();
    // Sends on, no script, nothing composed (test fixtures).
    static void reset();

    // ---- what the caller fills in before presenting it ----
    const std::vector<std::string>& recipients() const { return m_recipients; }
    void setRecipients(std::vector<std::string> recipients);
    const std::string& body() const { return m_body; }
    void setBody(std::string body);
    // Held weakly: a delegate that has gone away hears nothing.
    void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    // The colour of the bar's controls.
    Color navigationBarTintColor() const { return m_barTint; }
    void setNavigationBarTintColor(Color color);

    // The result it ended with; none while it is open.
    std::optional<MessageComposeResult> result() const { return m_result; }
    const std::shared_ptr<Button>& sendButton() const { return m_sendButton; }
    const std::shared_ptr<Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<TextField>& recipientsField() const { return m_recipientsField; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

  private:
    // Records the message and tells the delegate on the next turn of the main loop; only once.
    void finish(MessageComposeResult result);
    void showContent();
    void send();
    void recipientsEdited();

    std::vector<std::string> m_recipients;
    std::string m_body;
    std::weak_ptr<MessageComposeViewControllerDelegate> m_delegate;
    Color m_barTint = Color::fromHex(0x007AFF);
    std::optional<MessageComposeResult> m_result;
    std::shared_ptr<Button> m_sendButton;
    std::shared_ptr<Button> m_cancelButton;
    std::shared_ptr<TextField> m_recipientsField;
    std::shared_ptr<Label> m_bodyLabel;
};

} // namespace platform
