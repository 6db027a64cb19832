/*
 * Declares the reply screen as its own table data source and delegate. Its fields carry state
 * between the text cell's callbacks and the send step: the cell's blocks write the height, the
 * picture count and the hash list. The table reads the height, and onReplyClick reads the hash
 * list. The success block must be set before the reply succeeds, because didSend only calls it if
 * one is present.
 */
#pragma once
// "回复": the steward's answer to one complaint or suggestion, a text and up to five pictures in the
// text-with-pictures cell. "确定" sends it (never while a picture is still uploading, so no picked
// picture is left out); on success the block hears of it, the server's message shows and the
// screen closes.
#include "core/KZQPlainViewController.h"
#include "platform/ui/TableView.h"
#include "posts/TextViewByLoadPictureCell.h"
#include "requests/AdviceReplySuccessBlock.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vuvar {

class AdviceReplyController : public KZQPlainViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
  public:
    static constexpr const char* kTitle = "回复";
    static constexpr const char* kEmptyText = "请输入回复内容！";
    // This is a key looked up through localizedText, not text shown as it is.
    static constexpr const char* kUploadingKey = "user_tips_reply_picture_uploading";
    // The cell receives this as its picture limit, and it also caps the hashes put into one
    // request.
    static constexpr std::int64_t kMaxPictures = 5;
    // The row's height until the cell's height block reports another.
    static constexpr double kStartHeight = 197;

    static std::shared_ptr<AdviceReplyController> create(std::int64_t detailID);
    AdviceReplyController(platform::CreateKey, std::int64_t detailID);

    void viewDidLoad() override;
    void loadTableView();
    void onReplyClick();

    std::int64_t detailID() const { return m_detailID; }
    const AdviceReplySuccessBlock& onReplySuccessBlock() const { return m_onReplySuccessBlock; }
    void setOnReplySuccessBlock(AdviceReplySuccessBlock block) { m_onReplySuccessBlock = std::move(block); }
    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::shared_ptr<TextViewByLoadPictureCell>& textPicCell() const { return m_textPicCell; }
    double contentCellHeight() const { return m_contentCellHeight; }
    std::int64_t pictureCount() const { return m_pictureCount; }
    const std::shared_ptr<platform::Button>& confirmButton() const { return m_confirmButton; }

    // Only one row, and cellForRow returns the same cell for it.
    int tableView_numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    // Near-zero header and footer heights keep the section's edges practically invisible.
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 0.01; }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.01; }
    std::shared_ptr<platform::View> tableView_viewForFooterInSection(platform::TableView&, int) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

  private:
    void didSend(const platform::Json& data, const std::string& message);

    // The complaint or suggestion being answered, sent as suggestionId and handed to the success
    // block.
    std::int64_t m_detailID;
    AdviceReplySuccessBlock m_onReplySuccessBlock;
    std::shared_ptr<platform::TableView> m_dataTableView;
    std::shared_ptr<TextViewByLoadPictureCell> m_textPicCell;
    std::shared_ptr<platform::Button> m_confirmButton;
    double m_contentCellHeight = kStartHeight;
    std::int64_t m_pictureCount = 0;
    // Null until the cell first reports hashes; until then onReplyClick sends no pictures.
    std::shared_ptr<TextViewByLoadPictureCell::Hashes> m_hashArr;
};

} // namespace vuvar
