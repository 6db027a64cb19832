/*
 * A text-message composer that never sends anything. A single process-wide Stand holds the
 * can-send switch, a queue of scripted results and every finished message. The caller sets
 * recipients and body, which are stored and pushed into the views by showContent once viewDidLoad
 * has built the bar, the recipients field and the body label. Typing in the field re-parses the
 * recipients and toggles "发送". Every ending goes through finish: a scripted result taken in
 * viewDidAppear, "发送" or "取消". finish acts once, logs the message and tells the delegate on a
 * later turn of the main loop.
 */
#include "platform/services/MessageComposeViewController.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ServiceLog.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"

#include <deque>

namespace platform {

namespace {

constexpr double kBarHeight = platform::NavigationBar::kTopBarsHeight;
constexpr double kMargin = 15;

struct Stand {
    bool canSend = true;
    std::deque<MessageComposeResult> scripts;
    std::vector<Json> composed;
};

Stand& stand() {
    static Stand instance;
    return instance;
}

// Only sent and failed have their own names. Every other value, cancelled included, reads
// "cancelled".
const char* resultName(MessageComposeResult result) {
    switch (result) {
    case MessageComposeResult::sent:
        return "sent";
    case MessageComposeResult::failed:
        return "failed";
    case MessageComposeResult::cancelled:
        break;
    }
    return "cancelled";
}

// Items are joined with a full-width comma, so {"10086", "95555"} becomes "10086，95555".
// splitRecipients accepts that separator, so the field's text parses back to the same list.
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : "，") + item;
    return text;
}

// The recipients typed in one line: separated by commas (either width), semicolons or blanks.
std::vector<std::string> splitRecipients(const std::string& text) {
    // The full-width marks are several bytes long, and the char loop below sees single bytes. They
    // are therefore turned into spaces first.
    std::string spaced = text;
    for (const std::string wide : {"，", "；"})
        for (auto at = spaced.find(wide); at != std::string::npos; at = spaced.find(wide, at))
            spaced.replace(at, wide.size(), " ");
    std::vector<std::string> items;
    std::string item;
    // The extra trailing space flushes the last item. Runs of separators yield no empty items:
    // "10086，，95555; 12" gives {"10086", "95555", "12"}.
    for (char c : spaced + " ") {
        if (c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (!item.empty()) items.push_back(std::move(item));
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

} // namespace

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::create() {
    return platform::make<MessageComposeViewController>();
}

MessageComposeViewController::MessageComposeViewController(CreateKey key) : ViewController(key) {
    setTitle("新信息");
}

bool MessageComposeViewController::canSendText() {
    return stand().canSend;
}

void MessageComposeViewController::setCanSendText(bool canSend) {
    stand().canSend = canSend;
}

void MessageComposeViewController::scriptNextResult(MessageComposeResult result) {
    stand().scripts.push_back(result);
}

const std::vector<Json>& MessageComposeViewController::composed() {
    return stand().composed;
}

void MessageComposeViewController::reset() {
    // Assigning a fresh Stand restores the defaults: sending allowed, an empty script queue and no
    // composed messages.
    stand() = Stand{};
}

void MessageComposeViewController::setRecipients(std::vector<std::string> recipients) {
    m_recipients = std::move(recipients);
    // Because each setter calls showContent, values set either before or after the view loads end
    // up on screen.
    showContent();
}

void MessageComposeViewController::setBody(std::string body) {
    m_body = std::move(body);
    showContent();
}

void MessageComposeViewController::setNavigationBarTintColor(Color color) {
    m_barTint = color;
    if (m_sendButton) m_sendButton->setTitleColor(color);
    if (m_cancelButton) m_cancelButton->setTitleColor(color);
}

void MessageComposeViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::white());
    const double width = root->bounds().width;

    auto bar = View::create({0, 0, width, kBarHeight});
    bar->setBackgroundColor(Color::fromHex(0xF7F7F7));
    bar->setAutoresizingMask(AutoresizingFlexibleWidth);
    auto titleLabel = Label::create(title(), Font::boldSystem(17));
    titleLabel->setFrame({0, 20, width, kBarHeight - 20});
    titleLabel->setTextAlignment(TextAlignment::center);
    titleLabel->setAutoresizingMask(AutoresizingFlexibleWidth);
    bar->addSubview(titleLabel);

    // Each button takes the bar tint current at load time. A later setNavigationBarTintColor
    // recolours both buttons directly.
    auto makeButton = [&](const char* text, Rect frame, std::function<void()> action) {
        auto button = Button::create(ButtonType::custom, frame);
        button->setTitle(text);
        button->setTitleColor(m_barTint);
        button->setTitleColor(Color::fromHex(0xC7C7CC), ControlStateDisabled);
        button->titleLabel()->setFont(Font::system(17));
        button->addTarget(std::move(action), ControlEventTouchUpInside);
        bar->addSubview(button);
        return button;
    };
    m_cancelButton = makeButton(
        kCancelTitle, {5, 20, 60, 44},
        platform::weakCall(this, &MessageComposeViewController::finish, MessageComposeResult::cancelled));
    m_sendButton = makeButton(kSendTitle, {width - 65, 20, 60, 44},
                              platform::weakCall(this, &MessageComposeViewController::send));
    // Only "发送" follows the right edge when the width changes. "取消" stays at x = 5.
    m_sendButton->setAutoresizingMask(AutoresizingFlexibleLeftMargin);
    root->addSubview(bar);

    auto prefix = Label::create("收件人：", Font::system(15));
    prefix->setTextColor(Color::fromHex(0x666666));
    prefix->sizeToFit();
    m_recipientsField = TextField::create({kMargin, kBarHeight + 10, width - 2 * kMargin, 24});
    m_recipientsField->setFont(Font::system(15));
    m_recipientsField->setLeftView(prefix);
    m_recipientsField->setLeftViewMode(TextFieldViewMode::always);
    m_recipientsField->setKeyboardType(KeyboardType::phonePad);
    m_recipientsField->setAutoresizingMask(AutoresizingFlexibleWidth);
    // The recipients are re-parsed on every edit, so "发送" turns on as soon as one character is
    // typed.
    m_recipientsField->addTarget(platform::weakCall(this, &MessageComposeViewController::recipientsEdited),
                                 ControlEventEditingChanged);
    root->addSubview(m_recipientsField);
    m_bodyLabel = Label::create(Rect{kMargin, kBarHeight + 44, width - 2 * kMargin, 200});
    m_bodyLabel->setFont(Font::system(16));
    m_bodyLabel->setNumberOfLines(0);
    m_bodyLabel->setAutoresizingMask(AutoresizingFlexibleWidth);
    root->addSubview(m_bodyLabel);
    showContent();
}

void MessageComposeViewController::showContent() {
    // m_bodyLabel is the last view viewDidLoad creates, and it is non-null only after loading.
    // Before that the setters just store their values.
    if (!m_bodyLabel) return;
    m_recipientsField->setText(joined(m_recipients));
    m_sendButton->setEnabled(!m_recipients.empty());
    m_bodyLabel->setText(m_body);
    m_bodyLabel->sizeToFit();
}

void MessageComposeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    auto& scripts = stand().scripts;
    // A composer that has already finished takes no script. Even if it appears again, it consumes
    // at most one queued result.
    if (m_result || scripts.empty()) return;
    const MessageComposeResult result = scripts.front();
    scripts.pop_front();
    finish(result);
}

void MessageComposeViewController::recipientsEdited() {
    // The typed text replaces the whole list, including recipients given through setRecipients.
    m_recipients = splitRecipients(m_recipientsField->text());
    m_sendButton->setEnabled(!m_recipients.empty());
}

// A message goes to somebody: without a recipient there is nothing to send.
void MessageComposeViewController::send() {
    if (!m_recipients.empty()) finish(MessageComposeResult::sent);
}

void MessageComposeViewController::finish(MessageComposeResult result) {
    // Any later ending is ignored: a second tap, or a script arriving after the person cancelled.
    // The first result is the only one logged and delivered.
    if (m_result) return;
    m_result = result;
    // The phone number and the text are what was shared; they are the user's own, not secrets.
    Json entry{
        {"service", "sms"}, {"recipients", m_recipients}, {"body", m_body}, {"result", resultName(result)}};
    // composed() keeps the value appendServiceLog returns for the entry.
    stand().composed.push_back(appendServiceLog("shares.log", std::move(entry)));
    auto weak = platform::weakFrom<MessageComposeViewController>(this);
    // The delegate hears the result after the current event has finished. If the composer has been
    // released by then, lock() fails and no call is made.
    RunLoop::main().post([weak, result] {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->m_delegate.lock())
            delegate->messageComposeViewController_didFinishWithResult(*self, result);
    });
}

} // namespace platform
