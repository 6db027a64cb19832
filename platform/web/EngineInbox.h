#pragma once
// What the web engine tells the main thread (its pages' events, answers and pictures), dispatched
// by the main run loop as its outside event source: a message ends the loop's wait as a posted task
// does, and the messages run in the order the engine told them. The loop counts as having work
// under way while a message waits or the engine is busy.
#include "platform/foundation/RunLoop.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace platform {

class EngineInbox final : public RunLoopSource {
  public:
    explicit EngineInbox(std::function<bool()> isBusy) : m_isBusy(std::move(isBusy)) {}

    // Any thread: a message for the main thread.
    void post(std::function<void()> message);
    // Whether a message waits to be dispatched. Any thread.
    bool hasMessages() const;

    std::size_t dispatchReady() override;
    std::size_t waitAndDispatch(Duration timeout) override;
    void wake() override;
    bool isBusy() const override;

  private:
    std::function<bool()> m_isBusy;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_messages;
    bool m_woken = false;
};

} // namespace platform
