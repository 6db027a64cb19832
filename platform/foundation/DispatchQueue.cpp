#include "platform/foundation/DispatchQueue.h"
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
// something other than the processor give its place to another thread for as long as it waits.
class ThreadQueue final : public DispatchQueue {
  public:
    ThreadQueue(std::string label, unsigned threads, bool lends = false)
        : m_label(std::move(label)), m_threads(std::max(threads, 1u)), m_lends(lends) {}
    ~ThreadQueue() override {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        for (auto& t : m_workers)
            if (t.joinable()) t.join();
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

  private:
    // The mutex is held. Tasks running and not waiting: what takes a processor.
    bool roomToRun() const { return m_running - m_waiting < m_threads; }
    // A thread more when the tasks waiting outnumber the threads free to take them (idle or just
    // started), as long as the threads that are not waiting stay within the queue's width.
    void startWorkerIfNeeded() {
        const std::size_t free = m_workers.size() - m_running;
        if (m_tasks.size() > free && m_workers.size() - m_waiting < m_threads)
            m_workers.emplace_back([this] { work(); });
    }
    void work() {
        if (m_lends) t_lendingQueue = this;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [&] { return m_stop || (!m_tasks.empty() && roomToRun()); });
            if (m_tasks.empty()) return; // stopping
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            ++m_running;
            lock.unlock();
            task();
            task = nullptr;
            backgroundTasks().fetch_sub(1);
            lock.lock();
            if (--m_running == 0 && m_tasks.empty()) m_idleCv.notify_all();
            // A place freed: a worker that waited for one takes the next task.
            if (!m_tasks.empty()) m_cv.notify_one();
        }
    }

    std::string m_label;
    unsigned m_threads;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_idleCv;
    bool m_lends;
    unsigned m_running = 0;
    unsigned m_waiting = 0; // of the running tasks, those waiting in a BackgroundWait
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_workers;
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
