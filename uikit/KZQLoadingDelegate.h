#pragma once
// How a screen shows the state of its server requests (busy, failed, no network, empty, done)
// through one exchangeable loading view: a full-screen background view, a toast over the window
// or a floating view. The base screen talks to its loading view only through these operations.
//
// `parent` is the view to show the state over (the screen's root view, or the window for a
// toast); `frame` is in the parent's coordinates and an implementation may ignore it. Every show
// operation may arrive in any state, the same one included; showSuccessView and clearAllViews may
// arrive when nothing is shown. Main thread only.
//
// The operations the base screen sends are pure; the two it never sends do nothing by default.
#include "platform/gfx/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class View;
}

namespace vuvar {

class KZQLoadingDelegate {
  public:
    using ReloadBlock = std::function<void()>;

    virtual ~KZQLoadingDelegate() = default;

    // The busy state over the parent, in the frame.
    virtual void showBeginLoaingView(const std::shared_ptr<platform::View>& parent,
                                     const platform::Rect& frame) = 0;
    // The no-network state, from which the user can ask to reload.
    virtual void showNetErrorView(const std::shared_ptr<platform::View>& parent,
                                  const platform::Rect& frame) = 0;
    // The empty state (offered to screens; the base screen never sends it).
    virtual void showEmptyDataView(const std::shared_ptr<platform::View>& /*parent*/,
                                   const platform::Rect& /*frame*/) {}
    // The failure state with the server's message. showCaution asks the loading view to present
    // the message itself as well, because the caller handles no data error.
    virtual void showResponseErrorView(const std::shared_ptr<platform::View>& parent,
                                       const std::string& errorMsg, const platform::Rect& frame,
                                       bool showCaution) = 0;
    // The failure state without the flag (the implementations use it inside the one above).
    virtual void showResponseErrorView(const std::shared_ptr<platform::View>& /*parent*/,
                                       const std::string& /*errorMsg*/, const platform::Rect& /*frame*/) {}
    // Leaves every state: the request work is done.
    virtual void showSuccessView(const std::shared_ptr<platform::View>& parent) = 0;
    // Removes everything the loading view shows (the screen is going away).
    virtual void clearAllViews() = 0;
    // What runs when the user asks to reload (write-only).
    virtual void setDidTouchReload(ReloadBlock block) = 0;
};

} // namespace vuvar
