#pragma once
// What starting a request hands back: a handle that can cancel it and tells how it ended.
#include <atomic>
#include <functional>
#include <memory>

namespace platform {

class HttpOperation {
  public:
    virtual ~HttpOperation() = default;
    // Idempotent; safe after completion. What a cancel tells the one who started the work is the
    // maker's to say: HttpClient drops the completion (nothing runs after cancel()), an
    // OnceOperation runs its cancel action, which may report the cancel itself.
    virtual void cancel() = 0;
    virtual bool isFinished() const = 0;
    virtual bool isCancelled() const = 0;
};

// An operation that ends exactly once: its owner finishes it when the reply is handed on, or
// someone cancels it; whichever comes first wins and the other does nothing. The cancel action
// runs at most once, on the thread that cancels, and is dropped unrun when the operation
// finishes. The state may be read from any thread.
class OnceOperation final : public HttpOperation {
  public:
    using CancelAction = std::function<void()>;

    static std::shared_ptr<OnceOperation> create(CancelAction onCancel = {}) {
        return std::make_shared<OnceOperation>(std::move(onCancel));
    }
    explicit OnceOperation(CancelAction onCancel) : m_onCancel(std::move(onCancel)) {}

    void cancel() override {
        if (!settle(Cancelled)) return;
        CancelAction action = std::move(m_onCancel);
        m_onCancel = nullptr;
        if (action) action();
    }
    // True for the one caller that ends the operation; false when it had been cancelled (the
    // reply must then go nowhere) or finished already.
    bool finish() {
        if (!settle(Finished)) return false;
        m_onCancel = nullptr;
        return true;
    }
    bool isRunning() const { return m_state.load() == Running; }
    bool isFinished() const override { return m_state.load() == Finished; }
    bool isCancelled() const override { return m_state.load() == Cancelled; }

  private:
    enum State : int { Running, Finished, Cancelled };
    bool settle(State to) {
        int expected = Running;
        return m_state.compare_exchange_strong(expected, to);
    }

    std::atomic<int> m_state{Running};
    // Touched only by the side that moved the state out of Running (and before that by nobody).
    CancelAction m_onCancel;
};

} // namespace platform
