// A service on a thread of its own, reached through a ServiceBridge as the web engine is: the work
// asked of it runs on its thread in order, what it tells comes back on the main loop in order and
// wakes it, and each side's calls from the wrong thread stop a debug build.
#include "platform/foundation/ServiceBridge.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// The service's own loop: it sleeps until the bridge has work for it, runs it, and sends what the
// work told as one message.
class ToyService {
  public:
    ToyService() {
        m_thread = std::thread([this] {
            bridge.bindServiceThread();
            std::unique_lock lock(m_mutex);
            for (;;) {
                m_cv.wait(lock, [&] { return m_scheduled || m_stop; });
                if (m_stop) return;
                m_scheduled = false;
                lock.unlock();
                bridge.runAsked();
                bridge.sendTold();
                lock.lock();
            }
        });
        bridge.connect();
    }
    ~ToyService() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
        bridge.disconnect();
    }

    // Service thread: one turn of the service's loop from within a task, as GLib's nested
    // iterations are.
    void turnLoopWithin() {
        {
            std::lock_guard lock(m_mutex);
            if (!std::exchange(m_scheduled, false)) return;
        }
        bridge.runAsked();
    }

    ServiceBridge bridge{"toy service",
                         [this] {
                             {
                                 std::lock_guard lock(m_mutex);
                                 m_scheduled = true;
                             }
                             m_cv.notify_all();
                         },
                         [] { return false; }};

  private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_scheduled = false;
    bool m_stop = false;
    std::thread m_thread;
};

class ServiceBridgeTest : public support::PlatformTest {
  protected:
    ServiceBridgeTest() : PlatformTest(kRealClock) {}
};

TEST_F(ServiceBridgeTest, WorkRunsOnTheServiceThreadAndItsNewsWakeTheMainLoopInOrder) {
    ToyService service;
    std::vector<std::string> heard; // main thread only
    std::vector<bool> onServiceThread, onMainThread;
    for (int i = 0; i < 3; ++i)
        service.bridge.perform([&, i] {
            onServiceThread.push_back(service.bridge.isServiceThread());
            service.bridge.tell([&, i] {
                onMainThread.push_back(RunLoop::main().isCurrentThread());
                heard.push_back("news " + std::to_string(i));
                if (i == 2) RunLoop::main().quit();
            });
        });
    // run() sleeps until woken: only the bridge's messages can end it.
    EXPECT_TRUE(support::runReturns("the service's last news"));
    EXPECT_EQ(heard, (std::vector<std::string>{"news 0", "news 1", "news 2"}));
    EXPECT_EQ(onServiceThread, std::vector<bool>(3, true));
    EXPECT_EQ(onMainThread, std::vector<bool>(3, true));
}

TEST_F(ServiceBridgeTest, ATaskThatTurnsTheServicesLoopKeepsTheOrderAsked) {
    ToyService service;
    std::mutex mutex;
    std::vector<std::string> ran; // under mutex
    auto record = [&](const char* name) {
        std::lock_guard lock(mutex);
        ran.push_back(name);
    };
    std::atomic<bool> secondAsked = false;
    // The first task holds the service until A and B wait together, so one call takes both.
    service.bridge.perform([&] {
        while (!secondAsked)
            std::this_thread::yield();
        record("first");
    });
    service.bridge.perform([&] {
        record("A");
        service.bridge.perform([&] { record("C"); });
        service.turnLoopWithin();
        record("A ended");
    });
    service.bridge.perform([&] { record("B"); });
    secondAsked = true;
    ASSERT_TRUE(support::waitUntil(
        [&] {
            std::lock_guard lock(mutex);
            return ran.size() == 5; // A records twice
        },
        "the four tasks to end"));
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "A", "A ended", "B", "C"}))
        << "each task ends before the next begins, in the order asked";
}

TEST_F(ServiceBridgeTest, WhatOneTurnOfTheServiceToldRunsInOneTurnOfTheMainLoop) {
    ToyService service;
    bool taskRan = false, taskRanBetween = true;
    service.bridge.perform([&] {
        service.bridge.tell([&] { RunLoop::main().post([&] { taskRan = true; }); });
        service.bridge.tell([&] { taskRanBetween = taskRan; });
    });
    ASSERT_TRUE(support::waitUntil([&] { return taskRan; }, "the task the first news posted"));
    EXPECT_FALSE(taskRanBetween);
}

TEST_F(ServiceBridgeTest, TheBridgeCountsBusyWhileNewsWaits) {
    ToyService service;
    bool told = false;
    service.bridge.perform([&] { service.bridge.tell([&] { told = true; }); });
    // Without running the main loop, wait until the message is there.
    while (!service.bridge.hasMessages())
        std::this_thread::yield();
    EXPECT_TRUE(RunLoop::main().isSourceBusy());
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(told);
    EXPECT_FALSE(RunLoop::main().isSourceBusy());
}

#ifndef NDEBUG
TEST_F(ServiceBridgeTest, ACallOnTheWrongThreadStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ToyService service;
    EXPECT_DEATH(service.bridge.tell([] {}), "ServiceBridge::tell: called off the toy service thread");
    EXPECT_DEATH(service.bridge.assertServiceThread("Toy::work"),
                 "Toy::work: called off the toy service thread");
    // The main thread's doors, from the service's thread.
    EXPECT_DEATH(
        {
            std::mutex mutex;
            std::condition_variable cv;
            bool done = false;
            service.bridge.perform([&] {
                service.bridge.connect();
                std::lock_guard lock(mutex);
                done = true;
                cv.notify_all();
            });
            std::unique_lock lock(mutex);
            cv.wait(lock, [&] { return done; });
        },
        "ServiceBridge::connect: called off the main thread");
}
#endif

} // namespace
