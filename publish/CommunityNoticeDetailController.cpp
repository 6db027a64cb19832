/*
 * Shows one notice. viewDidLoad lays out the title, the date-and-count line and the web view, then
 * asks for the notice. The reply fills the model, and refreshData puts it on screen and resizes
 * the title to fit its text. The web view delegate lets through only the one blank-address load
 * that refreshData starts, which m_documentPending tracks. Links, redirects and any later load in
 * the content are refused.
 */
#include "publish/CommunityNoticeDetailController.h"

#include "core/KZQAPIUrl.h"
#include "platform/ui/LayoutConstraints.h"
#include "posts/RowLook.h"
#include "publish/ReqCommunityNoticeDetail.h"
#include "uikit/DateHelper.h"
#include "uikit/NSStringCommon.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

using platform::Json;

namespace {
// The address a document given as text has.
constexpr const char* kInlineDocument = "about:blank";
} // namespace

std::shared_ptr<CommunityNoticeDetailController>
CommunityNoticeDetailController::create(std::int64_t noticeId) {
    return platform::make<CommunityNoticeDetailController>(noticeId);
}

CommunityNoticeDetailController::CommunityNoticeDetailController(platform::CreateKey key,
                                                                 std::int64_t noticeId)
    : KZQPlainViewController(key), m_noticeId(noticeId) {}

void CommunityNoticeDetailController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    setTitle(kTitle);
    plainNavigationBar()->setTitle(kTitle);
    plainNavigationBar()->setTitleColor(platform::Color::black());
    // The views must exist before the request goes out, since its reply ends in refreshData
    // writing into them.
    loadComponent();
    loadNetData();
}

void CommunityNoticeDetailController::loadComponent() {
    view()->setBackgroundColor(platform::Color::white());
    m_titleLabel = platform::Label::create("", platform::Font::system(18));
    m_titleLabel->setTextColor(platform::Color::black());
    m_titleLabel->setNumberOfLines(0);
    view()->addSubview(m_titleLabel);
    // The title starts one line high; refreshData raises this height to fit the text.
    m_titleLabel->constraints()
        .leftTo(nullptr, 20)
        .rightTo(nullptr, -20)
        .topTo(nullptr, kTitleTop)
        .height(kFirstTitleHeight);

    m_subDescLabel = platform::Label::create("", platform::Font::system(10));
    m_subDescLabel->setTextColor(RowLook::kLightGray);
    m_subDescLabel->setNumberOfLines(1);
    view()->addSubview(m_subDescLabel);
    m_subDescLabel->constraints()
        .leftTo(nullptr, 20)
        .rightTo(nullptr, -20)
        .topTo(m_titleLabel, platform::Edge::bottom, 10)
        .height(10);

    m_webView = platform::WebView::create(view()->bounds());
    m_webView->setBackgroundColor(platform::Color::clear());
    m_webView->setOpaque(false);
    // The notice is somebody's text: its scripts do not run.
    m_webView->setJavaScriptEnabled(false);
    m_webView->setShowsVerticalScrollIndicator(false);
    m_webView->setBounces(false);
    // The delegate is held weakly, so the web view does not keep the screen alive.
    m_webView->setDelegate(platform::weakFrom<CommunityNoticeDetailController>(this));
    view()->addSubview(m_webView);
    m_webView->constraints()
        .leftTo(nullptr, 10)
        .rightTo(nullptr, -10)
        .topTo(m_subDescLabel, platform::Edge::bottom, 15)
        .bottomTo(nullptr, 0);
}

void CommunityNoticeDetailController::loadNetData() {
    ReqCommunityNoticeDetail bean;
    bean.noticeId = m_noticeId;
    addPostRequestWithUrl(KZQAPIUrl::urlForCommunityNoticeDetail(), bean,
                          {.success = [this](const Json& data, const Message&) {
                              if (!data.is_object()) return;
                              auto notice = data.find("manageNotice");
                              if (notice == data.end() || !notice->is_object()) return;
                              setModel(platform::fromJson<CommunityNoticeDetailModel>(*notice));
                              refreshData();
                          }});
    startFirstRequest(true, loadingBackground);
}

void CommunityNoticeDetailController::refreshData() {
    // Until a notice has arrived there is nothing to show.
    if (!m_model) return;
    m_titleLabel->setText(m_model->title.value_or(""));
    m_subDescLabel->setText(
        DateHelper::dateFromServerTime(m_model->createTime.value_or(0), DateHelper::kMonthDayMinute) +
        " 浏览数:" + std::to_string(m_model->browseTimes.value_or(0)));
    // The flag is set before the load so that the delegate accepts the one request this call
    // starts.
    m_documentPending = true;
    // With an empty base the document gets the blank address that the delegate checks for.
    m_webView->loadHTMLString(m_model->content.value_or(""), "");
    // A missing or empty title keeps the height it had. The fit is bounded by the screen width
    // less the 20-point margins on both sides and by a height of 100.
    if (m_model->title && !m_model->title->empty()) {
        const platform::Size fitted = NSStringCommon::getSizeWithFont(
            *m_model->title, m_titleLabel->font(), {UIDeviceCommon::screenWidth() - 40, kMaxTitleHeight});
        m_titleLabel->constraints().height(fitted.height);
    }
    view()->setNeedsLayout();
}

bool CommunityNoticeDetailController::webView_shouldStartLoadWithRequest_navigationType(
    platform::WebView&, const platform::URLRequest& request, platform::WebViewNavigationType) {
    // Only one request passes: the blank-address load, not reached by a redirect. Clearing the
    // flag makes every later request return false, a second blank load included.
    if (m_documentPending && request.URL == kInlineDocument && !request.isRedirect) {
        m_documentPending = false;
        return true;
    }
    return false;
}

} // namespace vuvar
