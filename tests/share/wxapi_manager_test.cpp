// The WeChat adapter sorts what WeChat hands back: responses and requests to its delegate by
// kind, payment results as a notification.
#include "platform/foundation/AppData.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/WeChatClient.h"
#include "share/WXApiManager.h"
#include "tests/support/app/CoreTest.h"

#include <fstream>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vuvar;
using platform::WeChatRequest;
using platform::WeChatResponse;

namespace {

// Records the name of each callback in the order it arrives, so a test can compare the whole
// vector: one entry means exactly one method was reached, and an empty vector means none was.
class RecordingDelegate : public WXApiManagerDelegate {
  public:
    void managerDidRecvMessageResponse(const WeChatResponse&) override { heard.push_back("messageResponse"); }
    void managerDidRecvAuthResponse(const WeChatResponse&) override { heard.push_back("authResponse"); }
    void managerDidRecvAddCardResponse(const WeChatResponse&) override { heard.push_back("addCardResponse"); }
    void managerDidRecvGetMessageReq(const WeChatRequest&) override { heard.push_back("getMessageReq"); }
    void managerDidRecvShowMessageReq(const WeChatRequest&) override { heard.push_back("showMessageReq"); }
    void managerDidRecvLaunchFromWXReq(const WeChatRequest&) override { heard.push_back("launchFromWXReq"); }
    std::vector<std::string> heard;
};

class WXApiManagerTest : public vuvar::test::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The manager is a shared singleton, so this fixture's recorder is installed for each test
        // and removed again in TearDown.
        manager().setDelegate(recorder);
        payToken = platform::NotificationCenter::defaultCenter().addObserver(
            WXApiManager::kPayReturnNotification, [this](const platform::Notification& n) {
                // A pointer any_cast yields null when the notification carries anything other than
                // a WeChatResponse; 99 is then recorded, so a wrong payload fails the comparison
                // instead of passing unnoticed.
                auto* response = std::any_cast<WeChatResponse>(&n.object);
                payments.push_back(response ? response->errCode : 99);
            });
    }
    void TearDown() override {
        // Without this, later tests would still reach this fixture's recorder through the
        // singleton.
        manager().setDelegate({});
        CoreTest::TearDown();
    }
    static WXApiManager& manager() { return WXApiManager::sharedManager(); }

    // WeChat's library logs what it takes to the data directory: the fixture's.
    std::shared_ptr<RecordingDelegate> recorder = std::make_shared<RecordingDelegate>();
    std::shared_ptr<platform::NotificationCenter::Token> payToken;
    std::vector<int> payments;
};

struct ResponseCase {
    WeChatResponse::Kind kind;
    // An empty string is mapped to an empty expected vector in the test below.
    const char* heard; // "" for nothing
    // When true, exactly one payment notification is expected, carrying the response's errCode.
    bool announced;
};

class ResponseSorting : public WXApiManagerTest, public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(ResponseSorting, EachKindGoesToItsPlace) {
    WeChatResponse response;
    response.kind = GetParam().kind;
    // userCancel makes the announced code distinguishable from the 99 fallback in the observer.
    response.errCode = WeChatResponse::userCancel;
    // Through WeChat's library, as a URL that opened the app hands it over.
    platform::WeChatClient::shared().scriptURL("wxid://resp", response);
    // ASSERT stops the test here when the scripted URL is not handled, so the expectations below
    // never run on a response that was never delivered.
    ASSERT_TRUE(platform::WeChatClient::shared().handleOpenURL("wxid://resp", &manager()));

    const std::string heard = GetParam().heard;
    // For example, the pay case expects no delegate call ({}) and a payments vector of
    // {userCancel}.
    EXPECT_EQ(recorder->heard, heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{heard});
    EXPECT_EQ(payments,
              GetParam().announced ? std::vector<int>{WeChatResponse::userCancel} : std::vector<int>{});
}

// Each delegate kind reaches its own method; pay goes only to the notification, and other goes
// nowhere.
INSTANTIATE_TEST_SUITE_P(
    WXApiManager, ResponseSorting,
    ::testing::Values(ResponseCase{WeChatResponse::Kind::sendMessage, "messageResponse", false},
                      ResponseCase{WeChatResponse::Kind::auth, "authResponse", false},
                      ResponseCase{WeChatResponse::Kind::addCard, "addCardResponse", false},
                      ResponseCase{WeChatResponse::Kind::pay, "", true},
                      ResponseCase{WeChatResponse::Kind::other, "", false}));

struct RequestCase {
    WeChatRequest::Kind kind;
    const char* heard;
};

class RequestSorting : public WXApiManagerTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RequestSorting, EachKindGoesToItsPlace) {
    WeChatRequest request;
    request.kind = GetParam().kind;
    // Requests are passed straight to onReq here, not scripted through a URL.
    manager().onReq(request);
    const std::string heard = GetParam().heard;
    EXPECT_EQ(recorder->heard, heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{heard});
    // No request kind may post a payment notification.
    EXPECT_TRUE(payments.empty());
}

INSTANTIATE_TEST_SUITE_P(WXApiManager, RequestSorting,
                         ::testing::Values(RequestCase{WeChatRequest::Kind::getMessage, "getMessageReq"},
                                           RequestCase{WeChatRequest::Kind::showMessage, "showMessageReq"},
                                           RequestCase{WeChatRequest::Kind::launchFromWX, "launchFromWXReq"},
                                           RequestCase{WeChatRequest::Kind::other, ""}));

TEST_F(WXApiManagerTest, WithoutADelegateOnlyPaymentsAreAnnounced) {
    // This drops the recorder that SetUp installed, so any delegate call would have nowhere to go.
    manager().setDelegate({});
    // A share that returns from WeChat, a payment and a launch, each through a URL that opened
    // the app, as the application delegate hands them over.
    auto& wechat = platform::WeChatClient::shared();
    wechat.scriptURL("wx://share", WeChatResponse{WeChatResponse::Kind::sendMessage});
    wechat.scriptURL("wx://pay", WeChatResponse{WeChatResponse::Kind::pay});
    wechat.scriptURL("wx://launch", WeChatRequest{WeChatRequest::Kind::launchFromWX});
    for (const char* url : {"wx://share", "wx://pay", "wx://launch"})
        EXPECT_TRUE(wechat.handleOpenURL(url, &manager())) << url;
    EXPECT_TRUE(recorder->heard.empty());
    // Only the pay URL produces a notification, and its response sets no errCode, yet success is
    // expected.
    EXPECT_EQ(payments, std::vector<int>{WeChatResponse::success});
    std::ifstream log(platform::appDataDir() / "shares.log");
    int lines = 0;
    // A missing log file reads as zero lines, which fails the check below.
    for (std::string line; std::getline(log, line);)
        ++lines;
    // One line is expected for each of the three handed-back URLs.
    EXPECT_EQ(lines, 3) << "what WeChat handed back is on record";

    // A delegate that has gone away is not reached either.
    auto gone = std::make_shared<RecordingDelegate>();
    manager().setDelegate(gone);
    // This drops the test's only strong reference; the test then expects onResp to reach no one
    // and delegate() to be empty.
    gone.reset();
    manager().onResp(WeChatResponse{WeChatResponse::Kind::auth});
    EXPECT_FALSE(manager().delegate());
}

} // namespace
