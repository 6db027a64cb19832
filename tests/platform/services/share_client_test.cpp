/*
 * Tests the shared ShareClient and WeChatClient singletons. They record set-up and handling calls
 * as Json, keep per-channel title, URL and message type, answer each share exactly once after the
 * main loop runs, and accept only URLs scripted beforehand. scriptNextShare and scriptNextStatus
 * set the next answer. Unscripted shares succeed with status 200 on the channel they went to.
 * Shares and the hand-backs of handled URLs are appended to shares.log in the app data directory,
 * one Json object per line, and the tests read that file back to compare entries.
 */
#include "ServicesFixture.h"

#include "platform/foundation/AppData.h"
#include "platform/gfx/Image.h"

#include <fstream>

#include <string>
#include <vector>

using namespace platform;
using services_test::ServicesTest;

namespace {

class ShareService : public ServicesTest {
  protected:
    ShareClient& share = ShareClient::shared();
    WeChatClient& wechat = WeChatClient::shared();

    // Each line must parse, since value() is taken directly. The varying time field is required
    // and then removed, so entries can be compared exactly.
    static std::vector<Json> sharesLog() {
        std::vector<Json> lines;
        std::ifstream in(appDataDir() / "shares.log");
        for (std::string line; std::getline(in, line);) {
            auto entry = platform::parseJson(line).value();
            EXPECT_TRUE(entry.contains("time"));
            entry.erase("time");
            lines.push_back(entry);
        }
        return lines;
    }
};

// Collects whatever handleOpenURL hands over, split into requests and responses.
class Receiver : public WeChatReceiver {
  public:
    void onReq(const WeChatRequest& request) override { requests.push_back(request); }
    void onResp(const WeChatResponse& response) override { responses.push_back(response); }
    std::vector<WeChatRequest> requests;
    std::vector<WeChatResponse> responses;
};

} // namespace

TEST_F(ShareService, SetUpIsRecordedAndChannelDataKept) {
    share.setAppKey("0123456789abcdef01234567");
    share.setToastHidden(true, 1000003);
    share.setQQ("1105000000", "AbCdEf0123456789", "www.vuvar.example");
    share.setWeChat("wx0123456789abcdef", "0123456789abcdef0123456789abcdef", "www.vuvar.example");
    share.openSinaSSO("http://sns.example/sina2/callback");
    share.setChannelData("qq", "标题", "http://a/b");
    share.setMessageType("qq", 1);
    share.applicationDidBecomeActive();

    std::vector<std::string> names;
    for (const auto& call : share.calls())
        names.push_back(call["call"]);
    EXPECT_EQ(names,
              (std::vector<std::string>{"setAppKey", "setToastHidden", "setQQ", "setWeChat", "openSinaSSO",
                                        "setChannelData", "setMessageType", "applicationDidBecomeActive"}));
    EXPECT_EQ(share.calls()[3], (Json{{"call", "setWeChat"},
                                      {"appId", "wx0123456789abcdef"},
                                      {"appSecret", "0123456789abcdef0123456789abcdef"},
                                      {"url", "www.vuvar.example"}}));
    EXPECT_EQ(share.appKey(), "0123456789abcdef01234567");
    auto qq = share.channelData("qq");
    EXPECT_EQ(qq.title, "标题");
    EXPECT_EQ(qq.url, "http://a/b");
    EXPECT_EQ(qq.messageType, 1);
    // A channel with no setMessageType call has an empty optional rather than a default number.
    EXPECT_FALSE(share.channelData("wxsession").messageType.has_value());
}

TEST_F(ShareService, EachShareEndsOnceLaterWithTheScriptedAnswer) {
    struct Case {
        const char* what;
        ShareClient::Outcome outcome;
        std::string message;
        std::string pickedChannel;
        int status;
        std::string channel;
    };
    // Each row scripts an outcome, an optional message and a picked channel, then gives the status
    // and channel the answer must carry. For example, "sheet, picked channel" succeeds with 200 on
    // qq, while cancel and failure answer with an empty channel and statusCancel or statusFailure.
    const Case cases[] = {
        {"post, default", ShareClient::Outcome::success, "", "", 200, "wxtimeline"},
        {"weibo editor", ShareClient::Outcome::success, "", "", 200, "sina"},
        {"sheet, picked channel", ShareClient::Outcome::success, "", "qq", 200, "qq"},
        {"post, cancelled", ShareClient::Outcome::cancel, "", "", ShareClient::statusCancel, ""},
        {"sheet, failed", ShareClient::Outcome::failure, "未安装客户端", "", ShareClient::statusFailure, ""},
    };
    auto picture = Image::withColor(Color{1, 0, 0, 1}, Size{3, 2});
    std::vector<ShareResponse> answers;
    auto collect = [&](const ShareResponse& response) { answers.push_back(response); };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        share.scriptNextShare(c.outcome, c.message, c.pickedChannel);
        // The prefix of the case name selects which of the three share entry points is called.
        std::string what = c.what;
        if (what.starts_with("post"))
            share.postSNS("wxtimeline", "内容", picture, "http://p/q.png", collect);
        else if (what.starts_with("weibo"))
            share.presentWeiboEditor("内容...\nhttp://l", picture, collect);
        else
            share.presentShareSheet("key", "内容", nullptr, {"wxsession", "qq", "sina"}, collect);
        // No answer may be delivered inside the call, so the count must still equal the number of
        // earlier cases.
        EXPECT_EQ(answers.size(), static_cast<std::size_t>(index)) << "answered inside the call";
        RunLoop::main().runUntilIdle();
        ASSERT_EQ(answers.size(), static_cast<std::size_t>(index + 1));
        EXPECT_EQ(answers.back().status, c.status);
        EXPECT_EQ(answers.back().channel(), c.channel);
        EXPECT_EQ(answers.back().message, c.message);
        ++index;
    }
    // The image is recorded only by its size, 3 by 2. The third call, the share sheet, passed
    // nullptr and is recorded as null.
    EXPECT_EQ(share.calls()[0], (Json{{"call", "postSNS"},
                                      {"channel", "wxtimeline"},
                                      {"content", "内容"},
                                      {"image", {{"width", 3}, {"height", 2}}},
                                      {"resourceUrl", "http://p/q.png"}}));
    EXPECT_EQ(share.calls()[2]["image"], nullptr);
    // Unscripted shares succeed on the channel they went to.
    share.postSNS("qq", "x", nullptr, "", collect);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers.back().status, 200);
    EXPECT_EQ(answers.back().channel(), "qq");
}

TEST_F(ShareService, OnlyScriptedUrlsAreTaken) {
    // takeURL marks this URL as accepted. Both handleOpenURL overloads accept it, and an unmarked
    // URL is refused with or without a receiver.
    share.takeURL("tencent1105000000://qzapp/mqzone/0");
    Receiver receiver;
    EXPECT_TRUE(share.handleOpenURL("tencent1105000000://qzapp/mqzone/0"));
    EXPECT_TRUE(share.handleOpenURL("tencent1105000000://qzapp/mqzone/0", nullptr));
    EXPECT_FALSE(share.handleOpenURL("other://x"));
    EXPECT_FALSE(share.handleOpenURL("other://x", &receiver));
    // The receiver argument is logged only as a bool, which is false for a null pointer.
    EXPECT_EQ(share.calls()[1], (Json{{"call", "handleOpenURLWithWeChatReceiver"},
                                      {"url", "tencent1105000000://qzapp/mqzone/0"},
                                      {"receiver", false}}));
}

TEST_F(ShareService, WeChatHandsWhatAUrlCarriesToTheReceiver) {
    WeChatResponse shared;
    shared.kind = WeChatResponse::Kind::sendMessage;
    shared.errCode = WeChatResponse::userCancel;
    WeChatRequest launch;
    launch.kind = WeChatRequest::Kind::launchFromWX;
    launch.openID = "o123";
    // Each scripted URL carries either a response, delivered through onResp, or a request,
    // delivered through onReq.
    wechat.scriptURL("wx0123://platformId=wechat", shared);
    wechat.scriptURL("wx0123://launch", launch);

    Receiver receiver;
    // An unscripted URL returns false and reaches the receiver in no way.
    EXPECT_FALSE(wechat.handleOpenURL("http://not-wechat", &receiver));
    EXPECT_TRUE(receiver.requests.empty() && receiver.responses.empty());

    EXPECT_TRUE(wechat.handleOpenURL("wx0123://platformId=wechat", &receiver));
    ASSERT_EQ(receiver.responses.size(), 1u);
    EXPECT_EQ(receiver.responses[0].kind, WeChatResponse::Kind::sendMessage);
    EXPECT_EQ(receiver.responses[0].errCode, WeChatResponse::userCancel);

    EXPECT_TRUE(wechat.handleOpenURL("wx0123://launch", &receiver));
    ASSERT_EQ(receiver.requests.size(), 1u);
    EXPECT_EQ(receiver.requests[0].kind, WeChatRequest::Kind::launchFromWX);
    EXPECT_EQ(receiver.requests[0].openID, "o123");

    // A scripted URL is still taken without a receiver. The four calls counted are the four
    // handleOpenURL calls, including the rejected one.
    EXPECT_TRUE(wechat.handleOpenURL("wx0123://launch", nullptr)); // taken, nobody told
    EXPECT_EQ(receiver.requests.size(), 1u);
    EXPECT_EQ(wechat.calls().size(), 4u);
}

TEST_F(ShareService, AnyStatusCanBeScriptedAndEveryShareIsLogged) {
    share.setWeChat("wx0123456789abcdef", "0123456789abcdef0123456789abcdef", "www.vuvar.example");
    share.setChannelData("wxtimeline", "标题", "http://h/p");
    share.setMessageType("wxtimeline", 2);
    std::vector<int> statuses;
    auto collect = [&](const ShareResponse& response) { statuses.push_back(response.status); };
    // The scripted 302 applies only to the next share, so the second postSNS falls back to 200.
    // The sheet is unscripted and is logged on qq, the first channel in its list.
    share.scriptNextStatus(302, "重定向");
    share.postSNS("wxtimeline", "内容", nullptr, "http://p/1.png", collect);
    share.postSNS("wxtimeline", "内容", nullptr, "", collect);
    share.scriptNextShare(ShareClient::Outcome::cancel);
    share.presentWeiboEditor("微博", nullptr, collect);
    share.presentShareSheet("0123456789abcdef01234567", "表单", nullptr, {"qq", "sms"}, collect);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(statuses, (std::vector<int>{302, 200, ShareClient::statusCancel, 200}));

    const auto log = sharesLog();
    ASSERT_EQ(log.size(), 4u);
    // The log entry merges the call's arguments with the channel data stored for wxtimeline
    // (title, url, messageType) and the outcome's status and message.
    EXPECT_EQ(log[0], (Json{{"call", "postSNS"},
                            {"channel", "wxtimeline"},
                            {"content", "内容"},
                            {"image", nullptr},
                            {"resourceUrl", "http://p/1.png"},
                            {"title", "标题"},
                            {"url", "http://h/p"},
                            {"messageType", 2},
                            {"status", 302},
                            {"message", "重定向"}}));
    EXPECT_EQ(log[1]["status"], 200);
    EXPECT_EQ(log[2], (Json{{"call", "presentWeiboEditor"},
                            {"channel", "sina"},
                            {"text", "微博"},
                            {"image", nullptr},
                            {"status", ShareClient::statusCancel}}));
    EXPECT_EQ(log[3]["channel"], "qq");
    // The key passed to the share sheet is left out of its log entry.
    EXPECT_FALSE(log[3].contains("appKey"));
    // Neither the WeChat secret nor the service's key is written.
    std::ifstream in(appDataDir() / "shares.log");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The raw file is searched for a substring shared by the WeChat secret and the sheet key, so a
    // match on either one fails the test.
    EXPECT_EQ(text.find("0123456789abcdef"), std::string::npos);
}

TEST_F(ShareService, WeChatHandBacksAreLogged) {
    WeChatResponse shared;
    shared.kind = WeChatResponse::Kind::sendMessage;
    shared.errCode = WeChatResponse::userCancel;
    shared.errStr = "用户取消";
    WeChatRequest launch;
    launch.kind = WeChatRequest::Kind::launchFromWX;
    wechat.scriptURL("wx0123://resp", shared);
    wechat.scriptURL("wx0123://launch", launch);
    wechat.handleOpenURL("wx0123://resp", nullptr);
    wechat.handleOpenURL("http://other", nullptr);
    wechat.handleOpenURL("wx0123://launch", nullptr);
    // Only the two scripted URLs are logged, not the http one. Kinds are written by name,
    // userCancel appears as -2, and the launch request carries no openID field because none was
    // set.
    EXPECT_EQ(sharesLog(),
              (std::vector<Json>{
                  {{"service", "wechat"},
                   {"url", "wx0123://resp"},
                   {"response", "sendMessage"},
                   {"errCode", -2},
                   {"errStr", "用户取消"}},
                  {{"service", "wechat"}, {"url", "wx0123://launch"}, {"request", "launchFromWX"}}}));
}
