#pragma once
// The tests' seam into the process's end: what they wait for beyond its contract. Product code
// never includes this.
namespace platform {

class ProcessEndTestApi {
  public:
    // Whether endProcess has begun. Any thread.
    static bool ending();
};

} // namespace platform
