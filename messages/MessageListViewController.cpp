/*
 * Drives the paged message list. The paged base fetches pages and calls listReloaded or
 * rowsAppended, which rebuild or extend m_messageArray, prune the choices and reload the table;
 * the table callbacks read only m_messageArray and m_checkListDict. A tap either flips a choice in
 * edit mode or marks the message read and opens it. Mark-read and delete replies change the rows
 * only through markRead and removeMessages. removeMessages also drops the base's row at the same
 * index, so the two lists keep matching positions. viewDidLoad must run before any action, because
 * it creates the table and the buttons the actions use.
 */
#include "messages/MessageListViewController.h"

#include "core/ConfFuncsModel.h"
#include "core/KZQAPIUrl.h"
#include "messages/ReadSimpleMsgController.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshFooter.h"
#include "uikit/DateHelper.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"

#include <algorithm>
#include <set>

namespace vuvar {

namespace {

const char* kCell = "MessageListCell";
const platform::Color kLightGray = platform::Color::fromHex(0xAAAAAA);

// The texts of a reply's "infos", or none when it is missing or not an array.
std::vector<std::string> idsIn(const platform::Json& data) {
    // Non-string entries are skipped, so a numeric identifier in a reply matches nothing.
    // Duplicates are kept.
    std::vector<std::string> ids;
    if (!data.is_object()) return ids;
    auto infos = data.find("infos");
    if (infos == data.end() || !infos->is_array()) return ids;
    for (const auto& id : *infos)
        if (id.is_string()) ids.push_back(id.get<std::string>());
    return ids;
}

// The identifier a row is chosen by; empty for a row that cannot be chosen.
const std::string& uidOf(const MessageListModel& row) {
    // A static empty string lets the function return a reference in every case. For a real row the
    // reference points into that row, so it is valid only while the row stays in place.
    static const std::string none;
    return row.msg ? row.msg->msgUid : none;
}

} // namespace

std::shared_ptr<MessageListViewController> MessageListViewController::create() {
    return platform::make<MessageListViewController>();
}

MessageListViewController::MessageListViewController(platform::CreateKey key) : KZQPageViewController(key) {}

std::weak_ptr<MessageListViewController> MessageListViewController::weakSelf() {
    return platform::sharedFrom<MessageListViewController>(this);
}

std::string MessageListViewController::listRowIdentity(const platform::Json& row) const {
    // A row that is not an object, or has no message, gives the empty identity, the same as uidOf.
    return uidOf(modelOf(row));
}

MessageListModel MessageListViewController::modelOf(const platform::Json& row) {
    // A non-object row becomes an empty model rather than being skipped, so m_messageArray keeps
    // one entry per entry of the base's list.
    return row.is_object() ? platform::fromJson<MessageListModel>(row) : MessageListModel{};
}

void MessageListViewController::viewDidLoad() {
    KZQPageViewController::viewDidLoad();
    setNaviBarTitle("我的消息");

    // The bar sits under the table; edit mode lifts the table's bottom to show it. Frames come
    // from layoutViews(), after every change of the view's size.
    m_bottomView = platform::View::create();
    m_bottomView->setBackgroundColor(platform::Color::white());
    view()->addSubview(m_bottomView);

    m_selectAllButton = platform::Button::create(platform::ButtonType::custom);
    m_selectAllButton->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::left);
    m_selectAllButton->setTitle("   全选");
    m_selectAllButton->setTitleColor(platform::Color::black());
    m_selectAllButton->titleLabel()->setFont(platform::Font::system(15));
    m_selectAllButton->setImage(platform::Image::named(Pictures::kChooseUnselected),
                                platform::ControlStateNormal);
    m_selectAllButton->setImage(platform::Image::named(Pictures::kChooseSelected),
                                platform::ControlStateSelected);
    m_selectAllButton->setBackgroundColor(platform::Color::white());
    m_selectAllButton->addTarget(platform::weakCall(this, &MessageListViewController::selectAllAction),
                                 platform::ControlEventTouchUpInside);
    m_bottomView->addSubview(m_selectAllButton);

    m_setReadButton = platform::Button::create(platform::ButtonType::custom);
    m_setReadButton->setTitle("标识已读");
    m_setReadButton->setTitleColor(platform::Color::white());
    m_setReadButton->titleLabel()->setFont(platform::Font::system(16));
    m_setReadButton->setBackgroundColor(platform::Color::fromHex(0x35ABE8));
    m_setReadButton->addTarget(platform::weakCall(this, &MessageListViewController::setReadAction),
                               platform::ControlEventTouchUpInside);
    m_bottomView->addSubview(m_setReadButton);

    m_deleteButton = platform::Button::create(platform::ButtonType::custom);
    m_deleteButton->setTitle("删除");
    m_deleteButton->setTitleColor(platform::Color::white());
    m_deleteButton->titleLabel()->setFont(platform::Font::system(16));
    m_deleteButton->setBackgroundColor(platform::Color::fromHex(0xFB6F0A));
    m_deleteButton->addTarget(platform::weakCall(this, &MessageListViewController::deleteAction),
                              platform::ControlEventTouchUpInside);
    m_bottomView->addSubview(m_deleteButton);

    m_messageTableView = platform::TableView::create({}, platform::TableViewStyle::grouped);
    m_messageTableView->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    m_messageTableView->setShowsVerticalScrollIndicator(false);
    m_messageTableView->setRowHeight(kRowHeight);
    // The table holds the screen only through weak pointers, so it does not keep the screen alive.
    auto self = platform::sharedFrom<MessageListViewController>(this);
    m_messageTableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_messageTableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(m_messageTableView);
    layoutViews();

    m_navRightBarButton = platform::Button::create(platform::ButtonType::custom, {0, 0, 32, 44});
    m_navRightBarButton->setTitle("编辑");
    m_navRightBarButton->titleLabel()->setFont(platform::Font::system(16));
    m_navRightBarButton->setTitleColor(UIColorCommon::colorForDefaultColor());
    m_navRightBarButton->setTitleColor(kLightGray, platform::ControlStateHighlighted);
    m_navRightBarButton->setTitleColor(kLightGray, platform::ControlStateSelected);
    m_navRightBarButton->addTarget(
        platform::weakCall(this, &MessageListViewController::navRightBarButtonAction),
        platform::ControlEventTouchUpInside);
    // Hidden until tableView_numberOfRowsInSection sees at least one row.
    m_navRightBarButton->setHidden(true);
    setNaviBarRightBtn(m_navRightBarButton);

    setRequestUrl(KZQAPIUrl::urlForBaseMessageList());
    setRequestParamBeanObject(platform::Json::object());
    setPageTableView(m_messageTableView);
    setShowEmptView(true);
    // The base hands the screen itself to the blocks, so they hold no reference to it.
    setDidListArrayUpdateBlock([](KZQPageViewController& screen, const platform::Json& rows) {
        static_cast<MessageListViewController&>(screen).listReloaded(rows);
    });
    setDidListArrayAddBlock([](KZQPageViewController& screen, const platform::Json& rows) {
        static_cast<MessageListViewController&>(screen).rowsAppended(rows);
    });
    // Fetches the first page. Its rows arrive through the update block set above.
    requestDataForFirstPageWithCompletionBlock({});
}

void MessageListViewController::viewDidLayoutSubviews() {
    KZQPageViewController::viewDidLayoutSubviews();
    layoutViews();
}

void MessageListViewController::layoutViews() {
    // Does nothing until viewDidLoad has made the table and the bar, so a layout pass before that
    // changes nothing.
    if (!m_messageTableView || !m_bottomView) return;
    const auto bounds = view()->bounds();
    m_bottomView->setFrame({0, bounds.height - kBottomHeight, bounds.width, kBottomHeight});
    m_selectAllButton->setFrame({10, 0, 80, kBottomHeight});
    // The space right of the select-all area is split evenly. For width 375, half is 142.5:
    // set-read spans 90 to 232.5 and delete spans 232.5 to 375.
    const double half = (bounds.width - 90) / 2;
    m_setReadButton->setFrame({90, 0, half, kBottomHeight});
    m_deleteButton->setFrame({90 + half, 0, half, kBottomHeight});
    const double top = KZQPlainNavigationBar::barSize().height;
    // In edit mode the table ends 49 points higher so the bar is not under it. A view shorter than
    // the navigation bar gives height 0.
    m_messageTableView->setFrame(
        {0, top, bounds.width, std::max(0.0, bounds.height - top - (m_isEditStatu ? kBottomHeight : 0))});
}

void MessageListViewController::listReloaded(const platform::Json&) {
    // Rebuilt from the base's whole list, not from the rows passed in, so positions match the
    // base's list one for one.
    m_messageArray.clear();
    for (const auto& row : listArray())
        m_messageArray.push_back(modelOf(row));
    keepChoicesOfListedMessages();
    reloadTable();
}

void MessageListViewController::rowsAppended(const platform::Json& rows) {
    // Only the new page is appended; the rows already listed keep their models, including any
    // isRead set by markRead.
    for (const auto& row : rows)
        m_messageArray.push_back(modelOf(row));
    keepChoicesOfListedMessages();
    reloadTable();
}

bool MessageListViewController::isChosen(const MessageListModel& row) const {
    const auto& uid = uidOf(row);
    // An empty identifier is never chosen, whatever the map holds.
    if (uid.empty()) return false;
    auto flag = m_checkListDict.find(uid);
    return flag != m_checkListDict.end() && flag->second;
}

// Example: listed A (chosen) and B (not chosen), with a stale choice C, leaves {A: true}, and
// select-all is off because B is not chosen. If no row has an identifier, anyListed stays false
// and select-all is off.
void MessageListViewController::keepChoicesOfListedMessages() {
    std::map<std::string, bool> kept;
    bool anyListed = false;
    bool everyChosen = true;
    for (const auto& row : m_messageArray) {
        const auto& uid = uidOf(row);
        if (uid.empty()) continue;
        anyListed = true;
        if (isChosen(row))
            kept[uid] = true;
        else
            everyChosen = false;
    }
    m_checkListDict = std::move(kept);
    if (m_selectAllButton) m_selectAllButton->setSelected(anyListed && everyChosen);
}

void MessageListViewController::reloadTable() {
    if (m_messageTableView) m_messageTableView->reloadData();
}

int MessageListViewController::tableView_numberOfRowsInSection(platform::TableView&, int) {
    // Runs on every reload, so the edit button appears or disappears whenever the list fills or
    // empties.
    if (m_navRightBarButton) m_navRightBarButton->setHidden(m_messageArray.empty());
    return static_cast<int>(m_messageArray.size());
}

std::shared_ptr<platform::TableViewCell>
MessageListViewController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                           const platform::IndexPath& indexPath) {
    // The dequeue may return nothing, or a cell of another class, which the cast turns into null;
    // either way a new cell is made.
    auto cell =
        std::dynamic_pointer_cast<MessageListCell>(tableView.dequeueReusableCellWithIdentifier(kCell));
    if (!cell) cell = MessageListCell::create(kCell);
    const auto index = static_cast<std::size_t>(indexPath.row);
    // An index past the list returns the cell without filling it.
    if (index >= m_messageArray.size()) return cell;
    // A row without a message shows the defaults but stays without one: it opens nothing.
    auto& model = m_messageArray[index];
    cell->setModel(model.msg ? &*model.msg : nullptr);
    // The status call must follow setModel, because placeTitle reads the read flag that setModel
    // sets.
    if (m_isEditStatu) {
        cell->setEditStatusSeleted(isChosen(model));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    } else {
        cell->setNormalStatus();
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::defaultStyle);
    }
    return cell;
}

void MessageListViewController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                                  const platform::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_messageArray.size()) return;
    if (m_isEditStatu) {
        // operator[] inserts false for an identifier not seen before, so the first tap chooses the
        // row and a second tap flips it back to false.
        if (const auto& uid = uidOf(m_messageArray[static_cast<std::size_t>(indexPath.row)]); !uid.empty()) {
            auto& flag = m_checkListDict[uid];
            flag = !flag;
        }
        reloadTable();
        return;
    }
    readMessage(static_cast<std::size_t>(indexPath.row));
}

void MessageListViewController::readMessage(std::size_t index) {
    // at() throws for an index out of range; the only caller checks the index first.
    const auto& model = m_messageArray.at(index);
    if (!model.msg) return;
    // A message that is already read, or has no identifier to send, opens without a request.
    if (model.msg->read() || model.msg->msgUid.empty()) {
        openMessage(model);
        return;
    }
    // Copied because the row reference can dangle once m_messageArray changes before the reply
    // arrives.
    const std::string uid = model.msg->msgUid;
    requestPostWithUrl(KZQAPIUrl::urlForBaseReadMessage(), platform::Json{{"msgIds", {uid}}}, false,
                       {.success = [this, uid](const platform::Json&, const Message&) {
                           // The row may have moved meanwhile; find it by its identifier.
                           markRead(platform::Json{uid});
                       }});
    // Opens at once without waiting for the reply, so the row shows as read only after markRead
    // runs.
    openMessage(model);
}

void MessageListViewController::openMessage(const MessageListModel& model) {
    // A missing cmd or openType counts as 0.
    const auto openType = model.cmd ? model.cmd->openType.value_or(0) : 0;
    if (openType == 0 || openType == 1) {
        // Types 0 and 1 need the cmd's routing data; without a cmd the tap opens nothing.
        if (!model.cmd) return;
        ConfFuncsModel funcs;
        funcs.linkPageCode = model.cmd->command;
        funcs.h5Url = model.cmd->h5Url;
        funcs.params = model.cmd->params;
        pushByFuncsModel(funcs);
    } else if (openType == 2) {
        // Without a message the detail screen gets empty title and content and a time of 0.
        const MessageListMsgModel msg = model.msg.value_or(MessageListMsgModel{});
        auto detail = ReadSimpleMsgController::initWithTitle(
            msg.msgTitle, msg.msgContent,
            DateHelper::dateFromServerTime(static_cast<double>(msg.createTime.value_or(0)),
                                           DateHelper::kDayMinute));
        // Pushed only when the screen sits in a navigation controller; otherwise nothing opens.
        if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
    }
}

void MessageListViewController::tableView_commitEditingStyle_forRowAtIndexPath(
    platform::TableView&, platform::TableViewCellEditingStyle style, const platform::IndexPath& indexPath) {
    // Swipe delete works only outside edit mode, matching tableView_canEditRowAtIndexPath.
    if (style != platform::TableViewCellEditingStyle::deleteStyle || m_isEditStatu) return;
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_messageArray.size()) return;
    const auto& model = m_messageArray[static_cast<std::size_t>(indexPath.row)];
    // Without an identifier there is nothing the server could delete.
    if (!model.msg || model.msg->msgUid.empty()) return;
    // leaveEdit is false, so on success the reply path only reloads the table.
    sendDelete(platform::Json{model.msg->msgUid}, false);
}

void MessageListViewController::setEditStatus(bool on) {
    // Laid out first so the table gives up or takes back the bar's 49 points before the reload.
    m_isEditStatu = on;
    layoutViews();
    m_navRightBarButton->setTitle(on ? "完成" : "编辑");
    if (on) {
        // Entering edit mode starts with no choices. Leaving keeps the map, but normal cells
        // ignore it and the next entry clears it.
        m_checkListDict.clear();
        m_selectAllButton->setSelected(false);
    }
    reloadTable();
}

void MessageListViewController::navRightBarButtonAction() {
    setEditStatus(!m_isEditStatu);
}

void MessageListViewController::selectAllAction() {
    // Flips the button first, then rebuilds the map from scratch: every listed identifier when the
    // button ends up on, none when it ends up off.
    m_selectAllButton->setSelected(!m_selectAllButton->isSelected());
    m_checkListDict.clear();
    if (m_selectAllButton->isSelected())
        for (const auto& row : m_messageArray)
            if (const auto& uid = uidOf(row); !uid.empty()) m_checkListDict[uid] = true;
    reloadTable();
}

platform::Json MessageListViewController::chosenIds(bool unreadOnly) const {
    // In list order, each chosen message once.
    auto ids = platform::Json::array();
    std::set<std::string> taken;
    for (const auto& row : m_messageArray) {
        // isChosen is true only for a row with a message and a non-empty identifier, so row.msg is
        // present in the lines below.
        if (!isChosen(row) || (unreadOnly && row.msg->read())) continue;
        // Example: chosen rows A, B, A give ["A", "B"].
        if (taken.insert(row.msg->msgUid).second) ids.push_back(row.msg->msgUid);
    }
    return ids;
}

void MessageListViewController::setReadAction() {
    const auto ids = chosenIds(true);
    // With nothing to send, the button just leaves edit mode.
    if (ids.empty()) {
        setEditStatus(false);
        return;
    }
    // Held weakly so a reply arriving after the screen is gone does nothing.
    auto weak = weakSelf();
    requestPostWithUrl(KZQAPIUrl::urlForBaseReadMessage(), platform::Json{{"msgIds", ids}}, true,
                       {.success = [weak](const platform::Json& data, const Message&) {
                           auto self = weak.lock();
                           if (!self) return;
                           // Only the identifiers the reply lists are marked read. A reply that is
                           // not an object marks none, but edit mode still ends.
                           self->markRead(data.is_object() ? data.value("infos", platform::Json::array())
                                                           : platform::Json::array());
                           self->setEditStatus(false);
                       }});
}

void MessageListViewController::deleteAction() {
    const auto ids = chosenIds(false);
    if (ids.empty()) {
        setEditStatus(false);
        return;
    }
    sendDelete(ids, true);
}

void MessageListViewController::sendDelete(const platform::Json& ids, bool leaveEdit) {
    auto weak = weakSelf();
    requestPostWithUrl(KZQAPIUrl::urlForBaseDeleteMessage(), platform::Json{{"msgIds", ids}}, true,
                       {.success = [weak, leaveEdit](const platform::Json& data, const Message&) {
                           auto self = weak.lock();
                           if (!self) return;
                           // Only the identifiers the reply lists are removed, as with mark-read.
                           self->removeMessages(data.is_object()
                                                    ? data.value("infos", platform::Json::array())
                                                    : platform::Json::array());
                           if (leaveEdit)
                               self->setEditStatus(false);
                           else
                               self->reloadTable();
                           // Runs after the rows are gone, so the content height already reflects
                           // the deletion.
                           self->loadMoreWhenShort();
                       }});
}

// A short list would leave the footer idle under its last row with nothing left to pull: the first
// page again brings the messages that follow, and hides the footer when no more follow.
void MessageListViewController::loadMoreWhenShort() {
    // Returns when the base reports its refresh hidden or the table has no load-more footer.
    if (didHideRefresh() || !m_messageTableView || !m_messageTableView->refreshFooter()) return;
    const auto& table = *m_messageTableView;
    // Example: two 90-point rows give content about 180 high; 180 plus the footer height is below
    // a 600-point table, so more rows are requested.
    if (table.contentSize().height + platform::RefreshFooter::kHeight > table.bounds().height) return;
    requestDataForUpdatePageWithCompletionBlock({});
}

void MessageListViewController::removeMessages(const platform::Json& infos) {
    // The infos are wrapped so idsIn's checks apply; infos that are not an array remove nothing.
    auto remaining = idsIn(platform::Json{{"infos", infos}});
    if (remaining.empty() || m_messageArray.empty()) return;
    // i does not advance after an erase, so the row that moves into slot i is checked next.
    for (std::size_t i = 0; i < m_messageArray.size();) {
        const auto& msg = m_messageArray[i].msg;
        auto hit = msg && !msg->msgUid.empty() ? std::find(remaining.begin(), remaining.end(), msg->msgUid)
                                               : remaining.end();
        if (hit == remaining.end()) {
            ++i;
            continue;
        }
        // Each listed identifier removes one row only: for reply ["A"] and rows A, A, only the
        // first A goes.
        remaining.erase(hit);
        m_messageArray.erase(m_messageArray.begin() + static_cast<std::ptrdiff_t>(i));
        // Removes the same index from the base's list, keeping both lists in step so the next page
        // starts after the last message still listed.
        removeListRowAt(i);
    }
    reloadTable();
}

void MessageListViewController::markRead(const platform::Json& infos) {
    // Unlike removeMessages, every row carrying a listed identifier is marked, duplicates
    // included; 1 is the value read() treats as read.
    const auto ids = idsIn(platform::Json{{"infos", infos}});
    for (auto& row : m_messageArray)
        if (row.msg && !row.msg->msgUid.empty() &&
            std::find(ids.begin(), ids.end(), row.msg->msgUid) != ids.end())
            row.msg->isRead = 1;
    reloadTable();
}

} // namespace vuvar
