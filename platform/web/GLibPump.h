#pragma once
// The GLib main context (where the web engine's IPC, timers and drawing happen) dispatched by the
// main run loop: installed as the loop's outside event source, so that waiting for a task and
// waiting for the engine are one wait. `isBusy` says whether the engine has work under way.
#include "platform/foundation/RunLoop.h"

#include <functional>
#include <vector>

typedef struct _GMainContext GMainContext;
struct _GPollFD;

namespace platform {

class GLibPump final : public RunLoopSource {
  public:
    GLibPump(GMainContext* context, std::function<bool()> isBusy);
    ~GLibPump() override;
    GLibPump(const GLibPump&) = delete;
    GLibPump& operator=(const GLibPump&) = delete;

    std::size_t dispatchReady() override;
    std::size_t waitAndDispatch(Duration timeout) override;
    void wake() override;
    bool isBusy() const override;

  private:
    GMainContext* m_context;
    std::function<bool()> m_isBusy;
    std::vector<_GPollFD> m_fds;
};

} // namespace platform
