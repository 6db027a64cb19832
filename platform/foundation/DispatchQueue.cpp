#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchQueueTestApi.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

class MainQueue final : public DispatchQueue {
  public:
    void async(std::function<void()> fn) override { RunLoop::main().post(std::move(fn)); }
    void asyncAfter(Duration delay, std::function<void()> fn) override {
        RunLoop::main().postAfterDetached(delay, std::move(fn));
    }
    const std::string& label() const override { return m_label; }

  private:
    std::string m_label = "main";
};

// Tasks of every worker queue that have been queued and not finished.
std::atomic<long>& backgroundTasks() {
    static std::atomic<long> count{0};
    return count;
}

class ThreadQueue;

// The queue whose task the current thread runs, when that queue lends its place while a task waits.
thread_local ThreadQueue* t_lendingQueue = nullptr;

// Worker threads taking tasks from one queue, at most `threads` tasks at once. A serial queue is a
// pool of one. A pool that lends (the global one, a lane made so) lets a task that waits for
// something other than the processor give its place to another thread for as long as it waits; the
// threads it started so retire once idle, so that a pool keeps no more idle threads than its width.
class ThreadQueue final : public DispatchQueue {
  public:
    ThreadQueue(std::string label, unsigned threads, bool lends = false)
        : m_label(std::move(label)), m_threads(std::max(threads, 1u)), m_lends(lends) {}
    ~ThreadQueue() override {
        std::unique_lock lock(m_mutex);
        m_stop = true;
        m_cv.notify_all();
        m_endedCv.wait(lock, [&] { return m_live == 0; });
    }

    void async(std::function<void()> fn) override {
        backgroundTasks().fetch_add(1);
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(fn));
            startWorkerIfNeeded();
        }
        m_cv.notify_one();
    }

    void beginWait() {
        {
            std::lock_guard lock(m_mutex);
            ++m_waiting;
            startWorkerIfNeeded();
        }
        m_cv.notify_one();
    }
    void endWait() {
        std::lock_guard lock(m_mutex);
        --m_waiting;
        // Its task takes a processor again: a thread started in its place is one too many.
        if (m_workers > m_running && tooManyThreads()) {
            --m_workers;
            ++m_leaving;
            m_cv.notify_one();
        }
    }

    // The delay runs on the main loop's clock, so tests move it by hand like everything else.
    void asyncAfter(Duration delay, std::function<void()> fn) override {
        RunLoop::main().postAfterDetached(delay,
                                          [this, fn = std::move(fn)]() mutable { async(std::move(fn)); });
    }
    const std::string& label() const override { return m_label; }

    bool waitIdle(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(m_mutex);
        return m_idleCv.wait_until(lock, deadline, [&] { return m_tasks.empty() && m_running == 0; });
    }

    DispatchQueueTestApi::State state() {
        std::lock_guard lock(m_mutex);
        const bool heldBack = !m_tasks.empty() && (!roomToRun() || m_workers == m_running);
        return {m_threads, m_workers, m_running, m_waiting, m_tasks.size(), heldBack};
    }

  private:
    // The mutex is held. Tasks running and not waiting: what takes a processor.
    bool roomToRun() const { return m_running - m_waiting < m_threads; }
    // More threads than the tasks that are not waiting may use: the queue's width.
    bool tooManyThreads() const { return m_workers - m_waiting > m_threads; }
    // A thread more when the tasks waiting outnumber the threads free to take them (idle or just
    // started), as long as the threads that are not waiting stay within the queue's width.
    void startWorkerIfNeeded() {
        const std::size_t free = m_workers - m_running;
        if (m_tasks.size() > free && m_workers - m_waiting < m_threads) {
            ++m_workers;
            ++m_live;
            std::thread([this] { work(); }).detach();
        }
    }
    void work() {
        if (m_lends) t_lendingQueue = this;
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Idle: a thread told to leave goes (any idle one will do), one too many leaves.
            while (!m_stop && (m_tasks.empty() || !roomToRun())) {
                if (m_leaving > 0) {
                    --m_leaving;
                    return end(std::move(lock));
                }
                if (tooManyThreads()) {
                    --m_workers;
                    return end(std::move(lock));
                }
                m_cv.wait(lock);
            }
            if (m_tasks.empty()) return end(std::move(lock)); // stopping
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            ++m_running;
            lock.unlock();
            task();
            task = nullptr;
            backgroundTasks().fetch_sub(1);
            lock.lock();
            if (--m_running == 0 && m_tasks.empty()) m_idleCv.notify_all();
        }
    }
    // The thread's last step: the queue is told once nothing of the thread touches it any more.
    void end(std::unique_lock<std::mutex> lock) {
        if (--m_live == 0) std::notify_all_at_thread_exit(m_endedCv, std::move(lock));
    }

    std::string m_label;
    unsigned m_threads;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_idleCv;
    std::condition_variable m_endedCv;
    bool m_lends;
    unsigned m_workers = 0; // threads taking tasks, running or idle (not those leaving)
    unsigned m_running = 0;
    unsigned m_waiting = 0; // of the running tasks, those waiting in a BackgroundWait
    unsigned m_leaving = 0; // idle threads told to end, not yet ended
    unsigned m_live = 0;    // threads not yet ended
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
};

} // namespace

DispatchQueue& DispatchQueue::main() {
    static MainQueue* queue = new MainQueue();
    return *queue;
}

namespace {

ThreadQueue& globalQueue() {
    static ThreadQueue* queue =
        new ThreadQueue("global", std::max(2u, std::thread::hardware_concurrency()), true);
    return *queue;
}

std::mutex& serialMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::map<std::string, std::shared_ptr<ThreadQueue>>& serialQueues() {
    static auto* queues = new std::map<std::string, std::shared_ptr<ThreadQueue>>();
    return *queues;
}

} // namespace

DispatchQueue& DispatchQueue::global() {
    return globalQueue();
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(const std::string& name) {
    return lane(name, 1);
}

std::shared_ptr<DispatchQueue> DispatchQueue::lane(const std::string& name, unsigned width, bool lends) {
    std::lock_guard lock(serialMutex());
    auto& q = serialQueues()[name];
    if (!q) q = std::make_shared<ThreadQueue>(name, width, lends);
    return q;
}

BackgroundWait::BackgroundWait() : m_queue(t_lendingQueue) {
    if (m_queue) static_cast<ThreadQueue*>(m_queue)->beginWait();
}

BackgroundWait::~BackgroundWait() {
    if (m_queue) static_cast<ThreadQueue*>(m_queue)->endWait();
}

DispatchQueueTestApi::State DispatchQueueTestApi::state(DispatchQueue& queue) {
    return dynamic_cast<ThreadQueue&>(queue).state();
}

bool DispatchQueue::hasBackgroundWork() {
    return backgroundTasks().load() > 0;
}

bool DispatchQueue::waitForBackgroundWork(Duration limit) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit);
    std::vector<std::shared_ptr<ThreadQueue>> serials;
    {
        std::lock_guard lock(serialMutex());
        for (const auto& [name, queue] : serialQueues())
            serials.push_back(queue);
    }
    bool idle = globalQueue().waitIdle(deadline);
    for (const auto& queue : serials)
        idle = queue->waitIdle(deadline) && idle;
    return idle;
}

} // namespace platform
