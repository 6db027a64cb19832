/*
 * Holds posted tasks in a FIFO deque and delayed tasks in a map ordered by (due time, sequence),
 * with an index from task id to key so cancel can find them; one mutex guards all of it. wake()
 * sets a flag and notifies the condition variable or a host's outside waker, and every driver
 * (runUntilIdle, runUntil, advance, run) first answers the wakes, then runs ready tasks through
 * runOneReady, dispatches sources and only then sleeps. Tasks are always moved out and run or
 * destroyed with the lock released, so they may post, schedule or cancel. DelayedTask handles
 * cancel their task through the loop's id when dropped.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/RunLoopTestApi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// The longest runUntil sleeps before looking at cond() again, so a condition changed by another
// thread is seen within about this long.
constexpr std::chrono::milliseconds kLookAgain{10};

} // namespace

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop(); // never destroyed: other threads may still post at exit
    return *loop;
}

// The constructing thread becomes the loop's thread; for main(), that is whichever thread first
// calls RunLoop::main().
RunLoop::RunLoop() : m_clock(std::make_shared<RealClock>()), m_thread(std::this_thread::get_id()) {}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
    // Due times were measured on the old clock's uptime, so pending delayed tasks are dropped;
    // posted tasks stay.
    m_delayed.clear();
    m_delayedIndex.clear();
}

ManualClock& RunLoop::useManualClock(double wallStart) {
    auto clock = std::make_shared<ManualClock>(wallStart);
    // The reference stays valid while the loop holds this clock, that is until the next setClock
    // or reset.
    ManualClock& ref = *clock;
    setClock(std::move(clock));
    return ref;
}

void RunLoop::reset() {
    std::deque<Task> posted;
    std::map<std::pair<double, std::uint64_t>, std::pair<TaskId, Task>> delayed;
    {
        std::lock_guard lock(m_mutex);
        posted.swap(m_posted);
        delayed.swap(m_delayed);
        m_delayedIndex.clear();
        m_clock = std::make_shared<RealClock>();
        m_quit = false;
    }
    // Tasks are destroyed outside the lock: their captures may post or cancel.
    posted.clear();
    delayed.clear();
    adoptThread();
}

void RunLoop::adoptThread() {
    std::lock_guard lock(m_mutex);
    m_thread = std::this_thread::get_id();
}

void RunLoop::post(Task fn) {
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(fn));
    }
    // Bumped after the task is queued, so when runUntil's spin sees the count change, the task is
    // already there to run; release pairs with the acquire loads there.
    m_postCount.fetch_add(1, std::memory_order_release);
    wake();
}

void RunLoop::wake() {
    std::function<void()> wakeOutside;
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
        // The outside waker is called at most once per outside wait, and only after the lock is
        // released.
        if (std::exchange(m_outsideWaiting, false)) wakeOutside = m_wakeOutside;
    }
    m_cv.notify_all();
    if (wakeOutside) wakeOutside();
}

void RunLoop::takeWakes() {
    std::lock_guard lock(m_mutex);
    m_woken = false;
}

void RunLoop::setOutsideWaker(std::function<void()> wakeOutside) {
    std::lock_guard lock(m_mutex);
    m_wakeOutside = std::move(wakeOutside);
    m_outsideWaiting = false;
}

std::optional<Duration> RunLoop::beginOutsideWait() {
    std::lock_guard lock(m_mutex);
    // A wake not yet answered or a queued post means the host must not sleep at all.
    if (m_woken || !m_posted.empty()) return Duration(0);
    m_outsideWaiting = true;
    m_asleep = true;
    const auto due = nextDue();
    // Manual clock or no delayed tasks: nextDue gives max(), and only a wake can bring work.
    if (due == std::chrono::steady_clock::time_point::max()) return std::nullopt;
    return std::max(Duration(0),
                    std::chrono::duration_cast<Duration>(due - std::chrono::steady_clock::now()));
}

void RunLoop::endOutsideWait() {
    std::lock_guard lock(m_mutex);
    m_outsideWaiting = false;
    m_asleep = false;
}

bool RunLoopTestApi::isAsleep() const {
    std::lock_guard lock(m_loop.m_mutex);
    return m_loop.m_asleep;
}

std::chrono::steady_clock::time_point RunLoop::nextDue() const {
    if (m_clock->isManual() || m_delayed.empty()) return std::chrono::steady_clock::time_point::max();
    // For example, first due at 12.5 with uptime 12.0 gives a wait of 0.5 s from now; an overdue
    // task gives zero.
    const double wait = std::max(0.0, m_delayed.begin()->first.first - m_clock->uptime());
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(Duration(wait));
}

void RunLoop::sleepUntil(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point wakeAt) {
    auto woken = [&] { return m_woken || !m_posted.empty(); };
    // Checked under the same mutex that wake() takes, so a wake that came after takeWakes() is not
    // slept through.
    if (woken()) return;
    m_asleep = true;
    if (wakeAt == std::chrono::steady_clock::time_point::max())
        m_cv.wait(lock, woken);
    else
        m_cv.wait_until(lock, wakeAt, woken);
    m_asleep = false;
}

DelayedTask::DelayedTask(DelayedTask&& other) noexcept
    : m_loop(std::exchange(other.m_loop, nullptr)), m_id(std::exchange(other.m_id, 0)) {}

DelayedTask& DelayedTask::operator=(DelayedTask&& other) noexcept {
    if (this != &other) {
        reset();
        m_loop = std::exchange(other.m_loop, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

DelayedTask::~DelayedTask() {
    reset();
}

void DelayedTask::reset() {
    // Emptied before cancelling: the cancelled task's captures may own this very handle.
    auto* loop = std::exchange(m_loop, nullptr);
    // Both fields are emptied first, so a second reset does nothing; cancelling a task that
    // already ran finds no index entry and does nothing.
    if (auto id = std::exchange(m_id, 0); loop && id) loop->cancel(id);
}

TaskId DelayedTask::release() {
    // Forgetting the loop keeps the destructor from cancelling; the returned id can still go to
    // RunLoop::cancel.
    m_loop = nullptr;
    return std::exchange(m_id, 0);
}

DelayedTask RunLoop::postAfter(Duration delay, Task fn) {
    return DelayedTask(this, schedule(delay, std::move(fn)));
}

void RunLoop::postAfterDetached(Duration delay, Task fn) {
    schedule(delay, std::move(fn));
}

TaskId RunLoop::schedule(Duration delay, Task fn) {
    TaskId id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        // A negative delay counts as zero. For example, uptime 100.0 and delay 2.5 give due 102.5;
        // the sequence number orders tasks with equal due times by scheduling order.
        double due = m_clock->uptime() + std::max(0.0, delay.count());
        auto key = std::make_pair(due, m_seq++);
        m_delayed.emplace(key, std::make_pair(id, std::move(fn)));
        m_delayedIndex.emplace(id, key);
    }
    // A task that falls due before the one the loop's thread sleeps for ends its sleep.
    wake();
    return id;
}

void RunLoop::cancel(TaskId id) {
    // Declared outside the locked block so the cancelled task is destroyed after the lock is
    // released, since its captures may post or cancel.
    Task dropped;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_delayedIndex.find(id);
        if (it == m_delayedIndex.end()) return;
        auto d = m_delayed.find(it->second);
        if (d != m_delayed.end()) {
            dropped = std::move(d->second.second);
            m_delayed.erase(d);
        }
        m_delayedIndex.erase(it);
    }
}

void RunLoop::addSource(std::shared_ptr<RunLoopSource> source) {
    std::lock_guard lock(m_mutex);
    // Adding a source that is already installed does nothing.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(std::move(source));
}

void RunLoop::removeSource(const std::shared_ptr<RunLoopSource>& source) {
    std::lock_guard lock(m_mutex);
    std::erase(m_sources, source);
}

std::vector<std::shared_ptr<RunLoopSource>> RunLoop::sources() const {
    std::lock_guard lock(m_mutex);
    // A copy, so sources are dispatched without the lock and may add or remove sources meanwhile.
    return m_sources;
}

std::size_t RunLoop::dispatchSources() {
    std::size_t ran = 0;
    for (const auto& source : sources())
        ran += source->dispatchReady();
    return ran;
}

bool RunLoop::isSourceBusy() const {
    const auto all = sources();
    return std::any_of(all.begin(), all.end(), [](const auto& source) { return source->isBusy(); });
}

void RunLoop::checkDriver([[maybe_unused]] const char* where) const {
#ifndef NDEBUG
    if (isCurrentThread()) return;
    std::fprintf(stderr, "%s: the run loop driven off its thread\n", where);
    std::abort();
#endif
}

bool RunLoop::isCurrentThread() const {
    std::lock_guard lock(m_mutex);
    return m_thread == std::this_thread::get_id();
}

#ifndef NDEBUG
void assertMainThread(const char* where) {
    if (RunLoop::main().isCurrentThread()) return;
    std::fprintf(stderr, "%s: called off the main thread\n", where);
    std::abort();
}
#endif

std::size_t RunLoop::pendingDelayed() const {
    std::lock_guard lock(m_mutex);
    return m_delayed.size();
}

bool RunLoop::hasReadyWork() const {
    std::lock_guard lock(m_mutex);
    if (!m_posted.empty()) return true;
    // A delayed task is ready once its due time is at or before the clock's uptime.
    return !m_delayed.empty() && m_delayed.begin()->first.first <= m_clock->uptime();
}

// Runs one ready task: posted tasks first, then the earliest due delayed task.
bool RunLoop::runOneReady() {
    // Moved out under the lock and run after it is released.
    Task task;
    {
        std::lock_guard lock(m_mutex);
        if (!m_posted.empty()) {
            task = std::move(m_posted.front());
            m_posted.pop_front();
        } else if (!m_delayed.empty() && m_delayed.begin()->first.first <= m_clock->uptime()) {
            auto it = m_delayed.begin();
            task = std::move(it->second.second);
            // The index entry goes with it, so cancelling this id from inside the task, or later,
            // does nothing.
            m_delayedIndex.erase(it->second.first);
            m_delayed.erase(it);
        } else {
            return false;
        }
    }
    // An empty task still counts as run.
    if (task) task();
    return true;
}

std::size_t RunLoop::runUntilIdle() {
    checkDriver("RunLoop::runUntilIdle");
    // Wakes that came before this pass are answered by it; later ones keep m_woken set.
    takeWakes();
    std::size_t count = 0;
    // The sources' events may post tasks and the tasks may start events; a source that is never
    // done (an animation) gets a bounded number of rounds.
    constexpr int kSourceRounds = 64;
    for (int round = 0;; ++round) {
        while (runOneReady())
            ++count;
        // For example, a source that always reports one event is dispatched in rounds 0 to 63; in
        // round 64 ran is 0 and the loop ends once the queues are empty.
        std::size_t ran = round < kSourceRounds ? dispatchSources() : 0;
        if (ran == 0) break;
        count += ran;
    }
    return count;
}

bool RunLoop::runUntil(const std::function<bool()>& cond, Duration realLimit) {
    checkDriver("RunLoop::runUntil");
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(realLimit);
    for (;;) {
        takeWakes();
        while (runOneReady()) {
            // cond() is looked at after each task, so the loop stops as soon as it holds, leaving
            // later tasks queued.
            if (cond()) return true;
        }
        if (cond()) return true;
        // Source events may have posted tasks, so another pass runs before any sleep.
        if (dispatchSources() > 0) continue;
        // At the deadline the result is whatever cond() says now.
        if (std::chrono::steady_clock::now() >= deadline) return cond();
        // A reply is usually a moment away: watch for it briefly before sleeping, which saves
        // the thread wake-up on every network round trip.
        {
            const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            const auto seen = m_postCount.load(std::memory_order_acquire);
            // Spins for at most 200 µs, or until the deadline, waiting for m_postCount to change.
            while (m_postCount.load(std::memory_order_acquire) == seen &&
                   std::chrono::steady_clock::now() < std::min(spinUntil, deadline))
                std::this_thread::yield();
            if (m_postCount.load(std::memory_order_acquire) != seen) continue;
        }
        // What another thread changes wakes nothing here: cond() is looked at again after a short
        // wait even when nothing was posted.
        const auto lookAgain = std::min(deadline, std::chrono::steady_clock::now() + kLookAgain);
        std::unique_lock lock(m_mutex);
        // Sleeps until the first of: a wake or post, the 10 ms look-again, the deadline, or the
        // next delayed task on a real clock.
        sleepUntil(lock, std::min(lookAgain, nextDue()));
    }
}

void RunLoop::advance(Duration d) {
    checkDriver("RunLoop::advance");
    ManualClock* manual = nullptr;
    std::shared_ptr<Clock> keep;
    {
        std::lock_guard lock(m_mutex);
        keep = m_clock;
        // keep holds the clock, so manual stays valid even if a task installs another clock
        // meanwhile.
        manual = dynamic_cast<ManualClock*>(m_clock.get());
    }
    if (!manual) return; // a real clock moves by itself
    double target = manual->uptime() + std::max(0.0, d.count());
    runUntilIdle();
    for (;;) {
        double nextDue;
        {
            std::lock_guard lock(m_mutex);
            // For example, uptime 0, advance(5) and tasks due at 1 and 3: the clock is set to 1
            // and tasks run, then to 3, then to 5 for a last run; tasks scheduled meanwhile that
            // fall due by 5 fire too.
            if (m_delayed.empty() || m_delayed.begin()->first.first > target) break;
            nextDue = m_delayed.begin()->first.first;
        }
        // The clock only moves forward; an already overdue task runs at the current time.
        if (nextDue > manual->uptime()) manual->setUptime(nextDue);
        runUntilIdle();
    }
    manual->setUptime(target);
    runUntilIdle();
}

void RunLoop::run() {
    checkDriver("RunLoop::run");
    {
        std::lock_guard lock(m_mutex);
        m_quit = false;
    }
    for (;;) {
        takeWakes();
        while (runOneReady()) {
        }
        if (dispatchSources() > 0) continue;
        std::unique_lock lock(m_mutex);
        // Looked at under the lock after the work is done; quit()'s wake ends any sleep that
        // follows, so the flag is seen on the next pass.
        if (m_quit) return;
        sleepUntil(lock, nextDue());
    }
}

void RunLoop::quit() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    wake();
}

} // namespace platform
