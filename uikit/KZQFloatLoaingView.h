#pragma once
// A loading view built on KZQLoadingView: each state moves the one state view (made on first
// use) to the parent, in the frame given. The retry tap runs the block set by setDidTouchReload.
// It also keeps a dark progress indicator with a dimming backdrop, which it never shows itself.
// Main thread only.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "uikit/KZQLoadingDelegate.h"
#include "uikit/KZQLoadingView.h"
#include "uikit/LoadingViewDelegate.h"

#include <memory>
#include <string>

namespace vuvar {

class KZQFloatLoaingView : public KZQLoadingDelegate,
                           public LoadingViewDelegate,
                           public std::enable_shared_from_this<KZQFloatLoaingView> {
  public:
    static std::shared_ptr<KZQFloatLoaingView> create();
    explicit KZQFloatLoaingView(platform::CreateKey) {}
    ~KZQFloatLoaingView() override;

    void showBeginLoaingView(const std::shared_ptr<platform::View>& parent,
                             const platform::Rect& frame) override;
    void showEmptyDataView(const std::shared_ptr<platform::View>& parent,
                           const platform::Rect& frame) override;
    void showNetErrorView(const std::shared_ptr<platform::View>& parent,
                          const platform::Rect& frame) override;
    void showResponseErrorView(const std::shared_ptr<platform::View>& parent, const std::string& errorMsg,
                               const platform::Rect& frame) override;
    // The same as the one above: the flag changes nothing here.
    void showResponseErrorView(const std::shared_ptr<platform::View>& parent, const std::string& errorMsg,
                               const platform::Rect& frame, bool showCaution) override;
    // Stops the animation and takes the state view away; the parent is not used.
    void showSuccessView(const std::shared_ptr<platform::View>& parent) override;
    void clearAllViews() override;
    void setDidTouchReload(ReloadBlock block) override { m_onClickTouch = std::move(block); }

    // The retry tap: runs onClickTouch when set.
    void didTouchReloadNet() override;
    // Makes the state view when it is missing.
    void initLoaindView();

    // The dark indicator (made on first use) that lets touches through; showing it shows the
    // backdrop, its dismissal drops both.
    std::shared_ptr<platform::ProgressHUD> HUD();
    void showSVPHubView();
    void dismissSVPHubView();

    const std::shared_ptr<KZQLoadingView>& loadingView() const { return m_loadingView; }
    void setLoadingView(std::shared_ptr<KZQLoadingView> view) { m_loadingView = std::move(view); }
    const ReloadBlock& onClickTouch() const { return m_onClickTouch; }
    void setOnClickTouch(ReloadBlock block) { m_onClickTouch = std::move(block); }
    const std::shared_ptr<platform::ProgressHUD>& hud() const { return m_hud; }
    const std::shared_ptr<platform::View>& svpHubView() const { return m_svpHubView; }

  private:
    void showState(int state, const std::shared_ptr<platform::View>& parent, const platform::Rect& frame);

    std::shared_ptr<KZQLoadingView> m_loadingView;
    ReloadBlock m_onClickTouch;
    std::shared_ptr<platform::ProgressHUD> m_hud;
    std::shared_ptr<platform::View> m_svpHubView;
};

} // namespace vuvar
