#pragma once
// The tests' seam into the web views: what they wait for beyond the views' contract. Product code
// never includes this.
namespace platform {

class WebViewTestApi {
  public:
    // How many of their pages' dialogs and file inputs the views of this process have heard of
    // (each is then shown or answered at once). Main thread.
    static int pageDialogsHeard();
    // Sets the resident memory a page's process may take before the engine ends it (in megabytes,
    // WebEngine::kPageMemoryLimitMB unless set) and returns the bound it replaces. Any thread.
    static long setPageMemoryLimitMB(long limit);
};

} // namespace platform
