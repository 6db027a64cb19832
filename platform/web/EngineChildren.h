#pragma once
// This process's children as the kernel lists them (the engine's helper processes among them),
// read from /proc without taking memory: at the process's end the engine thread may have been
// stopped anywhere, an allocator's lock held, so the code that ends the helpers then must not
// allocate. Any thread.
#include <sys/types.h>

#include <cstddef>

namespace platform::webengine {

struct Child {
    pid_t pid = 0;
    pid_t thread = 0;      // the thread of this process that started it
    char command[16] = {}; // the kernel keeps 15 letters of a name
};

// Fills `out` with the live children (not yet ended) of this process's threads, at most
// `capacity` of them; how many. Exact only for children that hold still: one started or ended
// meanwhile may be missed.
std::size_t liveChildren(Child* out, std::size_t capacity);

// Whether the process is a live child of this one whose command begins with `name`.
bool isLiveChildNamed(pid_t pid, const char* name);

} // namespace platform::webengine
