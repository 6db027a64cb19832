#pragma once
// The main run loop: posted tasks, delayed tasks and timers, all run on the thread that drives
// the loop. post() is safe from any thread (network completions arrive that way).
#include "platform/foundation/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

using Task = std::function<void()>;
using TaskId = std::uint64_t;

class RunLoop;

// The handle of a delayed task: whoever holds it owns the task, and dropping, resetting or
// overwriting it cancels the task if it has not run yet. So an object that keeps the handle of a
// task calling back into itself may let the task capture `this`: the task cannot outlive it.
// Move-only, like the task it stands for. One handle is not for two threads at once, but it may
// be made, moved and dropped on any thread; dropping it inside its own task, or after the task
// ran, does nothing.
class [[nodiscard]] DelayedTask {
  public:
    DelayedTask() = default;
    DelayedTask(DelayedTask&& other) noexcept;
    DelayedTask& operator=(DelayedTask&& other) noexcept;
    DelayedTask(const DelayedTask&) = delete;
    DelayedTask& operator=(const DelayedTask&) = delete;
    ~DelayedTask();

    // Cancels the task unless it has run, and leaves the handle empty.
    void reset();
    // Lets the task run without an owner and leaves the handle empty; returns the task's id, which
    // RunLoop::cancel still takes.
    TaskId release();
    // Whether the handle holds a task (which may have run meanwhile).
    explicit operator bool() const { return m_id != 0; }

  private:
    friend class RunLoop;
    DelayedTask(RunLoop* loop, TaskId id) : m_loop(loop), m_id(id) {}

    RunLoop* m_loop = nullptr;
    TaskId m_id = 0;
};

// Events from outside the loop's own queues that the loop dispatches too (the web engine's
// messages to the main thread). A source keeps its events itself; whoever hands it one wakes the
// loop through RunLoop::wake(), the one waker that the loop's tasks, timers and every source share.
// Main thread only.
class RunLoopSource {
  public:
    virtual ~RunLoopSource() = default;
    // Dispatches what is ready now, without blocking; returns how many events ran.
    virtual std::size_t dispatchReady() = 0;
    // Whether the source has work under way that will bring events (a page loading).
    virtual bool isBusy() const = 0;
};

class RunLoop {
  public:
    static RunLoop& main();

    // The clock the loop runs on; a new clock drops every pending delayed task.
    void setClock(std::shared_ptr<Clock> clock);
    Clock& clock() const { return *m_clock; }
    // Installs a fresh manual clock and returns it (tests and tours).
    ManualClock& useManualClock(double wallStart = 1'765'000'000.0);
    // Drops every pending task and puts back the real clock; for test fixtures. An installed
    // source stays. The thread that resets the loop is its thread from then on.
    void reset();
    // The calling thread becomes the loop's thread, on purpose (a test that must run main-thread
    // code on a thread it can abandon). Nothing else moves the loop to another thread.
    void adoptThread();

    // Adds an outside event source (once); the loop dispatches its sources in the order added.
    void addSource(std::shared_ptr<RunLoopSource> source);
    void removeSource(const std::shared_ptr<RunLoopSource>& source);
    // Whether an installed source has work under way (false without one).
    bool isSourceBusy() const;

    // Any thread: ends the wait of the thread that drives the loop (the loop's own wait, or a
    // host's wait between beginOutsideWait() and endOutsideWait()), or makes its next wait end at
    // once. A post and a new delayed task do it themselves; a source does it for each event.
    void wake();
    // A host that sleeps in a wait of its own (a window waiting for input) says here how a wake
    // ends that wait: `wakeOutside` is called on the waking thread. nullptr removes it.
    void setOutsideWaker(std::function<void()> wakeOutside);
    // Loop thread, just before the host's own wait: how long it may sleep. Zero when a task is
    // ready or a wake came since the loop last ran its tasks; the time until the next delayed task
    // falls due on the real clock; nullopt when only a wake can bring work. Until
    // endOutsideWait(), the first wake calls the outside waker.
    std::optional<Duration> beginOutsideWait();
    void endOutsideWait();

    // Runs fn on the loop as soon as possible, after what was posted before it.
    void post(Task fn);
    // Runs fn once `delay` has passed on the loop's clock, unless the returned handle is dropped
    // first. Any thread.
    DelayedTask postAfter(Duration delay, Task fn);
    // The same without an owner: nothing can call fn off, so it must check for itself that what it
    // touches still lives (a weak binding). Any thread.
    void postAfterDetached(Duration delay, Task fn);
    // Cancels a delayed task that has not run yet; harmless otherwise. Any thread.
    void cancel(TaskId id);

    // Runs everything that is ready now (posted tasks, delayed tasks that are due), including
    // what those tasks post, until nothing is ready. Returns how many tasks ran.
    std::size_t runUntilIdle();
    // Keeps running ready tasks and waiting for new ones until cond() holds or `realLimit` of
    // real time has passed. With a manual clock, delayed tasks fire only through advance().
    // cond() is looked at after every task and at least every 10 ms, so a condition another thread
    // makes true ends the wait without posting anything (tests and tours wait so; a window does
    // not).
    bool runUntil(const std::function<bool()>& cond, Duration realLimit);
    // Manual clock only: moves time forward by d, firing due tasks in order of their due time,
    // each with the clock set to its due time, then runs what is ready.
    void advance(Duration d);
    // Real clock: runs until quit().
    void run();
    void quit();

    // True on the loop's thread: the one that made it (or last reset it). Only that thread drives
    // the loop; a debug build stops a drive from another thread, so no stray call can move what
    // assertMainThread checks.
    bool isCurrentThread() const;
    // How many delayed tasks are pending (timers included).
    std::size_t pendingDelayed() const;
    bool hasReadyWork() const;

  private:
    friend class RunLoopTestApi;
    RunLoop();
    struct Delayed {
        double due;
        std::uint64_t seq;
        TaskId id;
    };
    TaskId schedule(Duration delay, Task fn);
    bool runOneReady();
    // Stops a debug build when `where` drives the loop off its thread.
    void checkDriver(const char* where) const;
    std::vector<std::shared_ptr<RunLoopSource>> sources() const;
    std::size_t dispatchSources();
    // The loop is about to look at everything it has: the wakes until now are answered.
    void takeWakes();
    // With the lock held: sleeps until a wake (quit() wakes too) or `wakeAt` at the latest, unless
    // a wake has come already.
    void sleepUntil(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point wakeAt);
    // With the lock held: when the next delayed task falls due on the real clock (max() for none).
    std::chrono::steady_clock::time_point nextDue() const;

    std::shared_ptr<Clock> m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Task> m_posted;
    // Ordered by (due time, sequence): tasks due at the same time run in posting order.
    std::map<std::pair<double, std::uint64_t>, std::pair<TaskId, Task>> m_delayed;
    std::map<TaskId, std::pair<double, std::uint64_t>> m_delayedIndex;
    std::uint64_t m_seq = 0;
    TaskId m_nextId = 1;
    bool m_quit = false;
    std::atomic<std::uint64_t> m_postCount{0};
    std::thread::id m_thread;
    std::vector<std::shared_ptr<RunLoopSource>> m_sources;
    bool m_woken = false; // a wake came since the loop last looked at its work
    bool m_asleep = false;
    bool m_outsideWaiting = false; // the host sleeps in its own wait
    std::function<void()> m_wakeOutside;
};

// Says a "main thread only" contract in code: in debug builds a call from any thread but the one
// driving the main run loop stops the program, naming `where`; release builds check nothing.
#ifdef NDEBUG
inline void assertMainThread(const char*) {}
#else
void assertMainThread(const char* where);
#endif

} // namespace platform
