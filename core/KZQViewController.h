#pragma once
// The older screen base (a plain platform screen): requests through the request layer's older
// form with a full-screen state view (KZQLoadingView) or a progress HUD, a retry that repeats the
// first request made since the screen last appeared, success and failure alerts, and a multipart
// picture request. Main thread only.
//
// Loading types: 1 the state view, 2 the HUD, any other value nothing. States of the state view:
// 0 loading, 1 no data, 2 no network.
#include "core/RequestManager.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "uikit/KZQLoadingView.h"
#include "uikit/LoadingViewDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class KZQViewController : public platform::ViewController, public LoadingViewDelegate {
  public:
    using Block = std::function<void()>;
    enum LoadingType : int { loadingStateView = 1, loadingHUD = 2 };
    // The picture request's timeout.
    static constexpr platform::Duration kPictureTimeout{10};
    static constexpr const char* kPictureFieldName = "picture";

    static std::shared_ptr<KZQViewController> create();
    KZQViewController(platform::CreateKey);
    ~KZQViewController() override;

    // Root view in the palette's screen background colour.
    void viewDidLoad() override;
    // Forgets the request the retry repeats.
    void viewDidDisappear(bool animated) override;

    // ---- the state view ----
    // In the device's main view frame.
    void showLoadingViewWithState(int state);
    // Makes the state view on first use (this screen its delegate), sets frame and state, and adds
    // it to the root view.
    void showLoadingViewWithState(int state, const platform::Rect& frame);
    void dismissLoadingView();
    // The state view's retry: imageViewClicked.
    void didTouchReloadNet() override;
    // Outside the loading state: back to loading, then the kept request again.
    void imageViewClicked();
    // Keeps the block as the request to repeat and runs it.
    void requestWithBlock(Block block);

    // ---- alerts ----
    void showSuccess(const std::string& message, Block successBlock);
    void showFailure(const std::string& message, Block failureBlock);

    // ---- the HUD ----
    // Shows the HUD in the navigation controller's view (the key window without one) unless it
    // shows somewhere already.
    void showShortLoading();
    void dismissShortLoading();
    // Made on first use: dark, touches pass through, this screen hears it.
    std::shared_ptr<platform::ProgressHUD> HUD();
    void progressHUD_willPresentInView();
    void progressHUD_didDismissFromView();
    // The dimming backdrop under the HUD, on the key window below the navigation bar.
    void showSVPHubView();
    void dismissSVPHubView();

    // Pops the screen, then takes the state view and the HUD away.
    void backButtonAction();

    // Type 2: the HUD for state 0, its dismissal for any other; type 1: the state view.
    void showLoadingViewWithLoadingType(int type, int state, const platform::Rect& frame);
    void dismissLoadingWithType(int type);

    // ---- requests (type 0 GET, 1 POST) ----
    // The request with state handling; the first one since the screen appeared is kept for the
    // retry. Success dismisses the loading, no data shows state 1, an error shows its message
    // (errorBlock, or the system alert) and dismisses, a transport failure shows state 2.
    void requestWithType(std::int32_t type, const std::string& url, const Json& parameters,
                         int showLoadingType, const platform::Rect& showLoadingFrame, OldSuccessBlock success,
                         OldNodataBlock nodataBlock, OldErrorBlock errorBlock,
                         RequestNetErrorBlock netErrorBlock);
    // The same, the success block also standing for no data, without error blocks.
    void requestWithType(std::int32_t type, const std::string& url, const Json& parameters,
                         int showLoadingType, const platform::Rect& showLoadingFrame,
                         OldSuccessBlock success);
    // The same handling, run once and not kept for the retry.
    void requestWithType(std::int32_t type, const std::string& url, const Json& parameters,
                         int showLoadingType, const platform::Rect& showLoadingFrame, OldSuccessBlock success,
                         OldErrorBlock errorBlock);
    // With a picture: a multipart POST through the screen's picture client (10-second timeout).
    // Without: the request with state handling, POST, no loading, in the root view's frame.
    void requestWithPicture(const std::optional<std::string>& picture, const std::string& url,
                            const Json& parameters, OldSuccessBlock success, OldErrorBlock errorBlock,
                            RequestNetErrorBlock netErrorBlock);
    // With a picture: fields of the parameters and the part "picture" ("picture.png", image/png)
    // posted to the URL. Only a failure is reported: netErrorBlock, or else the HUD goes and the
    // system alert shows "out_time".
    void requestWithPicture(const std::optional<std::string>& picture, platform::HttpClient& manager,
                            const std::string& url, const Json& parameters, OldSuccessBlock success,
                            OldErrorBlock errorBlock, RequestNetErrorBlock netErrorBlock);

    // ---- fields ----
    const Block& requestBlock() const { return m_requestBlock; }
    void setRequestBlock(Block block) { m_requestBlock = std::move(block); }
    const std::shared_ptr<platform::ProgressHUD>& hud() const { return m_hud; }
    const std::shared_ptr<platform::View>& svpHubView() const { return m_svpHubView; }
    const std::shared_ptr<KZQLoadingView>& loadingView() const { return m_loadingView; }
    const Block& svShowSuccessBlock() const { return m_svShowSuccessBlock; }
    void setSvShowSuccessBlock(Block block) { m_svShowSuccessBlock = std::move(block); }

  private:
    // The action that shows the loading, sends the request and handles its outcomes.
    Block requestAction(std::int32_t type, const std::string& url, const Json& parameters, int loadingType,
                        const platform::Rect& frame, OldSuccessBlock success, OldNodataBlock nodataBlock,
                        OldErrorBlock errorBlock, RequestNetErrorBlock netErrorBlock);

    Block m_requestBlock;
    std::shared_ptr<platform::ProgressHUD> m_hud;
    std::shared_ptr<platform::View> m_svpHubView;
    std::shared_ptr<KZQLoadingView> m_loadingView;
    Block m_svShowSuccessBlock;
    std::unique_ptr<platform::HttpClient> m_pictureClient;
    std::shared_ptr<platform::HttpOperation> m_pictureOperation;
};

} // namespace vuvar
