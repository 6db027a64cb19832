#pragma once
// "我的消息": the steward's messages, ten to a page. A tap marks an unread message read and opens
// it (through the page-code router, or the plain detail screen); a swipe deletes one; the edit
// mode chooses rows, all rows, and marks the chosen read or deletes them. The list changes only for
// the identifiers a successful reply names.
//
// The rows of the table and the paged base's rows stay one for one: a deleted message leaves both,
// so the next page starts after the last message listed and brings those that moved up on the
// server in place of the deleted ones.
//
// The edit mode's choices are kept by message identifier, not by row: a refresh or a further page
// moves rows, so a row's place says nothing about which message the steward chose. After either,
// the identifiers no longer listed are dropped and "   全选" shows whether every listed message is
// chosen. A row without an identifier cannot be chosen (the server could act on nothing).
#include "core/KZQPageViewController.h"
#include "messages/MessageListCell.h"
#include "messages/MessageListModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class MessageListViewController : public KZQPageViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
  public:
    static constexpr double kRowHeight = MessageListCell::kHeight;
    static constexpr double kBottomHeight = 49;

    static std::shared_ptr<MessageListViewController> create();
    MessageListViewController(platform::CreateKey);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // ---- state ----
    std::vector<MessageListModel>& messageArray() { return m_messageArray; }
    const std::vector<MessageListModel>& messageArray() const { return m_messageArray; }
    // The chosen flags by message identifier (msgUid).
    const std::map<std::string, bool>& checkListDict() const { return m_checkListDict; }
    bool isEditStatu() const { return m_isEditStatu; }
    const std::shared_ptr<platform::TableView>& messageTableView() const { return m_messageTableView; }
    const std::shared_ptr<platform::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<platform::Button>& selectAllButton() const { return m_selectAllButton; }
    const std::shared_ptr<platform::Button>& setReadButton() const { return m_setReadButton; }
    const std::shared_ptr<platform::Button>& deleteButton() const { return m_deleteButton; }
    const std::shared_ptr<platform::Button>& navRightBarButton() const { return m_navRightBarButton; }

    // ---- actions ----
    // "编辑" / "完成".
    void navRightBarButtonAction();
    void selectAllAction();
    void setReadAction();
    void deleteAction();
    // Marks the row read (when it is unread and has an identifier) and opens it.
    void readMessage(std::size_t index);
    void openMessage(const MessageListModel& model);

    // A message is known by its identifier (msgUid), also to the paged base.
    std::string listRowIdentity(const platform::Json& row) const override;

    // ---- table ----
    int tableView_numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                    const platform::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return !m_isEditStatu;
    }
    void tableView_commitEditingStyle_forRowAtIndexPath(platform::TableView& tableView,
                                                        platform::TableViewCellEditingStyle style,
                                                        const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 0.01; }
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.01; }
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

  private:
    // The table under the navigation bar down to the bottom (to the edit bar in edit mode), the
    // edit bar at the bottom, from the view's current bounds.
    void layoutViews();
    void listReloaded(const platform::Json& rows);
    void rowsAppended(const platform::Json& rows);
    void reloadTable();
    void setEditStatus(bool on);
    // Whether the row's message is chosen.
    bool isChosen(const MessageListModel& row) const;
    // After the list changed: drops the choices of messages no longer listed and sets "   全选" to
    // whether every listed message is chosen.
    void keepChoicesOfListedMessages();
    // The identifiers of the chosen rows, with or without the read ones.
    platform::Json chosenIds(bool unreadOnly) const;
    void sendDelete(const platform::Json& ids, bool leaveEdit);
    // After a delete: asks for the first page again when the rows left no longer reach the
    // load-more footer's place while more may follow.
    void loadMoreWhenShort();
    void removeMessages(const platform::Json& ids);
    void markRead(const platform::Json& ids);
    std::weak_ptr<MessageListViewController> weakSelf();
    static MessageListModel modelOf(const platform::Json& row);

    std::vector<MessageListModel> m_messageArray;
    std::map<std::string, bool> m_checkListDict;
    bool m_isEditStatu = false;
    std::shared_ptr<platform::TableView> m_messageTableView;
    std::shared_ptr<platform::View> m_bottomView;
    std::shared_ptr<platform::Button> m_selectAllButton;
    std::shared_ptr<platform::Button> m_setReadButton;
    std::shared_ptr<platform::Button> m_deleteButton;
    std::shared_ptr<platform::Button> m_navRightBarButton;
};

} // namespace vuvar
