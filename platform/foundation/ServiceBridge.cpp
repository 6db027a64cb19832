#include "platform/foundation/ServiceBridge.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

// What the service tells the main thread, dispatched by the main run loop as one of its sources.
// The loop counts as having work under way while a message waits or the service is busy.
class ServiceBridge::Inbox final : public RunLoopSource {
  public:
    explicit Inbox(std::function<bool()> isBusy) : m_isBusy(std::move(isBusy)) {}

    // Any thread.
    void post(Task message) {
        {
            std::lock_guard lock(m_mutex);
            m_messages.push_back(std::move(message));
        }
        RunLoop::main().wake();
    }

    bool hasMessages() const {
        std::lock_guard lock(m_mutex);
        return !m_messages.empty();
    }

    // One message at a time, each taken off the queue as it runs: a message that runs the loop
    // within itself (a delegate's modal wait) leaves the ones after it in their order. Those that
    // come meanwhile wait for the next turn, after the loop's own tasks.
    std::size_t dispatchReady() override {
        std::size_t ready;
        {
            std::lock_guard lock(m_mutex);
            ready = m_messages.size();
        }
        std::size_t ran = 0;
        while (ran < ready) {
            Task message;
            {
                std::lock_guard lock(m_mutex);
                if (m_messages.empty()) return ran;
                message = std::move(m_messages.front());
                m_messages.pop_front();
            }
            message();
            ++ran;
        }
        return ran;
    }

    bool isBusy() const override { return hasMessages() || (m_isBusy && m_isBusy()); }

  private:
    std::function<bool()> m_isBusy;
    mutable std::mutex m_mutex;
    std::deque<Task> m_messages;
};

ServiceBridge::ServiceBridge(std::string threadName, std::function<void()> schedule,
                             std::function<bool()> isBusy)
    : m_threadName(std::move(threadName)), m_schedule(std::move(schedule)),
      m_inbox(std::make_shared<Inbox>(std::move(isBusy))) {}

void ServiceBridge::connect() {
    assertMainThread("ServiceBridge::connect");
    RunLoop::main().addSource(m_inbox);
}

void ServiceBridge::disconnect() {
    assertMainThread("ServiceBridge::disconnect");
    RunLoop::main().removeSource(m_inbox);
}

void ServiceBridge::bindServiceThread() {
    m_serviceThread = std::this_thread::get_id();
}

void ServiceBridge::unbindServiceThread() {
    assertServiceThread("ServiceBridge::unbindServiceThread");
    m_serviceThread = std::thread::id();
}

bool ServiceBridge::isServiceThread() const {
    return m_serviceThread.load() == std::this_thread::get_id();
}

#ifndef NDEBUG
void ServiceBridge::assertServiceThread(const char* where) const {
    if (isServiceThread()) return;
    std::fprintf(stderr, "%s: called off the %s thread\n", where, m_threadName.c_str());
    std::abort();
}
#endif

void ServiceBridge::perform(Task fn) {
    bool schedule = false;
    {
        std::lock_guard lock(m_askedMutex);
        m_asked.push_back(std::move(fn));
        schedule = !std::exchange(m_askScheduled, true);
    }
    if (schedule) m_schedule();
}

// One task at a time, each taken off the queue as it runs, and each ends before the next begins. A
// task may turn the service's loop within itself (the engine ending its pages waits there for the
// pages to go): what that turn would run of the asked work waits until the task has ended, so a
// task asked later (a new start of the engine) never runs in the middle of one asked before it
// (and is never undone by the rest of it). Then as many tasks as were waiting at the call run; what
// is asked meanwhile waits for the next call.
void ServiceBridge::runAsked() {
    assertServiceThread("ServiceBridge::runAsked");
    if (m_runningTask) {
        m_askedWithinTask = true; // m_askScheduled stays set: the call below schedules anew
        return;
    }
    std::size_t ready;
    {
        std::lock_guard lock(m_askedMutex);
        ready = m_asked.size();
        m_askScheduled = false;
    }
    for (std::size_t ran = 0; ran < ready; ++ran) {
        Task fn;
        {
            std::lock_guard lock(m_askedMutex);
            fn = std::move(m_asked.front());
            m_asked.pop_front();
        }
        m_runningTask = true;
        fn();
        m_runningTask = false;
    }
    if (std::exchange(m_askedWithinTask, false)) m_schedule();
}

void ServiceBridge::tell(Task fn) {
    assertServiceThread("ServiceBridge::tell");
    m_told.push_back(std::move(fn));
}

// The service raises the events of one happening together (a failed load's failure and its end),
// and the main thread hears them together too.
void ServiceBridge::sendTold() {
    assertServiceThread("ServiceBridge::sendTold");
    if (m_told.empty()) return;
    m_inbox->post([told = std::exchange(m_told, {})] {
        for (const auto& fn : told)
            fn();
    });
}

bool ServiceBridge::hasMessages() const {
    return m_inbox->hasMessages();
}

} // namespace platform
