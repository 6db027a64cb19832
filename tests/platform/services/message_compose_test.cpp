// The text-message composer stand-in: the can-send switch, scripted endings told once to the
// delegate, the person's own "发送" and "取消" without a script, and the record in shares.log.
#include "ServicesFixture.h"

#include "platform/foundation/AppData.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/ui/Window.h"

#include <fstream>
#include <string>
#include <vector>

using namespace platform;
using services_test::ServicesTest;

namespace {

class Listener : public MessageComposeViewControllerDelegate {
  public:
    void messageComposeViewController_didFinishWithResult(MessageComposeViewController& controller,
                                                          MessageComposeResult result) override {
        heard.push_back(result);
        controller.dismissViewControllerAnimated(false);
    }
    std::vector<MessageComposeResult> heard;
};

class MessageComposer : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        root = ViewController::create();
        showWindow(root);
    }
    std::shared_ptr<MessageComposeViewController> present(const std::vector<std::string>& recipients) {
        auto composer = MessageComposeViewController::create();
        composer->setMessageComposeDelegate(listener);
        composer->setRecipients(recipients);
        composer->setBody("停水通知 http://h/p");
        root->presentViewController(composer, true);
        return composer;
    }
    static std::vector<Json> sharesLog() {
        std::vector<Json> lines;
        std::ifstream in(appDataDir() / "shares.log");
        for (std::string line; std::getline(in, line);)
            lines.push_back(Json::parse(line));
        return lines;
    }

    std::shared_ptr<ViewController> root;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

} // namespace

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->heard.clear();
        MessageComposeViewController::scriptNextResult(c.result);
        auto composer = present({"13800138000"});
        EXPECT_TRUE(window->findViewWithText("停水通知 http://h/p"));
        EXPECT_TRUE(window->findViewWithText("收件人：13800138000"));
        EXPECT_FALSE(composer->result().has_value()) << "it ends once it has appeared";
        RunLoop::main().advance(ViewController::transitionDuration);
        EXPECT_EQ(composer->result(), c.result);
        EXPECT_EQ(listener->heard, std::vector<MessageComposeResult>{c.result});
        EXPECT_EQ(root->presentedViewController(), nullptr);
        // A late tap changes nothing.
        composer->sendButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(listener->heard.size(), 1u);
    }
    const auto log = sharesLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2]["service"], "sms");
    EXPECT_EQ(log[2]["result"], "failed");
    EXPECT_EQ(log[2]["body"], "停水通知 http://h/p");
    EXPECT_EQ(log[2]["recipients"], (Json{"13800138000"}));
    EXPECT_EQ(MessageComposeViewController::composed().size(), 3u);
}

TEST_F(MessageComposer, WithoutAScriptThePersonSendsOrCancels) {
    struct Case {
        const char* button;
        MessageComposeResult result;
    };
    const Case cases[] = {{"发送", MessageComposeResult::sent}, {"取消", MessageComposeResult::cancelled}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        listener->heard.clear();
        auto composer = present({});
        RunLoop::main().advance(ViewController::transitionDuration);
        EXPECT_FALSE(composer->result().has_value()) << "it waits for the person";
        EXPECT_TRUE(window->findViewWithText("收件人："));
        ASSERT_TRUE(window->tapViewWithText(c.button));
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(listener->heard, std::vector<MessageComposeResult>{c.result});
    }
}

TEST_F(MessageComposer, ADelegateThatWentAwayHearsNothing) {
    MessageComposeViewController::scriptNextResult(MessageComposeResult::sent);
    auto composer = present({});
    listener.reset();
    RunLoop::main().advance(ViewController::transitionDuration);
    EXPECT_EQ(composer->result(), MessageComposeResult::sent);
    EXPECT_EQ(MessageComposeViewController::composed().size(), 1u);
}
