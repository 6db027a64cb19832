#pragma once
// A question row of "联络管家": the resident's head picture and nickname, "to:" the steward, the
// text, the pictures (picture grid), how long ago it was asked, a reply button (hidden when the
// question may not be answered) and the reply lines in a bubble under it. The row measures its
// own height from the model with the same steps it lays itself out with.
#include "media/PattemPictureView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "publish/CommunityStewardModel.h"
#include "publish/StewardListCellDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class StewardListCell : public platform::TableViewCell,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate {
  public:
    static constexpr const char* kReuseIdentifier = "StewardListCell";

    static std::shared_ptr<StewardListCell> create(const std::string& reuseIdentifier = kReuseIdentifier);
    StewardListCell(platform::CreateKey, const std::string& reuseIdentifier);

    void setDataModel(const CommunityStewardModel& model);
    const CommunityStewardModel& dataModel() const { return m_dataModel; }
    // Held weakly: the screen holds the table that holds the row.
    void setSuperVC(const std::shared_ptr<platform::ViewController>& vc);
    std::shared_ptr<platform::ViewController> superVC() const { return m_superVC.lock(); }
    void setDataIndexPath(const platform::IndexPath& indexPath) { m_dataIndexPath = indexPath; }
    const platform::IndexPath& dataIndexPath() const { return m_dataIndexPath; }
    void setDelegate(std::weak_ptr<StewardListCellDelegate> delegate) { m_delegate = std::move(delegate); }

    // The grid's side for every question row: (deviceWidth - 144) / 3, set for all grids before
    // the first height is measured.
    static double gridPictureSize();
    static void applyGridPictureSize();
    static double getCellHeight(const CommunityStewardModel& model);
    static double getContentLabelHeight(const std::string& content);
    static double getCommentHeight(const std::vector<StewardReplyModel>& replies);

    void commentButtonAction();
    void deleteButtonAction();
    void onHeadImageClick();
    // The copy menu of a reply line: offered for every line; "copy" puts the line's text (not
    // the name) on the pasteboard.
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

    const std::shared_ptr<platform::Button>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<platform::Label>& labelName() const { return m_labelName; }
    const std::shared_ptr<platform::Label>& toStaffName() const { return m_toStaffName; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<PattemPictureView>& pictureView() const { return m_pictureView; }
    const std::shared_ptr<platform::Label>& tipsLabel() const { return m_tipsLabel; }
    const std::shared_ptr<platform::Button>& commentButton() const { return m_commentButton; }
    const std::shared_ptr<platform::TableView>& commentTableView() const { return m_commentTableView; }
    const std::shared_ptr<platform::ImageView>& commentGroundView() const { return m_commentGroundView; }
    const std::shared_ptr<platform::View>& lineView() const { return m_lineView; }

    int tableView_numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

  private:
    void initViews();
    std::int64_t canReply() const { return m_dataModel.canReply.value_or(0); }

    std::weak_ptr<StewardListCellDelegate> m_delegate;
    std::weak_ptr<platform::ViewController> m_superVC;
    CommunityStewardModel m_dataModel;
    platform::IndexPath m_dataIndexPath;
    std::shared_ptr<platform::Label> m_timeLabel;
    std::shared_ptr<platform::Label> m_contentLabel;
    std::shared_ptr<PattemPictureView> m_pictureView;
    std::shared_ptr<platform::Label> m_tipsLabel;
    std::shared_ptr<platform::Label> m_jobLabel;
    std::shared_ptr<platform::Button> m_deleteButton;
    std::shared_ptr<platform::Button> m_commentButton;
    std::shared_ptr<platform::TableView> m_commentTableView;
    std::shared_ptr<platform::ImageView> m_commentGroundView;
    std::shared_ptr<platform::View> m_lineView;
    std::shared_ptr<platform::Label> m_toStaffName;
    std::shared_ptr<platform::Button> m_headImageView;
    std::shared_ptr<platform::ImageView> m_headPicture;
    std::shared_ptr<platform::Label> m_labelName;
};

} // namespace vuvar
