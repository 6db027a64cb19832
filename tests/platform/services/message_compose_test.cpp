// The text-message composer stand-in: the can-send switch, scripted endings told once to the
// delegate, the person's own "发送" and "取消" without a script, and the record in shares.log.
#include "ServicesFixture.h"

#include "platform/foundation/AppData.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/ui/Window.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using services_test::ServicesTest;

namespace {

// Delegate that records each ending it is told, in order, and dismisses the composer at once
// without animation. That is why the tests can expect root->presentedViewController() to be null
// as soon as an ending is heard.
class Listener : public MessageComposeViewControllerDelegate {
  public:
    void messageComposeViewController_didFinishWithResult(MessageComposeViewController& controller,
                                                          MessageComposeResult result) override {
        heard.push_back(result);
        controller.dismissViewControllerAnimated(false);
    }
    // One entry per delegate call. The tests clear it at the start of each case and compare it
    // whole, so a second call for the same composer shows up as a size of 2.
    std::vector<MessageComposeResult> heard;
};

class MessageComposer : public ServicesTest {
  protected:
    // Each test starts with a fresh root view controller on screen. Every composer is presented
    // over it, so the tests can check that it was dismissed.
    void SetUp() override {
        ServicesTest::SetUp();
        root = ViewController::create();
        showWindow(root);
    }
    // Presents a composer animated, with the given recipients and a fixed body. The body is the
    // text the scripted test later finds on screen and in shares.log. Its scripted ending is
    // checked to come only after the presentation's transitionDuration has passed on the main run
    // loop.
    std::shared_ptr<MessageComposeViewController> present(const std::vector<std::string>& recipients) {
        auto composer = MessageComposeViewController::create();
        composer->setMessageComposeDelegate(listener);
        composer->setRecipients(recipients);
        composer->setBody("停水通知 http://h/p");
        root->presentViewController(composer, true);
        return composer;
    }
    // Reads shares.log in the app data directory as one JSON record per line. A missing file gives
    // an empty list, and a line that does not parse makes value() fail the test instead of being
    // skipped.
    static std::vector<Json> sharesLog() {
        std::vector<Json> lines;
        std::ifstream in(appDataDir() / "shares.log");
        for (std::string line; std::getline(in, line);)
            lines.push_back(platform::parseJson(line).value());
        return lines;
    }

    std::shared_ptr<ViewController> root;
    // Handed to every composer that present() makes. ADelegateThatWentAwayHearsNothing resets it
    // to check that the composer copes once its delegate is gone.
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

} // namespace

// canSendText() starts true in this test, setCanSendText(false) flips it, and reset() brings back
// the default.
TEST_F(MessageComposer, CanSendIsASwitch) {
    EXPECT_TRUE(MessageComposeViewController::canSendText());
    MessageComposeViewController::setCanSendText(false);
    EXPECT_FALSE(MessageComposeViewController::canSendText());
    MessageComposeViewController::reset();
    EXPECT_TRUE(MessageComposeViewController::canSendText());
}

TEST_F(MessageComposer, AScriptedEndingIsToldOnceAfterItAppeared) {
    struct Case {
        MessageComposeResult result;
        const char* name;
    };
    const Case cases[] = {{MessageComposeResult::sent, "sent"},
                          {MessageComposeResult::cancelled, "cancelled"},
                          {MessageComposeResult::failed, "failed"}};
    // Each case scripts its ending first, then presents. The ending must not be there until the
    // transition has run, and once there the delegate hears it exactly once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->heard.clear();
        MessageComposeViewController::scriptNextResult(c.result);
        auto composer = present({"13800138000"});
        EXPECT_TRUE(window->findViewWithText("停水通知 http://h/p"));
        EXPECT_EQ(composer->recipientsField()->text(), "13800138000");
        // Checked before the run loop advances: the script takes effect only after the composer
        // has appeared.
        EXPECT_FALSE(composer->result().has_value()) << "it ends once it has appeared";
        // Advancing by exactly the transition duration lets three things happen in one step: the
        // presentation finishes, the scripted ending fires, and the listener dismisses the
        // composer.
        RunLoop::main().advance(ViewController::transitionDuration);
        EXPECT_EQ(composer->result(), c.result);
        EXPECT_EQ(listener->heard, std::vector<MessageComposeResult>{c.result});
        EXPECT_EQ(root->presentedViewController(), nullptr);
        // A late tap changes nothing.
        composer->sendButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        RunLoop::main().runUntilIdle();
        // Still one entry: the send button of a composer that has already ended adds no second
        // ending.
        EXPECT_EQ(listener->heard.size(), 1u);
    }
    // Each of the three cases records one line, so log[2] is the last case, the scripted failure.
    // A failed ending is still written with its service, body and recipients.
    const auto log = sharesLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2]["service"], "sms");
    EXPECT_EQ(log[2]["result"], "failed");
    EXPECT_EQ(log[2]["body"], "停水通知 http://h/p");
    EXPECT_EQ(log[2]["recipients"], (Json{"13800138000"}));
    // composed() holds the same three records in memory that the log holds on disk.
    EXPECT_EQ(MessageComposeViewController::composed().size(), 3u);
}

// As on a phone, "发送" is off until there is a recipient: one the caller gave, or one the person
// types (commas, semicolons or blanks between several). "取消" always ends it.
TEST_F(MessageComposer, WithoutAScriptThePersonSendsToARecipientOrCancels) {
    // Each row gives the recipients passed in, what is typed over them, the button tapped, the
    // ending expected and the recipients recorded. A non-empty recorded list is also exactly when
    // the send button must be enabled.
    struct Case {
        const char* what;
        std::vector<std::string> given;
        const char* typed; // into the recipients' field; null: the field is left alone
        const char* button;
        std::optional<MessageComposeResult> result; // none: the tap does nothing
        std::vector<std::string> recorded;
    };
    const Case cases[] = {
        {"a recipient given", {"13800138000"}, nullptr, "发送", MessageComposeResult::sent, {"13800138000"}},
        {"no recipient", {}, nullptr, "发送", std::nullopt, {}},
        {"only blanks typed", {}, " ，  ", "发送", std::nullopt, {}},
        {"recipients typed",
         {},
         "13800138000，13900139000; 10086",
         "发送",
         MessageComposeResult::sent,
         {"13800138000", "13900139000", "10086"}},
        {"the given recipient typed away", {"13800138000"}, "", "发送", std::nullopt, {}},
        {"cancelled without a recipient", {}, nullptr, "取消", MessageComposeResult::cancelled, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        listener->heard.clear();
        // composed() grows across the cases, so each case compares its own record against the
        // count taken before it.
        const auto before = MessageComposeViewController::composed().size();
        auto composer = present(c.given);
        // Without a script nothing ends after the transition; the composer waits for a tap.
        RunLoop::main().advance(ViewController::transitionDuration);
        EXPECT_FALSE(composer->result().has_value()) << "it waits for the person";
        EXPECT_TRUE(window->findViewWithText("收件人："));
        // Typing starts with a tap on the recipients' field and selectAll, so the typed text
        // replaces the given recipients. An empty string deletes the selection instead. For
        // example, in "the given recipient typed away" the number is selected and deleted, so send
        // stays off and nothing is recorded.
        if (c.typed) {
            ASSERT_TRUE(window->tapView(composer->recipientsField()));
            composer->recipientsField()->selectAll();
            if (*c.typed)
                ASSERT_TRUE(window->typeText(c.typed));
            else
                ASSERT_TRUE(window->deleteBackward());
        }
        // Checked before the tap. "13800138000，13900139000; 10086" is split at the full-width
        // comma, the semicolon and the blank into three numbers, so send is on. " ，  " holds only
        // separators, so it leaves no recipient and send is off.
        EXPECT_EQ(composer->sendButton()->isEnabled(), !c.recorded.empty());
        window->tapViewWithText(c.button);
        RunLoop::main().runUntilIdle();
        // For rows with no expected result, the tap on "发送" met a disabled button. The test then
        // also fires the button's action directly, and finally taps "取消" so the composer ends and
        // the next case starts with nothing presented.
        if (!c.result) {
            EXPECT_TRUE(listener->heard.empty()) << "nothing was sent";
            EXPECT_FALSE(composer->sendButton()->isEnabled());
            EXPECT_EQ(MessageComposeViewController::composed().size(), before);
            // Nor does a tap that reaches the button some other way.
            composer->sendButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
            RunLoop::main().runUntilIdle();
            EXPECT_TRUE(listener->heard.empty());
            ASSERT_TRUE(window->tapViewWithText("取消"));
            RunLoop::main().runUntilIdle();
            EXPECT_EQ(listener->heard, std::vector<MessageComposeResult>{MessageComposeResult::cancelled});
            continue;
        }
        // A tap that ends the composer reaches the listener once and adds one record. Its
        // recipients are the parsed ones, in the typed order.
        EXPECT_EQ(listener->heard, std::vector<MessageComposeResult>{*c.result});
        ASSERT_EQ(MessageComposeViewController::composed().size(), before + 1);
        EXPECT_EQ(MessageComposeViewController::composed().back()["recipients"], Json(c.recorded));
    }
}

TEST_F(MessageComposer, ADelegateThatWentAwayHearsNothing) {
    // A scripted ending needs no recipients: present({}) passes an empty list, and the composer
    // still ends as sent and is recorded.
    MessageComposeViewController::scriptNextResult(MessageComposeResult::sent);
    auto composer = present({});
    // Drops the test's only reference to the listener before the ending fires. The test expects
    // the ending to be set and recorded even with no delegate to tell.
    listener.reset();
    RunLoop::main().advance(ViewController::transitionDuration);
    EXPECT_EQ(composer->result(), MessageComposeResult::sent);
    EXPECT_EQ(MessageComposeViewController::composed().size(), 1u);
}
