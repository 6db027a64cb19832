#pragma once
// The screen nearly every screen derives from. It owns a serial queue of server requests
// (RequestQueue: one request at a time, stopping at the first failure with the failed request kept
// at its head so a reload runs it again, a connect-key request in front when the app holds no key)
// and offers the queue's operations as its own; it sends one-off requests beside the queue; it
// handles the reply codes that concern the whole app (not signed in, key expired) and the return to
// the login screen; and it shows the state of its requests through an exchangeable loading view
// (background view or toast).
//
// It also carries the sign-in road (login, push tags, adverts, the switch to the tab bar) and the
// page-code router (KZQPageRouter), so any screen can open what a function, code or link names.
//
// Lifetime: the queued requests refer to the screen weakly, so a screen that leaves its navigation
// stack or window goes away; its destructor cancels the running transfer and drops the queue. A
// one-off request keeps its screen until its reply has arrived. So the blocks a screen gives either
// kind run only while it lives, and it is kept through the call: they may capture `this`, a one-off
// request's blocks too (a screen that is closed before the reply is let go after it). A weak
// capture there is not needed, only harmless. Main thread only.
#include "core/AppConfReq.h"
#include "core/ConnectKeyFetch.h"
#include "core/KZQPageRouter.h"
#include "core/RequestManager.h"
#include "core/RequestQueue.h"
#include "platform/foundation/Json.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "uikit/KZQLoadingDelegate.h"
#include "uikit/KzqUI.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class View;
}

namespace vuvar {

// What a screen that asks for a captcha after a login reply with code 4 would implement.
class UserLoginDelegate {
  public:
    virtual ~UserLoginDelegate() = default;
    virtual void didShowCaptcha() {}
};

class KZQBaseViewController : public platform::ViewController,
                              public platform::AlertViewDelegate,
                              public platform::GestureRecognizerDelegate,
                              public KZQBackButtonTarget,
                              public UserLoginDelegate,
                              public KZQPageRouter,
                              private RequestQueue::Owner {
  public:
    using ScreenFactory = std::function<std::shared_ptr<platform::ViewController>()>;
    using Completion = std::function<void()>;

    // Loading types of startFirstRequest(flag, loadingType).
    enum LoadingType : int { loadingNone = 0, loadingBackground = 1, loadingToast = 2 };

    static constexpr const char* kNotSignedInText = "未登录";
    static constexpr double kDefaultMsgOffset = 65.0;

    static std::shared_ptr<KZQBaseViewController> create();
    KZQBaseViewController(platform::CreateKey);
    ~KZQBaseViewController() override;

    // ---- where the app leaves to (wired at launch; tests wire stubs) ----
    // The login screen the return to login makes the window's root.
    static void setLoginScreenFactory(ScreenFactory factory);
    // The main screen (the tab bar) the sign-in switches to.
    static void setMainScreenFactory(ScreenFactory factory);

    // ---- appearance ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    virtual void didReceiveMemoryWarning() {}
    // The page name the analytics service logs is the screen's class name (className()).

    // ---- loading views ----
    // The background view over the root view, or the toast over the window; either becomes the
    // screen's loading view, whose reload starts the queue again with the begin view.
    void showBgLoadingView();
    void showToastLoadingView();
    const std::shared_ptr<KZQLoadingDelegate>& loadingDelegate() const { return m_loadingDelegate; }
    void setLoadingDelegate(std::shared_ptr<KZQLoadingDelegate> delegate) {
        m_loadingDelegate = std::move(delegate);
    }
    double msgOffset() const { return m_msgOffset; }
    void setMsgOffset(double offset) { m_msgOffset = offset; }
    std::shared_ptr<platform::View> loadingParentView() const { return m_loadingParentView.lock(); }
    void setLoadingParentView(const std::shared_ptr<platform::View>& view) { m_loadingParentView = view; }

    // ---- the queue ----
    // Removes every request from the queue. A transfer already running is not cancelled, and its
    // reply is still handled: its caller's blocks run and the loading view shows the outcome.
    void clearHistoryRequests();
    // Appends a GET or POST (type 0 or 1) to the queue; starts nothing. The bean is a model with
    // fields(), a Json dictionary, or nullptr for none.
    template <typename Bean>
    void addGetRequestWithUrl(const std::string& url, const Bean& paramBean, RequestBlocks blocks = {}) {
        addRequestWithType(RequestManager::GET, url, paramBean, std::move(blocks));
    }
    template <typename Bean>
    void addPostRequestWithUrl(const std::string& url, const Bean& paramBean, RequestBlocks blocks = {}) {
        addRequestWithType(RequestManager::POST, url, paramBean, std::move(blocks));
    }
    template <typename Bean>
    void addRequestWithType(std::int32_t type, const std::string& url, const Bean& paramBean,
                            RequestBlocks blocks = {}) {
        addToQueue(type, url, paramsOf(paramBean), std::move(blocks));
    }
    // Installs the loading view of the type (0 none and no begin view, 1 background, 2 toast, any
    // other none), then startFirstRequest(flag).
    void startFirstRequest(bool showBeginView, int loadingType);
    // Starts the queue at its head (a connect-key request first when no key is held). A start
    // while the head is in flight is ignored. Every start goes through here (the two-argument
    // start, the next request, the reload tap), so a screen may override it.
    virtual void startFirstRequest(bool showBeginView);
    void startNextRequest();
    // Puts a connect-key request at the head of the queue, unless one is queued already.
    void addConnectInfoRequest();
    // The queued requests, head first.
    std::vector<std::shared_ptr<RequestManager>> requestsArray() const;
    // What the last start of the head returned.
    const std::shared_ptr<platform::HttpOperation>& currentOperation() const;
    // True while the head's transfer runs.
    bool isRequestRunning() const { return m_queue && m_queue->isRunning(); }

    // ---- one-off requests ----
    // A connect-key request beside the queue; the completion runs after any outcome. While a key
    // request is in flight anywhere in the app, this one waits for it instead of sending another.
    void threadConnectInfoRequest(Completion completion = {});
    template <typename Bean>
    void requestGetWithUrl(const std::string& url, const Bean& paramBean, bool showLoadingView,
                           RequestBlocks blocks = {}) {
        requestParallelWithType(RequestManager::GET, url, paramBean, showLoadingView, std::move(blocks));
    }
    template <typename Bean>
    void requestPostWithUrl(const std::string& url, const Bean& paramBean, bool showLoadingView,
                            RequestBlocks blocks = {}) {
        requestParallelWithType(RequestManager::POST, url, paramBean, showLoadingView, std::move(blocks));
    }
    // Sends at once, never queued, never preceded by a key request, not remembered by the screen.
    template <typename Bean>
    void requestParallelWithType(std::int32_t type, const std::string& url, const Bean& paramBean,
                                 bool showLoadingView, RequestBlocks blocks = {}) {
        sendOneOff(type, url, paramsOf(paramBean), showLoadingView, std::move(blocks));
    }

    // ---- reply codes and the return to login ----
    // The queued path's reply-code table alone.
    void errorMsgCode(std::int64_t code);
    // Makes a new login screen the key window's root, unless the login screen is showing.
    void turnFromLogin();
    // Clears the push service's tags and alias.
    void clearPushTags();
    // The push service's answer to a tag setting; writes a debug-log line.
    virtual void tagsAliasCallback(int rescode, const std::set<std::string>& tags, const std::string& alias);

    // ---- navigation ----
    // A plain item with the back picture in its own colours, running the action; the target
    // becomes the delegate of its navigation stack's swipe back.
    static std::shared_ptr<platform::BarButtonItem>
    navigationBackButtonItem(const std::shared_ptr<platform::ViewController>& target,
                             std::function<void()> action);
    // The screen's title view and back item.
    static void loadNav(const std::shared_ptr<platform::ViewController>& controller, const std::string& title,
                        std::function<void()> action);
    // Replaces the top of the navigation stack with the screen (appends on a stack of one).
    void popWithPush(const std::shared_ptr<platform::ViewController>& controller, bool animated);
    // Pops the navigation stack, animated.
    void backButtonAction() override;
    // An alert tagged 1000 goes back unless button 1 was tapped.
    void alertView_clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;

    // ---- sign-in road ----
    // Clears the queue, queues the login (a POST, so the password stands in no URL) and starts it
    // under the toast. The bean has loginType, staffNo and password.
    template <typename LoginReq> void goLogin(const LoginReq& request) {
        goLogin(platform::toJson(request), static_cast<std::int64_t>(request.loginType),
                std::optional<std::string>(request.staffNo), std::optional<std::string>(request.password));
    }
    void goLogin(const platform::Json& params, std::int64_t loginType,
                 const std::optional<std::string>& staffNo, const std::optional<std::string>& password);
    // The steward's push tags (at most 50) and alias go to the push service. The sign-in asks
    // without parameters; the home page's later refresh names the current community in `bean`.
    void netToTagPush(const platform::Json& bean = nullptr);
    // Fetches and stores the community's adverts and caches the start-advert picture; the
    // completion runs on a later turn of the main queue.
    void threadToGetAppAdver(Completion completion = {});
    // Marks the sign-in as done and makes the main screen the window's root.
    void goMain();
    // Resumes a stored session.
    void didLogin();
    virtual void netToGetCustomerInfo() {}
    // The app-configuration request bean for the current community and stored version; sends nothing.
    AppConfReq netToGetAppConf();
    // True for null, an empty array or dictionary, a blank text and any other kind of value.
    static bool isNilOfSender(const platform::Json& sender);

    // The login type of a staff number with a password.
    static constexpr std::int64_t kLoginTypeStaff = 104;
    static constexpr const char* kStartAdvertCode = "WPD_START_001";
    static constexpr std::size_t kMaxPushTags = 50;

    // Forgets the app's connect-key request in flight (test fixtures whose run loop was reset).
    static void resetConnectInfoRequests();

  protected:
    std::shared_ptr<platform::NavigationController> routingNavigationController() const override {
        return navigationController();
    }
    std::shared_ptr<KZQBaseViewController> sharedSelf();
    std::weak_ptr<KZQBaseViewController> weakSelf();

    static platform::Json paramsOf(std::nullptr_t) { return platform::Json(); }
    template <typename Bean> static platform::Json paramsOf(const Bean& bean) {
        return platform::toJson(bean);
    }

  private:
    // The screen's queue, made at its first use (it refers to the screen, which must be owned by then).
    RequestQueue& queue();
    void addToQueue(std::int32_t type, const std::string& url, platform::Json params, RequestBlocks blocks);
    // What the queue tells the screen.
    void requestQueueGoesOn() override;
    void requestQueueDidFinish() override;
    void requestQueueDidFail(std::int64_t code, const Message& msg, bool handled, bool connectKey) override;
    void requestQueueDidFailTransfer() override;
    void requestQueueKeyRequestFailed() override;
    void sendOneOff(std::int32_t type, const std::string& url, platform::Json params, bool showLoadingView,
                    RequestBlocks blocks);
    // The caller's blocks wrapped in the screen's own handling of each outcome.
    RequestBlocks oneOffHandlers(bool showLoadingView, RequestBlocks blocks, bool connectKey);
    // The reply-code table: shared by both paths, `oneOff` picks the 1101/1103 answer.
    void replyCode(std::int64_t code, bool oneOff, bool connectKey);
    // The loading parent's frame, moved down by msgOffset when asked.
    platform::Rect loadingFrame(const std::shared_ptr<platform::View>& parent, bool withOffset) const;

    std::shared_ptr<RequestQueue> m_queue;
    std::shared_ptr<KZQLoadingDelegate> m_loadingDelegate;
    double m_msgOffset = kDefaultMsgOffset;
    std::weak_ptr<platform::View> m_loadingParentView;
};

} // namespace vuvar
