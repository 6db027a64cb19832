#pragma once
// What tests may see of the worker queues beyond their contract. Product code never includes this.
#include "platform/foundation/DispatchQueue.h"

#include <cstddef>

namespace platform {

class DispatchQueueTestApi {
  public:
    struct State {
        unsigned width = 0;   // tasks it runs at once, not counting those that wait
        unsigned threads = 0; // threads it keeps, running a task or idle
        unsigned running = 0; // tasks started and not ended
        unsigned waiting = 0; // of those, the ones waiting in a BackgroundWait of a queue that lends
        std::size_t queued = 0;
        // A task is queued that no thread can take now: every place is taken by a task that does not
        // wait, or no thread is free to take it. Only a task ending (or beginning to wait) changes that.
        bool heldBack = false;
    };
    // The global pool, a serial queue or a lane, at one moment.
    static State state(DispatchQueue& queue);
};

} // namespace platform
