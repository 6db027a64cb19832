#pragma once
// The tests' seam into the web views: what they wait for beyond the views' contract. Product code
// never includes this.
namespace platform {

class WebViewTestApi {
  public:
    // How many of their pages' dialogs and file inputs the views of this process have heard of
    // (each is then shown or answered at once). Main thread.
    static int pageDialogsHeard();
};

} // namespace platform
