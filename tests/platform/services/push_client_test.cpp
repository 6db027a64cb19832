/*
 * Exercises the shared PushClient through the ServicesTest fixture by driving calls on it and
 * checking its recorded call log, stored state and counters. Set-up calls are logged in order as
 * Json entries. Registration IDs and tag results are checked in two steps: nothing may arrive
 * inside the call, and exactly one answer arrives after RunLoop::main().runUntilIdle().
 * Notifications go either to a receiver callback or to the delegate of the latest registration,
 * which is held weakly.
 */
#include "ServicesFixture.h"

#include "platform/ui/Application.h"

#include <set>
#include <string>
#include <vector>

using namespace platform;
using services_test::ServicesTest;

namespace {

// Every test indexes calls() from zero, so each one relies on starting with an empty call log on
// this process-wide instance.
class PushService : public ServicesTest {
  protected:
    PushClient& push = PushClient::shared();
};

// Answers every centre callback at once, with the given presentation options.
class RecordingDelegate : public PushRegisterDelegate {
  public:
    void willPresentNotification(const Json& userInfo, bool remote,
                                 std::function<void(int)> completion) override {
        // Stores userInfo together with the remote flag, so a test can compare a whole entry with
        // one Json literal.
        presented.push_back({{"userInfo", userInfo}, {"remote", remote}});
        completion(7);
        // Reporting twice lets the tests check that presentationOptions() keeps only {7} and that
        // completionsReported() counts one per presentation.
        completion(7); // a second report counts for nothing
    }
    void didReceiveNotificationResponse(const Json& userInfo, bool remote,
                                        std::function<void()> completion) override {
        tapped.push_back({{"userInfo", userInfo}, {"remote", remote}});
        completion();
    }
    std::vector<Json> presented;
    std::vector<Json> tapped;
};

// Nested Json used across the tests to check that a payload is passed along unchanged.
const Json payload = {{"aps", {{"alert", "您有一条新消息"}}}, {"cmd", 1}, {"url", "http://x/y"}};

} // namespace

TEST_F(PushService, SetUpCallsAreRecordedInOrderWithTheirArguments) {
    push.registerForRemoteNotification(7);
    push.startWithAppKey("abc123", "quorvel", true, {{"remote", payload}});
    // The token is two raw bytes, 0x01 and 0xab, and the recorded token is expected as "01ab", two
    // hex digits per byte.
    push.registerDeviceToken(std::string("\x01\xab", 2));
    push.setBadge(3);
    push.resetBadge();
    push.handleRemoteNotification(payload);

    EXPECT_EQ(push.callNames(), (std::vector<std::string>{"registerForRemoteNotification", "startWithAppKey",
                                                          "registerDeviceToken", "setBadge", "resetBadge",
                                                          "handleRemoteNotification"}));
    const auto& calls = push.calls();
    EXPECT_EQ(calls[0]["types"], 7);
    // launchOptions are recorded as given, and advertisingIdentifier is recorded as null because
    // none was passed.
    EXPECT_EQ(calls[1], (Json{{"call", "startWithAppKey"},
                              {"appKey", "abc123"},
                              {"channel", "quorvel"},
                              {"apsForProduction", true},
                              {"launchOptions", {{"remote", payload}}},
                              {"advertisingIdentifier", nullptr}}));
    EXPECT_EQ(calls[2]["token"], "01ab");
    EXPECT_EQ(calls[5]["userInfo"], payload);
    // setBadge(3) followed by resetBadge() leaves the badge at 0.
    EXPECT_EQ(push.badge(), 0);
}

TEST_F(PushService, RegistrationIdArrivesLaterAndOnlyOnceTheDeviceRegistered) {
    std::vector<std::pair<int, std::string>> answers;
    auto ask = [&] {
        push.registrationID([&](int rescode, const std::string& id) { answers.emplace_back(rescode, id); });
    };
    // Asked before any device token: no answer inside the call, then one answer with a nonzero
    // code and an empty ID once the loop runs.
    ask();
    EXPECT_TRUE(answers.empty());
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers[0].first, 0);
    EXPECT_EQ(answers[0].second, "");

    // After a token, each of the two requests is answered once, both with code 0 and the same
    // non-empty ID.
    push.registerDeviceToken("token-bytes");
    ask();
    ask();
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1].first, 0);
    EXPECT_FALSE(answers[1].second.empty());
    EXPECT_EQ(answers[1], answers[2]);
}

TEST_F(PushService, SetTagsAnswersOnceOnTheMainLoopAndKeepsTagsOnlyOnSuccess) {
    struct Answer {
        int rescode;
        std::set<std::string> tags;
        std::string alias;
    };
    std::vector<Answer> answers;
    auto callback = [&](int rescode, const std::set<std::string>& tags, const std::string& alias) {
        answers.push_back({rescode, tags, alias});
    };

    // Both the answer and the stored tags wait for the main loop.
    push.setTags({"community_3001", "steward"}, "20001", callback);
    EXPECT_TRUE(answers.empty()) << "answered inside the call";
    EXPECT_TRUE(push.currentTags().empty());
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].rescode, 0);
    EXPECT_EQ(answers[0].tags, (std::set<std::string>{"community_3001", "steward"}));
    EXPECT_EQ(push.currentTags(), answers[0].tags);
    EXPECT_EQ(push.currentAlias(), "20001");

    // The scripted 6002 affects only the next setTags. The call after it has no callback but is
    // still applied, so the tags end as {"x"} with alias "y".
    push.setNextTagsResult(6002);
    push.setTags({}, "", callback);
    push.setTags({"x"}, "y", nullptr); // no callback: still applied
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].rescode, 6002);
    EXPECT_EQ(push.currentTags(), (std::set<std::string>{"x"}));
    EXPECT_EQ(push.currentAlias(), "y");
    // A second drain adds nothing, which shows that each setTags answers at most once.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(push.calls().back(), (Json{{"call", "setTags"}, {"tags", {"x"}}, {"alias", "y"}}));
}

TEST_F(PushService, AResetDropsAnAnswerStillOnItsWay) {
    int answered = 0;
    push.setTags({"a"}, "b", [&](int, const std::set<std::string>&, const std::string&) { ++answered; });
    // Resetting before the loop runs means the pending callback never fires and the tags are never
    // stored.
    push.reset();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(answered, 0);
    EXPECT_TRUE(push.currentTags().empty());
}

TEST_F(PushService, DeliveredNotificationsReachTheReceiverWithTheirState) {
    // With no receiver set, delivery is refused.
    EXPECT_FALSE(push.deliverNotification(payload, ApplicationState::active));

    std::vector<std::pair<Json, ApplicationState>> received;
    push.setReceiver([&](const Json& userInfo, ApplicationState state, std::function<void()> completion) {
        received.emplace_back(userInfo, state);
        // Completes twice in the active and inactive states and never in background, so an
        // expected total of 2 shows that duplicates count once and a missing completion counts
        // nothing.
        if (state != ApplicationState::background) {
            completion();
            completion();
        }
    });
    for (auto state : {ApplicationState::active, ApplicationState::inactive, ApplicationState::background})
        EXPECT_TRUE(push.deliverNotification(payload, state));

    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].first, payload);
    EXPECT_EQ(received[1].second, ApplicationState::inactive);
    EXPECT_EQ(received[2].second, ApplicationState::background);
    EXPECT_EQ(push.completionsReported(), 2);
}

TEST_F(PushService, TheCentreCallbacksGoToALivingRegistrationDelegate) {
    auto delegate = std::make_shared<RecordingDelegate>();
    push.registerForRemoteNotificationConfig(7, delegate);

    EXPECT_TRUE(push.presentNotification(payload));
    // presentNotification reports remote as true when no flag is given, while this tap passes
    // false explicitly.
    EXPECT_TRUE(push.tapNotification(payload, false));
    ASSERT_EQ(delegate->presented.size(), 1u);
    EXPECT_EQ(delegate->presented[0], (Json{{"userInfo", payload}, {"remote", true}}));
    ASSERT_EQ(delegate->tapped.size(), 1u);
    EXPECT_EQ(delegate->tapped[0]["remote"], false);
    EXPECT_EQ(push.presentationOptions(), std::vector<int>{7});
    EXPECT_EQ(push.completionsReported(), 2);

    // The client keeps only a weak reference, so once the last shared_ptr is gone, presenting
    // returns false.
    delegate.reset(); // held weakly
    EXPECT_FALSE(push.presentNotification(payload));

    auto other = std::make_shared<RecordingDelegate>();
    push.registerForRemoteNotificationConfig(7, other);
    // A later registration without a delegate replaces the earlier one, so the tap finds no
    // delegate and other receives nothing.
    push.registerForRemoteNotification(7); // the older registration has no delegate
    EXPECT_FALSE(push.tapNotification(payload));
    EXPECT_TRUE(other->tapped.empty());
}
