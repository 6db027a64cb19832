#pragma once
// The tests' seam into a service bridge: what a test's own service needs beyond the bridge's
// contract. Product code never includes this.
#include "platform/foundation/ServiceBridge.h"

namespace platform {

class ServiceBridgeTestApi {
  public:
    explicit ServiceBridgeTestApi(ServiceBridge& bridge) : m_bridge(bridge) {}
    // Main thread: the main run loop no longer dispatches what the service tells (what is still
    // told then stays unheard), as a test's service goes away before the loop does.
    void disconnect();

  private:
    ServiceBridge& m_bridge;
};

} // namespace platform
