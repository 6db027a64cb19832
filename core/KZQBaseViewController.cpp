/*
 * Base screen that ties together a per-screen request queue, a loading-view delegate and the
 * sign-in flow. Requests are added to a lazily made queue and run by startFirstRequest, which can
 * first show a begin-loading view. The queue reports back through the Owner callbacks, which
 * update the loading view and pass reply codes to replyCode. replyCode chooses between the
 * not-signed-in alert, fetching a new connect key and returning to the login screen built by a
 * factory set at startup. One-off requests skip the queue and hold the screen until their one
 * reply; goLogin, netToTagPush, threadToGetAppAdver and goMain form the sign-in path that stores
 * the session and makes the main screen the window's root.
 */
#include "core/KZQBaseViewController.h"

#include "core/ConnectKeyFetch.h"
#include "core/KZQAPIUrl.h"
#include "core/KZQRule.h"
#include "core/KZQToastLoadingView.h"
#include "core/RunSession.h"
#include "core/UserLoginRes.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/KeyboardManager.h"
#include "platform/services/PushClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "uikit/KZQBgLoadingView.h"
#include "uikit/NSStringCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/ZIZAlertView.h"

#include <algorithm>

namespace vuvar {

using platform::HttpError;
using platform::Json;

namespace {

// Set through setLoginScreenFactory and setMainScreenFactory; while empty, returnToLogin and
// goMain stop without changing the window's root.
KZQBaseViewController::ScreenFactory g_loginScreenFactory;
KZQBaseViewController::ScreenFactory g_mainScreenFactory;

bool isCancelled(const HttpError& error) {
    // Cancelled transfers are told apart so the one-off net-error handler stays silent for them.
    return error.kind == HttpError::Kind::Cancelled;
}

void clearTagsFor(const std::weak_ptr<KZQBaseViewController>& screen) {
    // Empty tags and an empty alias clear the push registration; the result goes to
    // tagsAliasCallback only while the screen still exists.
    platform::PushClient::shared().setTags(
        {}, "", [screen](int rescode, const std::set<std::string>& tags, const std::string& alias) {
            if (auto self = screen.lock()) self->tagsAliasCallback(rescode, tags, alias);
        });
}

// The return to login; the screen that asked may be gone by now (after the "未登录" alert).
void returnToLogin(const std::weak_ptr<KZQBaseViewController>& screen) {
    // Already on the login screen: nothing happens, not even the clearing of the push tags.
    if (KZQRule::instanceSingleton().nowInLoginMain) return;
    clearTagsFor(screen);
    // The push tags are already being cleared when a missing factory, or a null screen from it,
    // ends the return here.
    auto login = g_loginScreenFactory ? g_loginScreenFactory() : nullptr;
    if (!login) return;
    login->setModalTransitionStyle(platform::ViewController::ModalTransitionStyle::crossDissolve);
    // Replacing the window's root drops the whole current screen stack.
    if (auto window = platform::Window::keyWindow()) window->setRootViewController(login);
}

} // namespace

std::shared_ptr<KZQBaseViewController> KZQBaseViewController::create() {
    return platform::make<KZQBaseViewController>();
}

KZQBaseViewController::KZQBaseViewController(platform::CreateKey key) : ViewController(key) {}

KZQBaseViewController::~KZQBaseViewController() {
    m_queue.reset(); // cancels the running transfer
    // The toast is hosted on the window rather than this view, so the loading views are cleared
    // explicitly.
    if (m_loadingDelegate) m_loadingDelegate->clearAllViews();
}

void KZQBaseViewController::setLoginScreenFactory(ScreenFactory factory) {
    g_loginScreenFactory = std::move(factory);
}
void KZQBaseViewController::setMainScreenFactory(ScreenFactory factory) {
    g_mainScreenFactory = std::move(factory);
}
void KZQBaseViewController::resetConnectInfoRequests() {
    // Static: it resets the one shared connect-key fetch, for all screens.
    ConnectKeyFetch::shared().reset();
}

std::shared_ptr<KZQBaseViewController> KZQBaseViewController::sharedSelf() {
    return platform::sharedFrom<KZQBaseViewController>(this);
}

std::weak_ptr<KZQBaseViewController> KZQBaseViewController::weakSelf() {
    // Empty when the screen is not yet owned by a shared_ptr or is already being destroyed.
    return std::static_pointer_cast<KZQBaseViewController>(weak_from_this().lock());
}

// ---- appearance ----

void KZQBaseViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Every screen starts with a background loading delegate; the two-argument startFirstRequest
    // and sendOneOff can swap it for a toast.
    showBgLoadingView();
    view()->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
}

void KZQBaseViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Paired with endLogPageView in viewWillDisappear under the same class name.
    platform::AnalyticsClient::shared().beginLogPageView(className());
}

void KZQBaseViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The keyboard manager is on only while a screen is visible; viewWillDisappear turns it off
    // again.
    platform::KeyboardManager::shared().setSwitches(true);
    // Stored as a weak pointer, so the shared rule object does not keep the screen alive.
    KZQRule::instanceSingleton().currentViewController = weak_from_this();
}

void KZQBaseViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    platform::AnalyticsClient::shared().endLogPageView(className());
    platform::KeyboardManager::shared().setSwitches(false);
}

void KZQBaseViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
}

// ---- loading views ----

void KZQBaseViewController::showBgLoadingView() {
    m_loadingParentView = view();
    auto loading = KZQBgLoadingView::create();
    loading->setDidTouchReload([weak = weakSelf()] {
        // The reload tap starts again with the begin view shown; through the virtual call a
        // subclass override, such as the table screen's, also sees it.
        if (auto self = weak.lock()) self->startFirstRequest(true);
    });
    m_loadingDelegate = std::move(loading);
}

void KZQBaseViewController::showToastLoadingView() {
    std::shared_ptr<platform::View> window = view()->window();
    // A screen not yet in a window hosts its toast on the key window.
    if (!window) window = platform::Window::keyWindow();
    m_loadingParentView = window;
    auto toast = KZQToastLoadingView::create();
    toast->setDidTouchReload([weak = weakSelf()] {
        if (auto self = weak.lock()) self->startFirstRequest(true);
    });
    m_loadingDelegate = std::move(toast);
}

platform::Rect KZQBaseViewController::loadingFrame(const std::shared_ptr<platform::View>& parent,
                                                   bool withOffset) const {
    platform::Rect frame = parent ? parent->frame() : platform::Rect{};
    // Only the queue paths pass withOffset; one-off requests place their views at the parent's
    // plain frame.
    if (withOffset) frame.y += m_msgOffset;
    return frame;
}

// ---- the queue ----

RequestQueue& KZQBaseViewController::queue() {
    if (!m_queue) {
        // The screen tells the queue itself (a private base) as the owner, sharing its own count.
        auto self = weakSelf().lock();
        // The owner shares the screen's reference count but points at the Owner base; when the
        // screen is not yet shared, the owner pointer is null.
        m_queue = RequestQueue::create(std::shared_ptr<RequestQueue::Owner>(
            self, self ? static_cast<RequestQueue::Owner*>(this) : nullptr));
    }
    return *m_queue;
}

void KZQBaseViewController::clearHistoryRequests() {
    platform::assertMainThread("KZQBaseViewController::clearHistoryRequests");
    // An existing queue is cleared; none is created just to be emptied.
    if (m_queue) m_queue->clear();
}

std::vector<std::shared_ptr<RequestManager>> KZQBaseViewController::requestsArray() const {
    // Reading the requests never creates a queue; without one the list is empty.
    return m_queue ? m_queue->requests() : std::vector<std::shared_ptr<RequestManager>>{};
}

const std::shared_ptr<platform::HttpOperation>& KZQBaseViewController::currentOperation() const {
    // A static empty pointer lets this method return a reference even when no queue exists.
    static const std::shared_ptr<platform::HttpOperation> none;
    return m_queue ? m_queue->currentOperation() : none;
}

void KZQBaseViewController::addToQueue(std::int32_t type, const std::string& url, Json params,
                                       RequestBlocks blocks) {
    platform::assertMainThread("KZQBaseViewController::enqueue");
    // The first add creates the queue.
    queue().add(type, url, std::move(params), std::move(blocks));
}

void KZQBaseViewController::requestQueueGoesOn() {
    // Continuing the queue never shows the begin view again.
    startNextRequest();
}

void KZQBaseViewController::requestQueueDidFinish() {
    // The success view is shown once the whole queue has finished, not after each request.
    if (m_loadingDelegate) m_loadingDelegate->showSuccessView(loadingParentView());
}

void KZQBaseViewController::requestQueueDidFail(std::int64_t code, const Message& msg, bool handled,
                                                bool connectKey) {
    if (m_loadingDelegate) {
        auto parent = loadingParentView();
        // An error no handler took is shown as a caution, hence the negated handled flag.
        m_loadingDelegate->showResponseErrorView(parent, msg.value_or(""), loadingFrame(parent, true),
                                                 !handled);
    }
    // oneOff is false, so a refused key adds a key request to this screen's queue instead of using
    // the shared fetch.
    replyCode(code, false, connectKey);
}

void KZQBaseViewController::requestQueueDidFailTransfer() {
    if (m_loadingDelegate) {
        auto parent = loadingParentView();
        m_loadingDelegate->showNetErrorView(parent, loadingFrame(parent, true));
    }
    // A failed transfer before any successful login sends the user back to the login screen.
    if (!KZQRule::instanceSingleton().didSuccessLogin) turnFromLogin();
}

// The connect-key request's own failure handling: back to login the first time in the run.
void KZQBaseViewController::requestQueueKeyRequestFailed() {
    auto& rule = KZQRule::instanceSingleton();
    // The flag is cleared first, so only the first key failure of the run leads back to login.
    if (rule.firstTurnLogin) {
        rule.firstTurnLogin = false;
        turnFromLogin();
    }
}

void KZQBaseViewController::replyCode(std::int64_t code, bool oneOff, bool connectKey) {
    // Both codes show the not-signed-in alert; the return to login happens only when the alert is
    // dismissed, and only if login is not already shown.
    if (code == 1000 || code == 1104) {
        ZIZAlertView::showAlertCaution(std::string(kNotSignedInText),
                                       [weak = weakSelf()] { returnToLogin(weak); });
    } else if (ConnectKeyFetch::isKeyRefusal(code)) {
        // The request layer has dropped the key already. A refused key request does not ask for
        // yet another one.
        if (connectKey) return;
        // One-off replies fetch the key through the shared fetch; queued replies add a key request
        // to this screen's queue.
        if (oneOff)
            threadConnectInfoRequest();
        else
            addConnectInfoRequest();
    } else if (!KZQRule::instanceSingleton().didSuccessLogin) {
        // Any other code ends at the login screen while no login has yet succeeded.
        turnFromLogin();
    }
}

void KZQBaseViewController::errorMsgCode(std::int64_t code) {
    // Handled like a queued reply that is not itself a key request.
    replyCode(code, false, false);
}

void KZQBaseViewController::startFirstRequest(bool showBeginView, int loadingType) {
    // The loading type picks the delegate; loadingNone only turns the begin view off, and an
    // unknown type keeps the current delegate.
    if (loadingType == loadingToast)
        showToastLoadingView();
    else if (loadingType == loadingBackground)
        showBgLoadingView();
    else if (loadingType == loadingNone)
        showBeginView = false;
    // The one-argument call is virtual, so a subclass override records the flag after loadingNone
    // has changed it.
    startFirstRequest(showBeginView);
}

void KZQBaseViewController::startFirstRequest(bool showBeginView) {
    platform::assertMainThread("KZQBaseViewController::startFirstRequest");
    // The begin view appears only when asked for and a delegate exists.
    if (showBeginView && m_loadingDelegate) {
        auto parent = loadingParentView();
        m_loadingDelegate->showBeginLoaingView(parent, loadingFrame(parent, true));
    }
    // Creates the queue when none exists yet, then starts it.
    queue().start();
}

void KZQBaseViewController::startNextRequest() {
    startFirstRequest(false);
}

void KZQBaseViewController::addConnectInfoRequest() {
    queue().addConnectKeyRequest();
}

// ---- one-off requests ----

RequestBlocks KZQBaseViewController::oneOffHandlers(bool showLoadingView, RequestBlocks blocks,
                                                    bool connectKey) {
    // The screen is kept until the one reply has been handled, then let go.
    auto hold = std::make_shared<std::shared_ptr<KZQBaseViewController>>(sharedSelf());
    RequestBlocks h;
    h.success = [hold, showLoadingView, success = std::move(blocks.success)](Json&& data,
                                                                             const Message& msg) {
        // All three handlers share hold; the first to run moves the screen out, so any later call
        // finds it empty and returns, and the screen is released after one reply.
        auto self = std::move(*hold);
        if (!self) return;
        if (showLoadingView && self->m_loadingDelegate)
            self->m_loadingDelegate->showSuccessView(self->loadingParentView());
        if (success) success(std::move(data), msg);
    };
    h.dataError = [hold, showLoadingView, dataErrorBlock = std::move(blocks.dataError),
                   connectKey](std::int64_t code, const Message& msg) {
        auto self = std::move(*hold);
        if (!self) return;
        // caution marks that no custom handler took the error; the alert appears only without a
        // loading view, because the loading view shows the message itself.
        bool caution = false;
        if (dataErrorBlock) {
            dataErrorBlock(code, msg);
        } else {
            caution = true;
            if (!showLoadingView) ZIZAlertView::showAlertCaution(msg);
        }
        if (showLoadingView && self->m_loadingDelegate) {
            auto parent = self->loadingParentView();
            self->m_loadingDelegate->showResponseErrorView(parent, msg.value_or(""),
                                                           self->loadingFrame(parent, false), caution);
        }
        // oneOff is true, so a refused key is fetched through the shared fetch rather than this
        // screen's queue.
        self->replyCode(code, true, connectKey);
    };
    h.netError = [hold, showLoadingView, netErrorBlock = std::move(blocks.netError)](const HttpError& error) {
        auto self = std::move(*hold);
        // The screen is moved out before the cancel check, so even a cancelled transfer releases
        // it; a net error never reaches replyCode.
        if (!self || isCancelled(error)) return;
        if (netErrorBlock) netErrorBlock(error);
        if (showLoadingView && self->m_loadingDelegate) {
            auto parent = self->loadingParentView();
            self->m_loadingDelegate->showNetErrorView(parent, self->loadingFrame(parent, false));
        }
    };
    return h;
}

void KZQBaseViewController::sendOneOff(std::int32_t type, const std::string& url, Json params,
                                       bool showLoadingView, RequestBlocks blocks) {
    platform::assertMainThread("KZQBaseViewController::sendOneOff");
    if (showLoadingView) {
        // One-off loading always uses a toast, replacing the screen's current delegate.
        showToastLoadingView();
        if (m_loadingDelegate) {
            auto parent = loadingParentView();
            m_loadingDelegate->showBeginLoaingView(parent, loadingFrame(parent, false));
        }
    }
    // connectKey is false here, so a refused key on this reply does start a key fetch.
    RequestManager::create(type, url, std::move(params),
                           oneOffHandlers(showLoadingView, std::move(blocks), false))
        ->startRequest();
}

void KZQBaseViewController::threadConnectInfoRequest(Completion completion) {
    platform::assertMainThread("KZQBaseViewController::threadConnectInfoRequest");
    // The completion runs on every outcome; connectKey is true, so a refused key request asks for
    // no further key.
    auto h = oneOffHandlers(false,
                            {.success =
                                 [completion](const Json&, const Message&) {
                                     if (completion) completion();
                                 },
                             .dataError =
                                 [completion](std::int64_t, const Message&) {
                                     if (completion) completion();
                                 },
                             .netError =
                                 [completion](const HttpError&) {
                                     if (completion) completion();
                                 }},
                            true);
    ConnectKeyFetch::shared().join(std::move(h));
}

// ---- the return to login ----

void KZQBaseViewController::turnFromLogin() {
    returnToLogin(weakSelf());
}

void KZQBaseViewController::clearPushTags() {
    clearTagsFor(weakSelf());
}

void KZQBaseViewController::tagsAliasCallback(int rescode, const std::set<std::string>& tags,
                                              const std::string& alias) {
    std::string list;
    // Joined with ", " in the set's sorted order, e.g. {"a","b"} gives "a, b".
    for (const auto& tag : tags)
        list += (list.empty() ? "" : ", ") + tag;
    platform::debugLog("rescode: " + std::to_string(rescode) + ", \ntags: {(" + list +
                       ")}, \nalias: " + alias + "\n");
}

// ---- navigation ----

std::shared_ptr<platform::BarButtonItem>
KZQBaseViewController::navigationBackButtonItem(const std::shared_ptr<platform::ViewController>& target,
                                                std::function<void()> action) {
    return KzqUI::navigationBackButtonItem(target, std::move(action));
}

void KZQBaseViewController::loadNav(const std::shared_ptr<platform::ViewController>& controller,
                                    const std::string& title, std::function<void()> action) {
    KzqUI::loadNav(controller, title, std::move(action));
}

void KZQBaseViewController::popWithPush(const std::shared_ptr<platform::ViewController>& controller,
                                        bool animated) {
    auto navigation = navigationController();
    if (!navigation || !controller) return;
    auto stack = navigation->viewControllers();
    // The top screen is replaced when the stack has two or more, otherwise the controller goes on
    // top, e.g. [A,B] becomes [A,C] and [A] becomes [A,C].
    if (stack.size() >= 2) stack.pop_back();
    stack.push_back(controller);
    // The bottom bar is hidden only when the new screen sits directly above the root.
    if (stack.size() == 2) controller->setHidesBottomBarWhenPushed(true);
    navigation->setViewControllers(std::move(stack), animated);
}

void KZQBaseViewController::backButtonAction() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void KZQBaseViewController::alertView_clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) {
    // Only alerts tagged 1000 act: every button except index 1 pops this screen.
    if (alertView.tag() == 1000 && buttonIndex != 1) backButtonAction();
}

// ---- sign-in road ----

void KZQBaseViewController::goLogin(const Json& params, std::int64_t loginType,
                                    const std::optional<std::string>& staffNo,
                                    const std::optional<std::string>& password) {
    // Clearing the queue first leaves the login request alone in it.
    clearHistoryRequests();
    addPostRequestWithUrl(KZQAPIUrl::urlForMainLogin(), params,
                          {.success =
                               [this, loginType, staffNo, password](const Json& data, const Message&) {
                                   // Only a staff login keeps the staff number and password.
                                   if (loginType == kLoginTypeStaff) {
                                       KZQRule::setLoginUser(staffNo);
                                       KZQRule::setLoginPassword(password);
                                   }
                                   auto reply = platform::fromJson<UserLoginRes>(
                                       data.is_object() ? data : Json::object());
                                   // The token goes into both the run session and the stored rule
                                   // before the follow-up requests start.
                                   RunSession::shared().setAccessToken(reply.accessToken);
                                   KZQRule::setUid(reply.uid);
                                   KZQRule::setAccessToken(reply.accessToken);
                                   KZQRule::setLoginCount(reply.loginCount);
                                   netToTagPush();
                                   threadToGetAppAdver();
                                   goMain();
                               },
                           .dataError =
                               [weak = weakSelf()](std::int64_t code, const Message& msg) {
                                   ZIZAlertView::showAlertCaution(msg, [weak, code] {
                                       // Only code 4 shows the captcha, and only after the alert
                                       // is dismissed and while the screen exists.
                                       if (code != 4) return;
                                       if (auto self = weak.lock()) self->didShowCaptcha();
                                   });
                               }});
    // Starts the queue holding the login request behind a toast with the begin view shown.
    startFirstRequest(true, loadingToast);
}

void KZQBaseViewController::netToTagPush(const Json& bean) {
    requestGetWithUrl(
        KZQAPIUrl::urlForBaseMsgPushGetTags(), bean, false,
        {.success =
             [tagsReply = platform::weakCall(this, &KZQBaseViewController::tagsAliasCallback)](
                 const Json& data, const Message&) {
                 std::set<std::string> tags;
                 // Without a "tags" array the set stays empty, and setTags then clears the
                 // registration.
                 if (data.is_object() && data.contains("tags") && data["tags"].is_array()) {
                     for (const auto& element : data["tags"]) {
                         // Text elements keep their text and others become JSON text; duplicates
                         // collapse in the set, so the limit counts distinct tags.
                         tags.insert(platform::jsonText(element).value_or(platform::writeJson(element)));
                         if (tags.size() >= kMaxPushTags) break;
                     }
                 }
                 // The alias is the stored uid, or empty when none is stored.
                 platform::PushClient::shared().setTags(tags, KZQRule::uid().value_or(""), tagsReply);
             },
         .dataError = [](std::int64_t, const Message&) {},
         .netError = [](const HttpError&) {}});
}

void KZQBaseViewController::threadToGetAppAdver(Completion completion) {
    auto finished = [completion] {
        // The completion is posted to the main queue on every outcome, never called inline.
        if (completion) platform::DispatchQueue::main().async(completion);
    };
    requestGetWithUrl(
        KZQAPIUrl::urlForBaseAdvertisementServiceAdvertisements(), AppidReq{}, false,
        {.success =
             [finished](const Json& data, const Message&) {
                 // Without "infos" a null value is stored, replacing any earlier adverts.
                 KZQRule::setAppAdver(data.is_object() && data.contains("infos") ? data["infos"] : Json());
                 auto adverts = KZQRule::appAdverForAdPositionCode(kStartAdvertCode);
                 // Only the first advert at the start position has its image saved.
                 if (!adverts.empty())
                     KZQRule::instanceSingleton().saveAdverImageWithAdverImageUrl(adverts.front().imageUrl);
                 finished();
             },
         .dataError = [finished](std::int64_t, const Message&) { finished(); },
         .netError = [finished](const HttpError&) { finished(); }});
}

void KZQBaseViewController::goMain() {
    auto& rule = KZQRule::instanceSingleton();
    // Both flags change before the root switch, so later transfer failures no longer send the user
    // back to login.
    rule.nowInLoginMain = false;
    rule.didSuccessLogin = true;
    auto switchRoot = [] {
        auto main = g_mainScreenFactory ? g_mainScreenFactory() : nullptr;
        if (!main) return;
        if (auto window = platform::Window::keyWindow()) window->setRootViewController(main);
    };
    // A blank screen covers this one while the window's root changes.
    const int refusedBefore = refusedPresentations();
    presentViewController(platform::ViewController::create(), false, switchRoot);
    if (refusedPresentations() != refusedBefore) switchRoot();
}

void KZQBaseViewController::didLogin() {
    // The stored token goes into the run session before any request of this screen is sent.
    RunSession::shared().setAccessToken(KZQRule::accessToken());
    netToGetCustomerInfo();
    // A toast without a begin view.
    startFirstRequest(false, loadingToast);
}

AppConfReq KZQBaseViewController::netToGetAppConf() {
    AppConfReq request;
    // The community id is narrowed to 32 bits.
    request.communityId = static_cast<std::int32_t>(KZQRule::communityId());
    const Json conf = KZQRule::appConf();
    // A number or numeric text, clamped into range (a stored 1e29 is no out-of-range cast).
    if (conf.is_object() && conf.contains("versionNo"))
        platform::mapper::read(conf["versionNo"], request.versionNo);
    return request;
}

bool KZQBaseViewController::isNilOfSender(const Json& sender) {
    // Arrays and objects count as nil when empty, text when only whitespace is left after
    // trimming, and numbers, booleans and null always, e.g. "  " and 0 both give true.
    if (sender.is_array() || sender.is_object()) return sender.empty();
    if (sender.is_string()) return NSStringCommon::trim(sender.get_ref<const std::string&>()).empty();
    return true;
}

} // namespace vuvar
