// The request queue alone, with an owner that records what it is told and goes on as a screen
// does, against the in-process stand-in server.
#include "core/ConnectKeyFetch.h"
#include "core/RequestQueue.h"
#include "tests/support/app/CoreTest.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// What a queue told its owner, in order, and what each caller's blocks heard.
class RecordingOwner : public RequestQueue::Owner {
  public:
    // The owner's own reference to the queue; tests that need the queue gone reset this as well as
    // the fixture's pointer.
    std::shared_ptr<RequestQueue> queue;
    // Each notice in the order received, as the short phrases the tests compare against.
    std::vector<std::string> told;
    // The code of each failure notice, one per failure.
    std::vector<std::int64_t> codes;

    // Records the notice and starts the queue again, which is what sends the next request after
    // each reply, as a screen would.
    void requestQueueGoesOn() override {
        told.push_back("goes on");
        queue->start();
    }
    void requestQueueDidFinish() override { told.push_back("finished"); }
    void requestQueueDidFail(std::int64_t code, const Message&, bool handled, bool connectKey) override {
        // A key failure gets a key prefix, and handled marks whether a caller's block took the
        // error.
        told.push_back(std::string(connectKey ? "key " : "") + (handled ? "failed, handled" : "failed"));
        codes.push_back(code);
    }
    void requestQueueDidFailTransfer() override { told.push_back("transfer failed"); }
    void requestQueueKeyRequestFailed() override { told.push_back("key request failed"); }
};

// Collects what each caller's blocks heard, labelled with the caller's name.
struct Heard {
    std::vector<std::string> events;
    // The callbacks capture this, so a Heard must outlive every request made with its blocks.
    RequestBlocks blocks(const std::string& name) {
        return {.success = [this, name](const Json&, const Message&) { events.push_back(name + " ok"); },
                .dataError = [this,
                              name](std::int64_t code,
                                    const Message&) { events.push_back(name + " " + std::to_string(code)); },
                .netError = [this, name](const platform::HttpError&) { events.push_back(name + " net"); }};
    }
};

class RequestQueueTest : public CoreTest {
  protected:
    void SetUp() override {
        // Starts the server first, then creates the queue with the recording owner and gives the
        // owner the same queue.
        CoreTest::SetUp();
        startServer();
        owner = std::make_shared<RecordingOwner>();
        owner->queue = queue = RequestQueue::create(owner);
    }
    void TearDown() override {
        // Drops the owner's reference as well as the fixture's, so the queue is released here.
        owner->queue.reset();
        queue.reset();
        CoreTest::TearDown();
    }
    static std::string url(const std::string& method) { return KZQAPIUrl::appBaseUrl() + method; }
    // Arms the next request for method to be answered with code, an empty message and empty data.
    void answer(const std::string& method, int code) {
        server->server().hookNext(method, devserver::Hook::answer(code, "", Json::object()));
    }
    // Methods in the order the server received them, key requests included.
    std::vector<std::string> methods() const {
        std::vector<std::string> names;
        for (const auto& r : server->server().requestLog())
            names.push_back(r.method);
        return names;
    }
    // Methods received from position from on; a position past the end gives an empty list.
    std::vector<std::string> methodsFrom(std::size_t from) const {
        auto all = methods();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
    // URLs still waiting in the queue, head first.
    std::vector<std::string> queuedUrls() const {
        std::vector<std::string> urls;
        for (const auto& r : queue->requests())
            urls.push_back(r->mUrl());
        return urls;
    }
    // Waits until the queue stops running, then drains the run loop so the owner's notices and the
    // blocks have been delivered before the checks.
    [[nodiscard]] ::testing::AssertionResult settled(const std::string& what) {
        auto result = support::waitUntil([&] { return !queue->isRunning(); }, what);
        platform::RunLoop::main().runUntilIdle();
        return result;
    }

    static constexpr const char* kGetKey = "account.authority.getkey";
    std::shared_ptr<RecordingOwner> owner;
    std::shared_ptr<RequestQueue> queue;
};

TEST_F(RequestQueueTest, RunsOneRequestAtATimeInOrderBehindAKeyRequest) {
    Heard heard;
    answer("test.a", 0);
    answer("test.b", 0);
    // A GET with null params and a POST with an object go into the same queue.
    queue->add(RequestManager::GET, url("test.a"), nullptr, heard.blocks("a"));
    queue->add(RequestManager::POST, url("test.b"), Json{{"x", 1}}, heard.blocks("b"));
    EXPECT_TRUE(methods().empty()) << "adding sends nothing";

    queue->start();
    EXPECT_TRUE(queue->isRunning());
    // Start puts a key request in front of the queue because no key is held.
    EXPECT_EQ(queuedUrls().front(), KZQAPIUrl::urlForAutorityConnectInfo()) << "no key held: the key first";
    const auto head = queue->currentOperation();
    // A second start while the head is out leaves the same operation in charge.
    queue->start(); // ignored while the head is in flight
    EXPECT_EQ(queue->currentOperation(), head);

    // Waits for both callers, then drains the loop to collect the owner's last notice.
    ASSERT_TRUE(support::waitUntil([&] { return heard.events.size() == 2; }, "both replies"));
    platform::RunLoop::main().runUntilIdle();
    // The key request goes first, then the requests in the order they were added.
    EXPECT_EQ(methods(), (std::vector<std::string>{kGetKey, "test.a", "test.b"}));
    EXPECT_EQ(heard.events, (std::vector<std::string>{"a ok", "b ok"}));
    // The owner hears goes on after the key reply and after test.a, then finished after test.b;
    // the key reply reaches no caller.
    EXPECT_EQ(owner->told, (std::vector<std::string>{"goes on", "goes on", "finished"}));
    EXPECT_TRUE(queue->requests().empty());
    EXPECT_FALSE(queue->isRunning());
}

TEST_F(RequestQueueTest, TheFirstFailureStopsTheQueueWithTheFailedRequestAtItsHead) {
    struct Case {
        const char* name;
        devserver::Hook failure;
        bool withBlocks;
        std::string heard; // what test.a's caller heard
        std::string told;  // what the owner heard last
    };
    // The two refusals differ only in whether test.a has blocks. The third case answers with an
    // HTTP 500 plain-text body, which the caller hears as a net error and the owner as a failed
    // transfer.
    const Case cases[] = {
        {"refused, the caller takes it", devserver::Hook::answer(5, "办理失败"), true, "a 5",
         "failed, handled"},
        {"refused, nobody takes it", devserver::Hook::answer(5, "办理失败"), false, "", "failed"},
        {"a server error status", devserver::Hook::raw(500, "text/plain", "down"), true, "a net",
         "transfer failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a held key and an empty queue, so no key request goes first.
        holdKey();
        queue->clear();
        owner->told.clear();
        Heard heard;
        server->server().hookNext("test.a", c.failure);
        answer("test.b", 0);
        queue->add(RequestManager::GET, url("test.a"), nullptr,
                   c.withBlocks ? heard.blocks("a") : RequestBlocks{});
        queue->add(RequestManager::GET, url("test.b"), nullptr, heard.blocks("b"));
        // Counts the requests seen so far, because the server's log runs across all cases.
        const auto before = methods().size();
        queue->start();
        ASSERT_TRUE(settled("the first request's failure"));

        EXPECT_EQ(heard.events,
                  c.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard});
        ASSERT_FALSE(owner->told.empty());
        EXPECT_EQ(owner->told.back(), c.told);
        // The failed request stays at the head, with test.b still behind it.
        EXPECT_EQ(queuedUrls(), (std::vector<std::string>{url("test.a"), url("test.b")}));
        EXPECT_EQ(methods().size() - before, 1u) << "test.b waits";

        // The next start sends the failed head again, then goes on.
        answer("test.a", 0);
        // A plain start retries from the head; the server now answers test.a with 0, so the queue
        // runs to finished.
        queue->start();
        ASSERT_TRUE(support::waitUntil([&] { return queue->requests().empty(); }, "the queue to run empty"));
        EXPECT_EQ(owner->told.back(), "finished");
    }
}

TEST_F(RequestQueueTest, AKeyRefusalSendsTheRequestAgainOnceBehindANewKey) {
    // Both key codes from ConnectKeyFetch are expected to take the same path.
    for (int code : {ConnectKeyFetch::kKeyUnknown, ConnectKeyFetch::kKeyRefused}) {
        SCOPED_TRACE(code);
        // Refused once: a new key, the request again, and only the second answer reaches the caller.
        holdKey();
        owner->told.clear();
        Heard heard;
        // The first answer refuses the key and the second accepts, so the repeated request
        // succeeds and the refusal never reaches the caller.
        answer("test.a", code);
        answer("test.a", 0);
        auto before = methods().size();
        queue->add(RequestManager::GET, url("test.a"), nullptr, heard.blocks("a"));
        queue->start();
        ASSERT_TRUE(support::waitUntil([&] { return !heard.events.empty(); }, "the request's answer"));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(heard.events, std::vector<std::string>{"a ok"});
        // test.a, then a key request, then test.a again.
        EXPECT_EQ(methodsFrom(before), (std::vector<std::string>{"test.a", kGetKey, "test.a"}));
        EXPECT_EQ(owner->told, (std::vector<std::string>{"goes on", "goes on", "finished"}));

        // Refused again behind the new key: this time it is the caller's answer and the owner's
        // failure, with a key request in front of the request, and nothing more is sent.
        owner->told.clear();
        heard.events.clear();
        // Both test.b answers refuse, so the retry behind the new key is refused too.
        answer("test.b", code);
        answer("test.b", code);
        queue->add(RequestManager::GET, url("test.b"), nullptr, heard.blocks("b"));
        before = methods().size();
        queue->start();
        ASSERT_TRUE(support::waitUntil([&] { return !heard.events.empty(); }, "the second refusal"));
        platform::RunLoop::main().runUntilIdle();
        // The second refusal reaches the caller with its code.
        EXPECT_EQ(heard.events, std::vector<std::string>{"b " + std::to_string(code)});
        EXPECT_EQ(methodsFrom(before), (std::vector<std::string>{"test.b", kGetKey, "test.b"}));
        EXPECT_EQ(owner->told, (std::vector<std::string>{"goes on", "goes on", "failed, handled"}));
        EXPECT_EQ(owner->codes.back(), code);
        queue->addConnectKeyRequest(); // what the owner's reply-code table does for a refused key
        queue->addConnectKeyRequest(); // one is enough
        // Only one key request stands in front of test.b after the two additions.
        EXPECT_EQ(queuedUrls(),
                  (std::vector<std::string>{KZQAPIUrl::urlForAutorityConnectInfo(), url("test.b")}));
        // Adding a key request does not start the queue.
        EXPECT_FALSE(queue->isRunning());
        // Clears the queue and forgets the key so the next code starts with neither.
        queue->clear();
        ConnectKeyFetch::forgetKey();
    }
}

TEST_F(RequestQueueTest, AFailedKeyRequestTellsTheOwnerAndStops) {
    Heard heard;
    // The key request is refused, so test.a is never sent.
    server->server().hookNext(kGetKey, devserver::Hook::answer(ConnectKeyFetch::kKeyRefused, "会话已失效"));
    queue->add(RequestManager::GET, url("test.a"), nullptr, heard.blocks("a"));
    queue->start();
    ASSERT_TRUE(settled("the key request's failure"));
    // The owner hears the key request's failure, then a key failure marked handled.
    EXPECT_EQ(owner->told, (std::vector<std::string>{"key request failed", "key failed, handled"}));
    EXPECT_TRUE(heard.events.empty());
    // Both the key request and test.a stay queued for a later start.
    EXPECT_EQ(queuedUrls(),
              (std::vector<std::string>{KZQAPIUrl::urlForAutorityConnectInfo(), url("test.a")}));
}

TEST_F(RequestQueueTest, ClearingLeavesTheRunningTransferAloneAndItsAnswerStillComes) {
    struct Case {
        const char* name;
        devserver::Hook answer;
        std::string heard; // what test.a's caller heard
        std::string told;  // what the owner heard
    };
    const Case cases[] = {
        {"success", devserver::Hook::answer(0, ""), "a ok", "finished"},
        {"refused", devserver::Hook::answer(5, "办理失败"), "a 5", "failed, handled"},
        {"a server error status", devserver::Hook::raw(500, "text/plain", "down"), "a net",
         "transfer failed"},
    };
    holdKey();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner->told.clear();
        Heard heard;
        // A held answer waits at the server until releaseHeld, so the clear below happens while
        // test.a is in flight.
        auto held = c.answer;
        held.held = true;
        server->server().hookNext("test.a", held);
        queue->add(RequestManager::GET, url("test.a"), nullptr, heard.blocks("a"));
        queue->start();
        // Waits until test.a has reached the server and is being held.
        ASSERT_TRUE(
            support::waitUntil([&] { return server->server().answersHeld() == 1; }, "test.a at the server"));
        const auto operation = queue->currentOperation();

        // Clearing empties the list and lets a new start run, but does not cancel the transfer
        // already out.
        queue->clear();
        EXPECT_TRUE(queue->requests().empty());
        EXPECT_FALSE(queue->isRunning()) << "a new start may go ahead";
        EXPECT_FALSE(operation->isCancelled());

        // Releases the answer, then waits until the client has no transfer left.
        server->server().releaseHeld();
        ASSERT_TRUE(support::waitUntil([] { return platform::HttpClient::shared().inFlight() == 0; },
                                       "test.a's reply"));
        platform::RunLoop::main().runUntilIdle();
        // The old answer still reaches test.a's caller and the owner as usual.
        EXPECT_EQ(heard.events, std::vector<std::string>{c.heard});
        EXPECT_EQ(owner->told, std::vector<std::string>{c.told});
    }

    // A request queued after the clear stays queued through the old answer, and goes on after it.
    owner->told.clear();
    Heard heard;
    auto held = devserver::Hook::answer(0, "");
    held.held = true;
    server->server().hookNext("test.a", held);
    answer("test.b", 0);
    queue->add(RequestManager::GET, url("test.a"), nullptr, heard.blocks("a"));
    queue->start();
    ASSERT_TRUE(
        support::waitUntil([&] { return server->server().answersHeld() == 1; }, "test.a at the server"));
    queue->clear();
    // test.b is added after the clear while test.a is held, so it waits for test.a's answer.
    queue->add(RequestManager::GET, url("test.b"), nullptr, heard.blocks("b"));
    server->server().releaseHeld();
    // test.b goes out from test.a's answer, so the client has a request in flight until test.b's
    // answer is in, or until test.a's when nothing went on after it.
    ASSERT_TRUE(
        support::waitUntil([] { return platform::HttpClient::shared().inFlight() == 0; }, "test.a's answer"));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"a ok", "b ok"}));
    // One goes on after test.a's answer, which sends test.b, then finished after test.b.
    EXPECT_EQ(owner->told, (std::vector<std::string>{"goes on", "finished"}));
    EXPECT_TRUE(queue->requests().empty());
}

TEST_F(RequestQueueTest, DestroyingTheQueueCancelsItsTransferAndNobodyHearsOfIt) {
    holdKey();
    Heard heard;
    // A 30-second delay keeps the transfer in flight while the queue is destroyed.
    server->server().hookNext("test.slow", devserver::Hook::delayed(std::chrono::seconds(30)));
    queue->add(RequestManager::GET, url("test.slow"), nullptr, heard.blocks("slow"));
    queue->start();
    auto operation = queue->currentOperation();
    ASSERT_TRUE(operation);
    std::weak_ptr<RequestQueue> weak = queue;
    // Both references to the queue must go for it to be destroyed.
    owner->queue.reset();
    queue.reset();
    EXPECT_TRUE(weak.expired()) << "the replies do not keep the queue";
    // Destroying the queue cancels the operation it had started.
    EXPECT_TRUE(operation->isCancelled());
    platform::RunLoop::main().runUntilIdle();
    // After draining the loop, neither the caller nor the owner has heard anything.
    EXPECT_TRUE(heard.events.empty());
    EXPECT_TRUE(owner->told.empty());
}

TEST_F(RequestQueueTest, AnOwnerGoneMeanwhileHearsNothingAndTheQueueStops) {
    holdKey();
    Heard heard;
    answer("test.a", 0);
    answer("test.b", 0);
    queue->add(RequestManager::GET, url("test.a"), nullptr, heard.blocks("a"));
    queue->add(RequestManager::GET, url("test.b"), nullptr, heard.blocks("b"));
    queue->start();
    owner.reset(); // the queue refers to its owner weakly
    ASSERT_TRUE(support::waitUntil([] { return platform::HttpClient::shared().inFlight() == 0; },
                                   "the head's reply"));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(heard.events.empty());
    // test.b is never sent, because no owner remains to start the queue again.
    EXPECT_EQ(methods(), std::vector<std::string>{"test.a"});
    owner = std::make_shared<RecordingOwner>(); // for the fixture's tear-down
}

} // namespace
