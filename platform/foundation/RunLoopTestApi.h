#pragma once
// The tests' seam into a run loop: what they look at beyond its contract. Product code never
// includes this.
#include "platform/foundation/RunLoop.h"

namespace platform {

class RunLoopTestApi {
  public:
    explicit RunLoopTestApi(const RunLoop& loop) : m_loop(loop) {}
    // Any thread: whether the loop's thread is asleep in a wait (its own or the host's).
    bool isAsleep() const;

  private:
    const RunLoop& m_loop;
};

} // namespace platform
