#pragma once
// "报告详情": one steward report with its reporter, read count and time, its title, text and
// pictures, a like row (the steward's like and the likers' heads) and its comments page by page.
// The steward likes or unlikes it and comments on it through the comment bar.
//
// A like the server refuses or never answers puts the button back as it was; a comment it
// refuses stays in the bar.
#include "posts/CommentPageController.h"
#include "publish/StewardReportCommentModel.h"
#include "publish/StewardReportContentCell.h"
#include "publish/StewardReportLikeCell.h"
#include "publish/StewardReportLikeCellDelegate.h"
#include "publish/StewardReportLikeModel.h"
#include "publish/StewardReportListItemModel.h"
#include "publish/StewardReportTitleCell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vuvar {

class StewardReportDetailController : public CommentPageController, public StewardReportLikeCellDelegate {
  public:
    static constexpr const char* kTitle = "报告详情";
    static constexpr const char* kNoComment = "暂无报告评论!";
    static constexpr const char* kCommentCaption = "评论";
    static constexpr std::int64_t kLikePageSize = 9999;
    static constexpr int kLike = 1;
    static constexpr int kTakeLikeBack = 2;

    static std::shared_ptr<StewardReportDetailController> create(std::int64_t reportID);
    StewardReportDetailController(platform::CreateKey, std::int64_t reportID);

    void viewDidLoad() override;
    // The likers, then the report, through the screen's queue under the background loading view.
    void netToGetTopicData();
    // The title and content rows from the report.
    void refreshTableViewData();
    // Pages the comments and readies the like row (once the report has come).
    void loadRefreshToNet();
    // The likers again, without a loading view.
    void reloadLikeMsg();
    void sendMessage(const std::string& text) override;
    void onLikeChangeIsLike(bool isLike) override;

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int tableView_numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    std::int64_t reportID() const { return m_reportID; }
    const std::optional<StewardReportListItemModel>& topicModel() const { return m_topicModel; }
    const std::vector<StewardReportCommentModel>& commentModelArr() const { return m_commentModelArr; }
    const std::vector<StewardReportLikeModel>& likeArray() const { return m_likeArray; }
    const std::shared_ptr<StewardReportTitleCell>& titleCell() const { return m_titleCell; }
    const std::shared_ptr<StewardReportContentCell>& contentCell() const { return m_contentCell; }
    const std::shared_ptr<StewardReportLikeCell>& likeCell() const { return m_likeCell; }
    const std::shared_ptr<platform::TableViewCell>& tipsCell() const { return m_tipsCell; }
    const std::shared_ptr<platform::TableViewCell>& commentDescCell() const { return m_commentDescCell; }

  protected:
    void commentsReplaced(const platform::Json& rows) override;
    void commentsAdded(const platform::Json& rows) override;

  private:
    void loadBottomButton();
    void takeLikes(const platform::Json& data);
    StewardReportDetailContentModel contentModel() const;

    std::int64_t m_reportID;
    std::vector<std::shared_ptr<platform::TableViewCell>> m_cellArray;
    std::shared_ptr<StewardReportTitleCell> m_titleCell;
    std::shared_ptr<StewardReportContentCell> m_contentCell;
    std::shared_ptr<platform::TableViewCell> m_tipsCell;
    std::shared_ptr<platform::TableViewCell> m_commentDescCell;
    std::shared_ptr<StewardReportLikeCell> m_likeCell;
    std::optional<StewardReportListItemModel> m_topicModel;
    std::vector<StewardReportCommentModel> m_commentModelArr;
    std::vector<StewardReportLikeModel> m_likeArray;
};

} // namespace vuvar
