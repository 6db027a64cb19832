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

// Worker threads taking tasks from one queue. A serial queue is a pool of one.
class ThreadQueue final : public DispatchQueue {
  public:
    ThreadQueue(std::string label, unsigned threads) : m_label(std::move(label)), m_threads(threads) {}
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
            if (m_workers.size() < m_threads && m_idle == 0) m_workers.emplace_back([this] { work(); });
        }
        m_cv.notify_one();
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
    void work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_cv.wait(lock, [&] { return m_stop || !m_tasks.empty(); });
            --m_idle;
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
        }
    }

    std::string m_label;
    unsigned m_threads;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_idleCv;
    unsigned m_running = 0;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_workers;
    unsigned m_idle = 0;
    bool m_stop = false;
};

} // namespace

DispatchQueue& DispatchQueue::main() {
    static MainQueue* queue = new MainQueue();
    return *queue;
}

namespace {

ThreadQueue& globalQueue() {
    static ThreadQueue* queue = new ThreadQueue("global", std::max(2u, std::thread::hardware_concurrency()));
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
    std::lock_guard lock(serialMutex());
    auto& q = serialQueues()[name];
    if (!q) q = std::make_shared<ThreadQueue>(name, 1);
    return q;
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
