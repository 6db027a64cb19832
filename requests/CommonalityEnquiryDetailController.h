#pragma once
// "有问必答": one public enquiry, its replies page by page (the steward's own on a mint ground, the
// others as plain comments), and the steward's reply through the comment bar. After a reply the
// server has taken, the replies are loaded again from the first page.
//
// The steward's reply turns the enquiry to answered at once, here and, through the reply-success
// block, in the list that opened it.
//
// When the replies cannot be loaded the section says so in a row that loads them again when
// tapped, rather than claiming there are none.
#include "platform/ui/TableViewCell.h"
#include "posts/CommentPageController.h"
#include "requests/CommonalityEnquireListCell.h"
#include "requests/CommunityEnquireListItemModel.h"
#include "requests/CommunityEnquireReplyModel.h"

#include <functional>
#include <memory>
#include <vector>

namespace vuvar {

class CommonalityEnquiryDetailController : public CommentPageController {
  public:
    static constexpr const char* kTitle = "有问必答";
    static constexpr const char* kNoReply = "暂无回复!";
    static constexpr double kTipsRowHeight = 40;

    // The enquiry is shared with the list that opened the screen and never replaced.
    static std::shared_ptr<CommonalityEnquiryDetailController>
    create(std::shared_ptr<CommunityEnquireListItemModel> model);
    CommonalityEnquiryDetailController(platform::CreateKey,
                                       std::shared_ptr<CommunityEnquireListItemModel> model);

    void viewDidLoad() override;
    // Posts the reply (as typed) under the toast.
    void sendMessage(const std::string& text) override;
    // Runs after the server has taken a reply, once the enquiry is marked answered.
    void setOnReplySuccessBlock(std::function<void()> block) { m_onReplySuccessBlock = std::move(block); }

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int tableView_numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    const std::shared_ptr<CommunityEnquireListItemModel>& model() const { return m_model; }
    const std::vector<CommunityEnquireReplyModel>& commentModelArr() const { return m_commentModelArr; }
    const std::shared_ptr<CommonalityEnquireListCell>& contentCell() const { return m_contentCell; }
    const std::shared_ptr<platform::TableViewCell>& tipsCell() const { return m_tipsCell; }
    const std::shared_ptr<platform::TableViewCell>& failureCell() const { return m_failureCell; }

  protected:
    void commentsReplaced(const platform::Json& rows) override;
    void commentsAdded(const platform::Json& rows) override;

  private:
    void loadBottomButton();
    // The single row of the reply section while there is no reply: the failure row after a
    // failed load, else "暂无回复!".
    const std::shared_ptr<platform::TableViewCell>& emptyRepliesRow() const;

    std::shared_ptr<CommunityEnquireListItemModel> m_model;
    std::vector<std::shared_ptr<platform::TableViewCell>> m_cellArray;
    std::shared_ptr<CommonalityEnquireListCell> m_contentCell;
    std::shared_ptr<platform::TableViewCell> m_tipsCell;
    std::shared_ptr<platform::TableViewCell> m_failureCell;
    std::vector<CommunityEnquireReplyModel> m_commentModelArr;
    std::function<void()> m_onReplySuccessBlock;
};

} // namespace vuvar
