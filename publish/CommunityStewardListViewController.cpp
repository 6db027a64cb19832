/*
 * One list page of residents' questions, filtered by isReply, with paging handled by the
 * KZQPageViewController base. The base's update and add blocks map the reply rows into
 * m_dataArray, and the table delegate methods read rows from that array. A row's reply action
 * records its index path and focuses the reply bar. Keyboard notifications and scrolling move the
 * bar. didSendTextAction posts the reply with the question's identifier, and didReply then updates
 * or removes that question. The page's own pointer is handed to the table, the input bar and each
 * row only as a weak reference.
 */
#include "publish/CommunityStewardListViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "platform/services/KeyboardManager.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "publish/CommunityStewardClientMessageView.h"
#include "publish/CommunityStewardUserMsgModel.h"
#include "publish/StewardListCell.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/ZIZAlertView.h"

#include <algorithm>

namespace vuvar {

namespace {

// The bar stands this far above the keyboard's top edge, in the page's coordinates.
constexpr double kBarAboveKeyboard = 147;

} // namespace

std::shared_ptr<CommunityStewardListViewController> CommunityStewardListViewController::create(bool replied) {
    return platform::make<CommunityStewardListViewController>(replied);
}

CommunityStewardListViewController::CommunityStewardListViewController(platform::CreateKey key, bool replied)
    : KZQPageViewController(key), m_replied(replied) {}

CommunityStewardListViewController::~CommunityStewardListViewController() {
    // Drops the reply bar first, when the page is destroyed.
    m_inputView.reset();
}

void CommunityStewardListViewController::viewDidLoad() {
    KZQPageViewController::viewDidLoad();
    hideNaviBar(true);
    // Row heights and the grids' layout use the same picture size from the first page on.
    StewardListCell::applyGridPictureSize();
    loadTableView();
    loadInputView();
}

void CommunityStewardListViewController::viewWillAppear(bool animated) {
    KZQPageViewController::viewWillAppear(animated);
    // The tokens are set only once, so appearing again does not register the keyboard observers a
    // second time.
    if (m_willShow) return;
    // The observations go with the page, so they may refer to it by a plain pointer.
    auto& center = platform::NotificationCenter::defaultCenter();
    m_willShow = center.addObserver(platform::Keyboard::kWillShowNotification,
                                    [this](const platform::Notification& n) { keyboardWillShow(n); });
    m_willHide = center.addObserver(platform::Keyboard::kWillHideNotification,
                                    [this](const platform::Notification& n) { keyboardWillHide(n); });
}

void CommunityStewardListViewController::viewDidAppear(bool animated) {
    KZQPageViewController::viewDidAppear(animated);
    // The page moves its reply bar itself.
    platform::KeyboardManager::shared().setSwitches(false);
}

void CommunityStewardListViewController::loadTableView() {
    m_dataTableView = platform::TableView::create(view()->bounds());
    m_dataTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorForR(247, 247, 247));
    m_dataTableView->setDataSource(platform::weakFrom<CommunityStewardListViewController>(this));
    m_dataTableView->setDelegate(platform::weakFrom<CommunityStewardListViewController>(this));
    m_dataTableView->registerCellFactory(
        StewardListCell::kReuseIdentifier,
        [](const std::string& identifier) { return StewardListCell::create(identifier); });
    view()->addSubview(m_dataTableView);

    setRequestUrl(KZQAPIUrl::urlForCommunitySteward());
    // The flag picks the list this page asks for: 1 for questions with replies, 0 for those
    // without.
    setRequestParamBeanObject(platform::Json{{"isReply", m_replied ? 1 : 0}});
    setPageTableView(m_dataTableView);
    setShowEmptView(true);
    // The completion block is empty; the rows reach the page only through the update and add
    // blocks set next.
    requestDataForFirstPageWithCompletionBlock({});
    // Its own blocks: they go with the screen.
    setDidListArrayUpdateBlock(
        [this](KZQPageViewController&, const platform::Json& rows) { mapRows(rows, true); });
    setDidListArrayAddBlock(
        [this](KZQPageViewController&, const platform::Json& rows) { mapRows(rows, false); });
}

// replace is true for a fresh first page, which clears the array, and false for a further page,
// which appends. A value that is not an array adds nothing, although a replace still leaves the
// list empty. The table is reloaded in every case.
void CommunityStewardListViewController::mapRows(const platform::Json& rows, bool replace) {
    if (replace) m_dataArray.clear();
    if (rows.is_array())
        for (const auto& row : rows)
            m_dataArray.push_back(platform::fromJson<CommunityStewardModel>(row));
    m_dataTableView->reloadData();
}

void CommunityStewardListViewController::loadInputView() {
    m_inputView = KeyboardInputView::create(
        {0, UIDeviceCommon::deviceHeight() + 100, UIDeviceCommon::deviceWidth(), KeyboardInputView::kHeight});
    m_inputView->messageTextView()->setPlaceHolder(kBarPlaceholder);
    m_inputView->setDelegate(platform::weakFrom<CommunityStewardListViewController>(this));
    view()->addSubview(m_inputView);
}

// ---- table ----

int CommunityStewardListViewController::tableView_numberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(m_dataArray.size());
}

std::shared_ptr<platform::TableViewCell>
CommunityStewardListViewController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                                    const platform::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<StewardListCell>(tableView.dequeueReusableCellWithIdentifier_forIndexPath(
            StewardListCell::kReuseIdentifier, indexPath));
    // Falls back to a new cell when the dequeued cell is not a StewardListCell.
    if (!cell) cell = StewardListCell::create();
    cell->setSuperVC(platform::sharedFrom<CommunityStewardListViewController>(this));
    cell->setDataIndexPath(indexPath);
    cell->setDelegate(platform::weakFrom<CommunityStewardListViewController>(this));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    // An index outside the array leaves the cell with whatever data it held before.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(m_dataArray.size()))
        cell->setDataModel(m_dataArray[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

double
CommunityStewardListViewController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                      const platform::IndexPath& indexPath) {
    // An index outside the array gets height 0 rather than reading past the array.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(m_dataArray.size())) return 0;
    return StewardListCell::getCellHeight(m_dataArray[static_cast<std::size_t>(indexPath.row)]);
}

std::shared_ptr<platform::View>
CommunityStewardListViewController::tableView_viewForHeaderInSection(platform::TableView&, int) {
    return platform::View::create();
}

void CommunityStewardListViewController::tableView_didSelectRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void CommunityStewardListViewController::tableView_performAction_forRowAtIndexPath(
    platform::TableView&, const std::string& action, const platform::IndexPath& indexPath) {
    // Only the "copy" action is handled, even though canPerformAction accepts every action.
    if (action != "copy" || indexPath.row < 0 || indexPath.row >= static_cast<int>(m_dataArray.size()))
        return;
    platform::Pasteboard::general().setString(m_dataArray[static_cast<std::size_t>(indexPath.row)].content);
}

// ---- the reply bar ----

void CommunityStewardListViewController::stewardListCell_selectedCommentAction_indexPath(
    StewardListCell&, const CommunityStewardModel&, const platform::IndexPath& indexPath) {
    auto textView = m_inputView->messageTextView();
    // A second tap while the bar is already editing closes the bar instead of switching questions,
    // and m_commmentIndexPath keeps the earlier row.
    if (textView->isFirstResponder()) {
        textView->resignFirstResponder();
        moveBarDown();
        return;
    }
    m_commmentIndexPath = indexPath;
    textView->setPlaceHolder(kReplyPlaceholder);
    // Choosing a question clears any text typed for another one.
    textView->setText("");
    textView->becomeFirstResponder();
}

void CommunityStewardListViewController::keyboardWillShow(const platform::Notification& notification) {
    const auto& info = notification.userInfo;
    // Defaults used when the notification carries no usable frame or duration: the bar then goes
    // to deviceHeight - 147, with the platform's animation duration.
    double top = UIDeviceCommon::deviceHeight();
    double duration = platform::Keyboard::kAnimationDuration;
    if (info.is_object()) {
        // The end frame is read as [x, y, width, height], and only y, the keyboard's top edge, is
        // used.
        if (auto frame = info.find(platform::Keyboard::kFrameEndKey);
            frame != info.end() && frame->is_array() && frame->size() == 4 && (*frame)[1].is_number())
            top = (*frame)[1].get<double>();
        if (auto d = info.find(platform::Keyboard::kDurationKey); d != info.end() && d->is_number())
            duration = d->get<double>();
    }
    // The animation captures its own shared pointer to the bar, so the bar stays alive while the
    // animation runs.
    auto bar = m_inputView;
    platform::View::animateWithDuration(platform::Duration(duration), [bar, top] {
        // For example, a keyboard top of 400 places the bar at y 253.
        bar->setFrame(
            {0, top - kBarAboveKeyboard, UIDeviceCommon::deviceWidth(), KeyboardInputView::kHeight});
    });
}

void CommunityStewardListViewController::keyboardWillHide(const platform::Notification&) {
    moveBarDown();
}

void CommunityStewardListViewController::moveBarDown() {
    auto bar = m_inputView;
    platform::View::animateWithDuration(platform::Duration(kBarMoveDuration), [bar] {
        // y = deviceHeight puts the bar just below the screen. At first it sits 100 points lower
        // still, from loadInputView.
        bar->setFrame(
            {0, UIDeviceCommon::deviceHeight(), UIDeviceCommon::deviceWidth(), KeyboardInputView::kHeight});
    });
}

void CommunityStewardListViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    m_inputView->messageTextView()->resignFirstResponder();
    moveBarDown();
}

void CommunityStewardListViewController::didSendTextAction(platform::TextView& textView) {
    // The bar closes before the text and the row are checked, so an empty or out-of-range send
    // still hides it.
    textView.resignFirstResponder();
    moveBarDown();
    const std::string text = textView.text();
    if (text.empty() || !m_commmentIndexPath || m_commmentIndexPath->row < 0 ||
        m_commmentIndexPath->row >= static_cast<int>(m_dataArray.size()))
        return;
    const auto& question = m_dataArray[static_cast<std::size_t>(m_commmentIndexPath->row)];
    // The question is named by its identifier from here on: the list may change before the reply.
    const std::int64_t questionId = question.questionId.value_or(0);
    requestPostWithUrl(
        KZQAPIUrl::urlForCommunityReply(), platform::Json{{"questionId", questionId}, {"content", text}},
        true,
        {.success = [self = platform::sharedFrom<CommunityStewardListViewController>(this), questionId](
                        const platform::Json& data, const Message&) { self->didReply(questionId, data); }});
}

void CommunityStewardListViewController::didReply(std::int64_t questionId, const platform::Json& data) {
    // Looked up again by identifier, because rows may have been reloaded, removed or reordered
    // since the send.
    auto question = std::find_if(m_dataArray.begin(), m_dataArray.end(), [questionId](const auto& row) {
        return row.questionId.value_or(0) == questionId;
    });
    if (m_replied) {
        // On the replied page, the new reply line is read from "infos". If the question is gone,
        // or "infos" is not an object, nothing is added.
        const auto infos = data.is_object() ? data.value("infos", platform::Json()) : platform::Json();
        if (question != m_dataArray.end() && infos.is_object()) {
            question->replies.push_back(platform::fromJson<StewardReplyModel>(infos));
            m_dataTableView->reloadData();
        }
    } else {
        // The tip is shown even when the question is no longer in the list.
        ZIZAlertView::showAlertCaution(std::string(kRepliedTip));
        if (question != m_dataArray.end()) {
            m_dataArray.erase(question);
            m_dataTableView->reloadData();
            // Once the last question is gone, the first page is requested again after 0.2 seconds.
            // The page keeps the delayed task in m_emptyReload, which is why the block may use
            // this.
            if (m_dataArray.empty())
                m_emptyReload =
                    platform::RunLoop::main().postAfter(platform::Duration(kEmptyReloadDelay), [this] {
                        requestDataForFirstPageWithCompletionBlock({});
                    });
        }
    }
    // The typed text is cleared only here, that is, only after a successful reply.
    m_inputView->messageTextView()->setText("");
}

// ---- resident card ----

void CommunityStewardListViewController::stewardHeadClick(const platform::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(m_dataArray.size())) return;
    // Copied, so the question's uid, name and head picture outlast any change to the list before
    // the reply arrives.
    const auto question = m_dataArray[static_cast<std::size_t>(indexPath.row)];
    requestPostWithUrl(KZQAPIUrl::urlForCommunityAuthencation(), platform::Json{{"uid", question.uid}}, true,
                       {.success = [self = platform::sharedFrom<CommunityStewardListViewController>(this),
                                    question](const platform::Json& data, const Message&) {
                           const auto infos =
                               data.is_object() ? data.value("infos", platform::Json()) : platform::Json();
                           if (!infos.is_object()) return;
                           auto resident = platform::fromJson<CommunityStewardUserMsgModel>(infos);
                           // The card shows the question's nickname and portrait in place of the
                           // name and head picture from the reply.
                           resident.name = question.nickname;
                           resident.headUrl = question.portrait;
                           CommunityStewardClientMessageView::create(resident)->show();
                       }});
}

} // namespace vuvar
