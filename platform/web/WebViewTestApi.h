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
    // From now on, each picture the engine makes of a page is held before it reaches the page's
    // view, which counts it as on its way meanwhile. Main thread.
    static void holdPictures();
    // How many pictures are held now. Any thread.
    static int picturesHeld();
    // Stops holding, and hands each held picture on once its page's window has painted what the
    // page drew until now: its view hears of every change the page drew before the picture came.
    // Main thread, once the engine runs.
    static void releasePictures();
};

} // namespace platform
