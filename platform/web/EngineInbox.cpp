#include "platform/web/EngineInbox.h"

namespace platform {

void EngineInbox::post(std::function<void()> message) {
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(std::move(message));
    }
    m_cv.notify_all();
}

bool EngineInbox::hasMessages() const {
    std::lock_guard lock(m_mutex);
    return !m_messages.empty();
}

// One message at a time, each taken off the queue as it runs: a message that runs the loop within
// itself (a delegate's modal wait) leaves the ones after it in their order. Those that come
// meanwhile wait for the next turn, after the loop's own tasks.
std::size_t EngineInbox::dispatchReady() {
    std::size_t ready;
    {
        std::lock_guard lock(m_mutex);
        ready = m_messages.size();
    }
    std::size_t ran = 0;
    while (ran < ready) {
        std::function<void()> message;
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

std::size_t EngineInbox::waitAndDispatch(Duration timeout) {
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, timeout, [&] { return !m_messages.empty() || m_woken; });
        m_woken = false;
    }
    return dispatchReady();
}

void EngineInbox::wake() {
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_cv.notify_all();
}

bool EngineInbox::isBusy() const {
    return hasMessages() || (m_isBusy && m_isBusy());
}

} // namespace platform
