#pragma once
// One page of "联络管家": the residents' questions not yet replied to, or those with replies, as a
// paged list of question rows. The reply button of a row (or a reply line) opens the reply bar above
// the keyboard; Return sends the reply to that question. On "未回复" the answered question leaves
// the page (found by its question identifier, captured when sending: the list may have been
// refreshed meanwhile); on "已回复" the new line is added under it. The typed text stays until the
// reply succeeds or another question is chosen. A tap on a head picture shows the resident card.
#include "core/KZQPageViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableView.h"
#include "publish/CommunityStewardModel.h"
#include "publish/StewardListCellDelegate.h"
#include "uikit/KeyboardInputView.h"
#include "uikit/KeyboardInputViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

class CommunityStewardListViewController : public KZQPageViewController,
                                           public platform::TableViewDataSource,
                                           public platform::TableViewDelegate,
                                           public StewardListCellDelegate,
                                           public KeyboardInputViewDelegate {
  public:
    static constexpr const char* kRepliedTip = "回复成功";
    static constexpr const char* kBarPlaceholder = "我来说几句";
    static constexpr const char* kReplyPlaceholder = "请输入评论内容";
    static constexpr double kEmptyReloadDelay = 0.2;
    static constexpr double kBarMoveDuration = 0.3;

    static std::shared_ptr<CommunityStewardListViewController> create(bool replied);
    CommunityStewardListViewController(platform::CreateKey, bool replied);
    ~CommunityStewardListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void loadTableView();
    void loadInputView();

    bool replied() const { return m_replied; }
    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::vector<CommunityStewardModel>& dataArray() const { return m_dataArray; }
    const std::optional<platform::IndexPath>& commmentIndexPath() const { return m_commmentIndexPath; }
    const std::shared_ptr<KeyboardInputView>& inputView() const { return m_inputView; }

    // The copy menu of a question row: offered for every row; "copy" puts the question's text on
    // the pasteboard.
    bool tableView_shouldShowMenuForRowAtIndexPath(platform::TableView&,
                                                   const platform::IndexPath&) override {
        return true;
    }
    bool tableView_canPerformAction_forRowAtIndexPath(platform::TableView&, const std::string&,
                                                      const platform::IndexPath&) override {
        return true;
    }
    void tableView_performAction_forRowAtIndexPath(platform::TableView&, const std::string& action,
                                                   const platform::IndexPath& indexPath) override;

    int tableView_numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 0.01; }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.1; }
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

    void stewardHeadClick(const platform::IndexPath& indexPath) override;
    void stewardListCell_selectedDeleteForIndexPath(StewardListCell&, const platform::IndexPath&) override {}
    void stewardListCell_selectedCommentAction_indexPath(StewardListCell& cell,
                                                         const CommunityStewardModel& model,
                                                         const platform::IndexPath& indexPath) override;

    void inputTextViewDidBeginEditing(platform::TextView&) override {}
    void inputTextViewDidChange(platform::TextView&) override {}
    void inputTextViewDidEndEditing(platform::TextView&) override {}
    void didSendTextAction(platform::TextView& textView) override;

  private:
    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);
    void moveBarDown();
    void mapRows(const platform::Json& rows, bool replace);
    void didReply(std::int64_t questionId, const platform::Json& data);

    bool m_replied;
    std::shared_ptr<platform::TableView> m_dataTableView;
    std::vector<CommunityStewardModel> m_dataArray;
    std::optional<platform::IndexPath> m_commmentIndexPath;
    std::shared_ptr<KeyboardInputView> m_inputView;
    platform::DelayedTask m_emptyReload; // owned: the task may capture this
    std::shared_ptr<platform::NotificationCenter::Token> m_willShow;
    std::shared_ptr<platform::NotificationCenter::Token> m_willHide;
};

} // namespace vuvar
