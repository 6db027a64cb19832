/*
 * Builds the comment screen's table and bar and joins them to the inner paged list. loadTableView
 * makes the table and registers this controller as its data source and delegate. startPaging hands
 * the table to the paged list and turns each list update into commentsReplaced or commentsAdded,
 * followed by a reload. A failed first-page request sets m_commentsFailed, and the next replaced
 * list clears it. Every move of the comment bar passes through
 * messageViewAnimationWithMessageRect, which resizes the table after the base's handling.
 * loadTableView must run before startPaging or changeTable. The bar handlers dereference
 * inputView(), so the bar must exist by then.
 */
#include "posts/CommentPageController.h"

#include "platform/foundation/Lifetime.h"
#include "platform/services/KeyboardManager.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

using platform::Json;

CommentPageController::CommentPageController(platform::CreateKey key)
    : KeyboardViewController(key), m_pageVC(KZQPageViewController::create()) {}

void CommentPageController::viewDidAppear(bool animated) {
    KeyboardViewController::viewDidAppear(animated);
    platform::KeyboardManager::shared().setSwitches(false);
}

void CommentPageController::loadTableView() {
    m_dataTableView = platform::TableView::create(
        {0, kBarTop, UIDeviceCommon::deviceWidth(), UIDeviceCommon::deviceHeight() - 44 - 40},
        platform::TableViewStyle::grouped);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorForR(247, 247, 247));
    auto self = platform::sharedFrom<CommentPageController>(this);
    // The table holds only weak references, so the controller must already be owned by a
    // shared_ptr (sharedFrom) and is not kept alive by its table.
    m_dataTableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_dataTableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(m_dataTableView);
}

void CommentPageController::setBottomButton(std::shared_ptr<platform::Button> button) {
    m_bottomButton = std::move(button);
    // The target is bound through weakCall, as the paging callbacks are, rather than capturing
    // this.
    m_bottomButton->addTarget(platform::weakCall(this, &CommentPageController::onSpeakButtonClick),
                              platform::ControlEventTouchUpInside);
    view()->addSubview(m_bottomButton);
    // The comment bar rests over the button while it is up.
    if (inputView()) view()->bringSubviewToFront(inputView());
}

void CommentPageController::startPaging(const std::string& url, const Json& params) {
    m_pageVC->setRequestUrl(url);
    m_pageVC->setRequestParamBeanObject(params);
    m_pageVC->setPageTableView(m_dataTableView);
    auto failed = platform::weakCall(this, &CommentPageController::pageFailed);
    // Both failure callbacks lead to pageFailed. The success block is empty because rows reach the
    // screen only through the list blocks set below.
    m_pageVC->requestDataForFirstPageWithSuccessBlock({}, failed, failed);
    m_pageVC->startFirstRequest(true, KZQBaseViewController::loadingBackground);
    auto weak = platform::weakFrom<CommentPageController>(this);
    // The failed flag is cleared before the subclass rebuilds its rows, so the reload that follows
    // no longer shows a failure.
    m_pageVC->setDidListArrayUpdateBlock([weak](KZQPageViewController&, const Json& rows) {
        auto self = weak.lock();
        if (!self) return;
        self->m_commentsFailed = false;
        self->commentsReplaced(rows);
        self->m_dataTableView->reloadData();
    });
    m_pageVC->setDidListArrayAddBlock([weak](KZQPageViewController&, const Json& rows) {
        auto self = weak.lock();
        // An empty further page changes nothing and skips the reload.
        if (!self || rows.empty()) return;
        self->commentsAdded(rows);
        self->m_dataTableView->reloadData();
    });
}

void CommentPageController::pageFailed() {
    m_pageVC->stopRefreshingAction();
    // The flag is set before the reload, so anything the table asks for during it sees the
    // failure.
    m_commentsFailed = true;
    m_dataTableView->reloadData();
}

void CommentPageController::reloadComments() {
    auto failed = platform::weakCall(this, &CommentPageController::pageFailed);
    // Failures take the same pageFailed path as the first load, and the rows again arrive through
    // the list blocks.
    m_pageVC->requestDataForUpdatePageWithSuccessBlock({}, failed, failed);
}

// ---- the comment bar ----

void CommentPageController::onSpeakButtonClick() {
    auto textView = inputView()->messageTextView();
    textView->setPlaceHolder(kBarPlaceholder);
    textView->becomeFirstResponder();
}

void CommentPageController::dismissKeyBoard() {
    inputView()->messageTextView()->resignFirstResponder();
    // This goes through the override below, so closing the keyboard this way also resizes the
    // table.
    messageViewAnimationWithMessageRect({}, inputView()->frame(), 1);
}

void CommentPageController::messageViewAnimationWithMessageRect(
    const platform::Rect& rect, const platform::Rect& withMessageInputViewRect, int andState) {
    KeyboardViewController::messageViewAnimationWithMessageRect(rect, withMessageInputViewRect, andState);
    changeTable();
}

void CommentPageController::changeTable() {
    // Before the table is loaded or the bar exists, nothing moves.
    if (!m_dataTableView || !inputView()) return;
    auto table = m_dataTableView;
    // With kBarTop at 64 and the bar's top at 400, the table spans y 64 and is 336 high.
    const platform::Rect frame{0, kBarTop, UIDeviceCommon::deviceWidth(), inputView()->frame().y - kBarTop};
    platform::View::animateWithDuration(platform::Duration(0.25), [table, frame] { table->setFrame(frame); });
}

void CommentPageController::endTable() {
    dismissKeyBoard();
}

void CommentPageController::didSendTextAction(platform::TextView& messageInputTextView) {
    const std::string text = messageInputTextView.text();
    // Empty text is ignored and the keyboard stays open.
    if (text.empty()) return;
    sendMessage(text);
    // The text is not cleared here; clearSentText removes it once the server has taken it.
    endTable();
}

void CommentPageController::clearSentText(const std::string& sent) {
    auto textView = inputView()->messageTextView();
    // Comparing with the sent text keeps anything typed since the send.
    if (textView->text() != sent) return;
    textView->setText("");
    // The change is reported as typing would report it, so the bar reacts to the now empty text.
    inputTextViewDidChange(*textView);
}

void CommentPageController::scrollViewWillBeginDragging(platform::ScrollView&) {
    dismissKeyBoard();
}

// ---- table ----

std::shared_ptr<platform::View> CommentPageController::tableView_viewForHeaderInSection(platform::TableView&,
                                                                                        int) {
    return platform::View::create();
}

void CommentPageController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                              const platform::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}

} // namespace vuvar
