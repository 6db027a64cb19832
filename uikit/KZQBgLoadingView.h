#pragma once
// The loading view every screen gets: while the screen's first request runs it covers the
// content, from a given top inset down to the bottom, with the busy animation; when the request
// fails it shows a picture with a text (the server's message, or no network) and a tap asks the
// screen to try again; when the request succeeds it takes itself away.
//
// Each state view is made on first use and kept; at most one is shown at a time, the others stay
// detached. Every show moves the same loading view to the parent given, on top of its subviews,
// in the parent's background colour, pinned to the parent's left, right and bottom edges and
// frame.y below its top. The state view gets frame's width and height at (0, 0).
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "uikit/DataFailView.h"
#include "uikit/EmptView.h"
#include "uikit/KZQLoadingDelegate.h"
#include "uikit/LoadingView.h"
#include "uikit/NetProblemView.h"

#include <functional>
#include <memory>
#include <string>

namespace vuvar {

class KZQBgLoadingView : public platform::View, public KZQLoadingDelegate {
  public:
    using platform::View::addGestureRecognizer;

    static std::shared_ptr<KZQBgLoadingView> create(const platform::Rect& frame = {});
    // Clear background; nothing shown.
    explicit KZQBgLoadingView(platform::CreateKey, const platform::Rect& frame = {});
    ~KZQBgLoadingView() override;

    // Busy: the animation runs and taps do nothing.
    void showBeginLoaingView(const std::shared_ptr<platform::View>& parent,
                             const platform::Rect& frame) override;
    // No network, empty, failure: a tap runs onClickTouch.
    void showNetErrorView(const std::shared_ptr<platform::View>& parent,
                          const platform::Rect& frame) override;
    void showEmptyDataView(const std::shared_ptr<platform::View>& parent,
                           const platform::Rect& frame) override;
    void showResponseErrorView(const std::shared_ptr<platform::View>& parent, const std::string& errorMsg,
                               const platform::Rect& frame) override;
    // The same as the one above: this loading view presents no message of its own.
    void showResponseErrorView(const std::shared_ptr<platform::View>& parent, const std::string& errorMsg,
                               const platform::Rect& frame, bool showCaution) override;
    // Stops the animation, detaches every state view and leaves the parent.
    void showSuccessView(const std::shared_ptr<platform::View>& parent) override;
    void clearAllViews() override;
    // Stores the block as onClickTouch.
    void setDidTouchReload(ReloadBlock block) override;

    const ReloadBlock& onClickTouch() const { return m_onClickTouch; }
    void setOnClickTouch(ReloadBlock block) { m_onClickTouch = std::move(block); }

    // The state views, null until first shown.
    const std::shared_ptr<NetProblemView>& netProblemView() const { return m_netProblemView; }
    const std::shared_ptr<EmptView>& emptyBgView() const { return m_emptyBgView; }
    const std::shared_ptr<DataFailView>& dataFailView() const { return m_dataFailView; }
    const std::shared_ptr<LoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<platform::TapGestureRecognizer>& tapGesture() const { return m_tapGesture; }

    // The tap recogniser's action: runs onClickTouch when one is set.
    void bgClick(platform::GestureRecognizer& recognizer);

  private:
    enum class State { busy, failure, noNetwork, empty };
    // The state's view, made with the frame on first use.
    std::shared_ptr<platform::View> stateView(State state, const platform::Rect& frame);
    void showState(State state, const std::shared_ptr<platform::View>& parent, const platform::Rect& frame,
                   const std::string* message);
    // Stops the busy animation and detaches the four state views.
    void removeAllViewsFromSuperView();
    // Attaches the tap recogniser exactly once (made on first use).
    void addGestureRecognizer();

    std::shared_ptr<NetProblemView> m_netProblemView;
    std::shared_ptr<EmptView> m_emptyBgView;
    std::shared_ptr<DataFailView> m_dataFailView;
    std::shared_ptr<LoadingView> m_loadingView;
    std::shared_ptr<platform::TapGestureRecognizer> m_tapGesture;
    ReloadBlock m_onClickTouch;
};

} // namespace vuvar
