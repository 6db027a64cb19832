#pragma once
// The toast loading view: a spinner (the progress HUD) over a dimmed window while a request runs,
// an alert when it fails ("网络错误", or the server's message when asked to present it), and
// nothing once it is done. It offers no reload of its own.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "uikit/KZQLoadingDelegate.h"

#include <memory>
#include <string>

namespace vuvar {

class KZQToastLoadingView : public KZQLoadingDelegate,
                            public std::enable_shared_from_this<KZQToastLoadingView> {
  public:
    static constexpr const char* kNetErrorText = "网络错误";
    static constexpr const char* kEmptyDataText = "数据为空";
    // The backdrop dims the window by this much.
    static constexpr double kBackdropAlpha = 0.3;

    static std::shared_ptr<KZQToastLoadingView> create();
    explicit KZQToastLoadingView(platform::CreateKey) {}
    ~KZQToastLoadingView() override;

    // Moves the HUD onto the parent and shows it; the frame is not used.
    void showBeginLoaingView(const std::shared_ptr<platform::View>& parent,
                             const platform::Rect& frame) override;
    // Spinner and backdrop away, then the failure alert "网络错误" ("数据为空").
    void showNetErrorView(const std::shared_ptr<platform::View>& parent,
                          const platform::Rect& frame) override;
    void showEmptyDataView(const std::shared_ptr<platform::View>& parent,
                           const platform::Rect& frame) override;
    // Spinner and backdrop away; with showCaution the server's message as a caution alert.
    void showResponseErrorView(const std::shared_ptr<platform::View>& parent, const std::string& errorMsg,
                               const platform::Rect& frame) override;
    void showResponseErrorView(const std::shared_ptr<platform::View>& parent, const std::string& errorMsg,
                               const platform::Rect& frame, bool showCaution) override;
    void showSuccessView(const std::shared_ptr<platform::View>& parent) override;
    void clearAllViews() override;
    void setDidTouchReload(ReloadBlock block) override { m_onClickTouch = std::move(block); }
    // Runs the reload block when one is set (nothing sends it to a toast).
    void didTouchReloadNet();

    // The HUD, made on first use: dark, not taking touches, reporting to this toast.
    std::shared_ptr<platform::ProgressHUD> HUD();
    const std::shared_ptr<platform::ProgressHUD>& hud() const { return m_hud; }
    // The dimming backdrop over the key window: (0, 0, device width, device height + 20), black.
    const std::shared_ptr<platform::View>& svpHubView() const { return m_svpHubView; }
    const ReloadBlock& onClickTouch() const { return m_onClickTouch; }

    // What the HUD reports.
    void progressHUD_willPresentInView();
    void progressHUD_didDismissFromView();

    void showSVPHubView();
    void dismissSVPHubView();
    void dismissHub(bool animated);

  private:
    ReloadBlock m_onClickTouch;
    std::shared_ptr<platform::ProgressHUD> m_hud;
    std::shared_ptr<platform::View> m_svpHubView;
};

} // namespace vuvar
