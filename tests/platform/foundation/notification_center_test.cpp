/*
 * Tests a notification centre where observers register a callback for a name and get back a shared
 * token. A post on the main loop's thread calls every observer of that name in registration order
 * before it returns. A post from another thread is delivered later through the main run loop.
 * Dropping or removing the token ends delivery, even in the middle of a delivery. The fixture's
 * record helper appends who:name to got, so that each test can compare the order of calls.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

// This thread drives the main loop: the fixture's reset of the loop claims it.
class NotificationCenterTest : public support::PlatformTest {
  protected:
    NotificationCenterTest() : PlatformTest(kRealClock) {}

    NotificationCenter center;
    std::vector<std::string> got;
    // The returned callback captures this, so it must run only while the fixture lives.
    auto record(const std::string& who) {
        return [this, who](const Notification& n) { got.push_back(who + ":" + n.name); };
    }
};

TEST_F(NotificationCenterTest, DeliversAtOnceToEveryObserverOfTheNameInRegistrationOrder) {
    auto a = center.addObserver("login", record("a"));
    auto other = center.addObserver("logout", record("other"));
    auto b = center.addObserver("login", record("b"));
    std::optional<Notification> seen;
    auto c = center.addObserver("login", [&](const Notification& n) {
        got.push_back("c:" + n.name);
        seen = n;
    });

    // This post runs the three login observers before it returns and skips the logout one; object
    // carries the sender as std::any, and userInfo carries the Json.
    center.post("login", std::string("sender"), Json{{"uid", 7}});

    EXPECT_EQ(got, (std::vector<std::string>{"a:login", "b:login", "c:login"}));
    ASSERT_TRUE(seen);
    EXPECT_EQ(std::any_cast<std::string>(seen->object), "sender");
    EXPECT_EQ(seen->userInfo, (Json{{"uid", 7}}));

    got.clear();
    // A whole Notification can be posted too; an empty object and a null userInfo still reach the
    // observer.
    center.post(Notification{"logout", {}, nullptr});
    EXPECT_EQ(got, std::vector<std::string>{"other:logout"});
}

TEST_F(NotificationCenterTest, DroppingOrRemovingTheTokenStopsDelivery) {
    auto dropped = center.addObserver("n", record("dropped"));
    auto removed = center.addObserver("n", record("removed"));
    auto kept = center.addObserver("n", record("kept"));
    // Because copy holds a second reference to the token, kept.reset() below leaves the
    // observation alive, and only kept receives n.
    auto copy = kept; // a second reference keeps the observation alive

    dropped.reset();
    // remove() ends delivery while the token is still held.
    removed->remove();
    removed->remove(); // harmless twice
    kept.reset();
    center.post("n");

    EXPECT_EQ(got, std::vector<std::string>{"kept:n"});
}

TEST_F(NotificationCenterTest, RemovalAndAdditionDuringDeliveryTakeEffectAsTheyHappen) {
    std::shared_ptr<NotificationCenter::Token> second, self, added;
    auto first = center.addObserver("n", [&](const Notification&) {
        got.push_back("first");
        second.reset(); // removes a later observer before its turn
        // added is set only during the first post; that post does not call the new observer, and
        // the next post does.
        if (!added) added = center.addObserver("n", record("added"));
    });
    second = center.addObserver("n", record("second"));
    self = center.addObserver("n", [&](const Notification&) {
        got.push_back("self");
        self->remove(); // removes itself while running
    });

    center.post("n");
    EXPECT_EQ(got, (std::vector<std::string>{"first", "self"}));

    got.clear();
    center.post("n");
    // self removed itself and second stays removed, so only first and the observer added last time
    // run.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "added:n"}));
}

TEST_F(NotificationCenterTest, APostFromAnotherThreadArrivesOnTheMainLoopOnlyWhenItRuns) {
    std::vector<std::thread::id> threads;
    auto token = center.addObserver("done", [&](const Notification& n) {
        threads.push_back(std::this_thread::get_id());
        got.push_back(std::any_cast<std::string>(n.object));
    });

    std::thread worker([&] { center.post("done", std::string("from worker")); });
    worker.join();
    // Nothing has run when the worker finishes; the callback runs only once the main loop runs
    // during waitUntil, and it runs on this thread.
    EXPECT_TRUE(got.empty());

    EXPECT_TRUE(support::waitUntil([&] { return !got.empty(); }, "the posted notification"));
    EXPECT_EQ(got, std::vector<std::string>{"from worker"});
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(NotificationCenterTest, TokensAndCentresMayOutliveEachOther) {
    std::shared_ptr<NotificationCenter::Token> survivor;
    int calls = 0;
    {
        NotificationCenter shortLived;
        survivor = shortLived.addObserver("n", [&](const Notification&) { ++calls; });
        std::thread worker([&] { shortLived.post("n"); });
        worker.join();
    } // the centre goes with a delivery still queued for it
    // The delivery queued for the destroyed centre is dropped when the loop runs, and the
    // surviving token can still be removed and released with no centre behind it.
    RunLoop::main().runUntilIdle();
    survivor->remove();
    survivor.reset();
    EXPECT_EQ(calls, 0);

    {
        auto token = center.addObserver("n", [&](const Notification&) { ++calls; });
        center.post("n");
    }
    // Once the token's scope has ended, this post reaches no one, so only the first post counts.
    center.post("n");
    center.removeAll();
    EXPECT_EQ(calls, 1);
}

TEST_F(NotificationCenterTest, RemoveAllSilencesEveryObserver) {
    auto a = center.addObserver("n", record("a"));
    auto b = center.addObserver("m", record("b"));
    center.removeAll();
    center.post("n");
    center.post("m");
    EXPECT_TRUE(got.empty());
    a.reset(); // tokens of a cleared centre still go quietly
}

TEST_F(NotificationCenterTest, TheDefaultCentreDeliversLikeAnyOther) {
    auto token = NotificationCenter::defaultCenter().addObserver("ping", record("x"));
    NotificationCenter::defaultCenter().post("ping");
    // Resetting the token also removes the observer from the shared default centre, so the second
    // ping is not recorded.
    token.reset();
    NotificationCenter::defaultCenter().post("ping");
    EXPECT_EQ(got, std::vector<std::string>{"x:ping"});
}
