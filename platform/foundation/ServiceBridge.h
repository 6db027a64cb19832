#pragma once
// The hand-off between the main thread and a service that runs on a thread of its own (the web
// engine, on its engine thread): work asked of the service runs on its thread in the order asked
// (perform), and what the service tells the main thread runs on the main run loop in the order told
// (tell); what one turn of the service's own loop told runs in one turn of the main loop
// (sendTold). The service's messages are a source of the main run loop, which each one wakes.
//
// Each side's entry points say their thread in code: the service's with assertServiceThread(), the
// main thread's with assertMainThread(). Debug builds stop the program on a call from another
// thread; release builds check nothing.
#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class ServiceBridge {
  public:
    // `threadName` names the service's thread in what a failed check says ("web engine").
    // `schedule` is called on any thread when work waits and the service thread has not been asked
    // for it yet: it makes the service's own loop call runAsked() soon (a GLib idle source, a
    // condition variable). `isBusy` (main thread): whether the service has work under way that will
    // bring news.
    ServiceBridge(std::string threadName, std::function<void()> schedule, std::function<bool()> isBusy);
    ServiceBridge(const ServiceBridge&) = delete;
    ServiceBridge& operator=(const ServiceBridge&) = delete;

    // Main thread: the main run loop dispatches what the service tells from now on.
    void connect();
    // Main thread: it no longer does (what is still told then stays unheard), as a service that
    // goes away before the main loop does.
    void disconnect();

    // On the service's thread, before it does anything else: this thread is the service's.
    void bindServiceThread();
    // On the service's thread as it ends for good: no thread is the service's any more (another
    // thread that the system gives the same id is not taken for it).
    void unbindServiceThread();
    bool isServiceThread() const;
#ifdef NDEBUG
    void assertServiceThread(const char*) const {}
#else
    // Stops the program, naming `where`, unless called on the service's thread.
    void assertServiceThread(const char* where) const;
#endif

    // Any thread: runs fn on the service's thread, after what was asked before.
    void perform(Task fn);
    // Service thread: runs what was asked, in order, one task after the other: a call made within a
    // task (a task that turns the service's loop) runs nothing, and the work waits until that task
    // has ended. What is asked meanwhile waits for the next call, which `schedule` brings.
    void runAsked();
    // Service thread: runs fn on the main run loop, after what was told before.
    void tell(Task fn);
    // Service thread: what was told since the last call goes to the main loop as one message.
    void sendTold();
    // Any thread: whether a message waits for the main loop.
    bool hasMessages() const;

  private:
    class Inbox;

    const std::string m_threadName;
    const std::function<void()> m_schedule;
    std::shared_ptr<Inbox> m_inbox;
    std::atomic<std::thread::id> m_serviceThread{};

    // Shared: what the service's thread is asked to do.
    std::mutex m_askedMutex;
    std::deque<Task> m_asked;
    bool m_askScheduled = false;

    // Service thread.
    std::vector<Task> m_told;
    bool m_runningTask = false;     // a task asked runs
    bool m_askedWithinTask = false; // runAsked() was called within it
};

} // namespace platform
