/*
 * Declares the controller that serves as both data source and delegate of its own table.
 * viewDidLoad builds the table and its fixed cells through loadTableView, then loadNetData
 * requests the complaint by m_detailID, and refreshData copies the loaded m_model into those cells
 * and reloads. The cells are made once and handed back by the table callbacks, so the table never
 * dequeues any. hasReply() decides whether the third section and the reply button exist.
 */
#pragma once
// "处理详情": one complaint or suggestion with the resident's community and address, type, name and
// telephone, the text with its pictures and, once answered, the first steward reply with its time
// and pictures. While it has no reply a "回复" button under the text opens the reply screen; after
// a reply the request is loaded again and the list that opened it (if any) is told.
#include "core/KZQPlainViewController.h"
#include "platform/ui/TableView.h"
#include "requests/AdviceDetailContentCell.h"
#include "requests/AdviceLabelTextFieldCell.h"
#include "requests/AdviceModel.h"
#include "requests/AdviceReplySuccessBlock.h"
#include "uikit/LabelTextFieldCell.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vuvar {

class AdviceDetailController : public KZQPlainViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
  public:
    // Serves as both the navigation title and the reply section's header text.
    static constexpr const char* kTitle = "处理详情";
    static constexpr const char* kReplyTitle = "回复";
    // Shown in the type row until the loaded type replaces it.
    static constexpr const char* kLoadingTypeName = "住户服务";
    // Height of every row except the question and answer text rows.
    static constexpr double kRowHeight = 50;

    static std::shared_ptr<AdviceDetailController> create(std::int64_t detailID);
    AdviceDetailController(platform::CreateKey, std::int64_t detailID);

    void viewDidLoad() override;
    void loadTableView();
    // Can run more than once: after a reply it fetches the complaint anew, and each success
    // replaces m_model and refreshes.
    void loadNetData();
    // Does nothing before a model is loaded; it builds the table footer anew on each call.
    void refreshData();
    void onReplyClick();

    std::int64_t detailID() const { return m_detailID; }
    const std::optional<AdviceModel>& model() const { return m_model; }
    const AdviceReplySuccessBlock& onReplySuccessBlock() const { return m_onReplySuccessBlock; }
    void setOnReplySuccessBlock(AdviceReplySuccessBlock block) { m_onReplySuccessBlock = std::move(block); }
    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::shared_ptr<AdviceLabelTextFieldCell>& communityCell() const { return m_communityCell; }
    const std::shared_ptr<AdviceLabelTextFieldCell>& typeCell() const { return m_typeCell; }
    const std::shared_ptr<AdviceLabelTextFieldCell>& nameCell() const { return m_nameCell; }
    const std::shared_ptr<AdviceLabelTextFieldCell>& contactCell() const { return m_contactCell; }
    const std::shared_ptr<LabelTextFieldCell>& replytimeCell() const { return m_replytimeCell; }
    const std::shared_ptr<AdviceDetailContentCell>& questionCell() const { return m_questionCell; }
    const std::shared_ptr<AdviceDetailContentCell>& answerCell() const { return m_answerCell; }
    // The "回复" button while the request has no reply, else none.
    std::shared_ptr<platform::Button> replyButton() const { return m_replyButton.lock(); }

    int numberOfSectionsInTableView(platform::TableView&) override;
    int tableView_numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&,
                                                                     int section) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::View> tableView_viewForFooterInSection(platform::TableView&, int) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

  private:
    // True only when a model is loaded and holds at least one reply; the first reply is the one
    // shown.
    bool hasReply() const { return m_model && !m_model->replies.empty(); }

    // The id used both by the detail request and by the reply screen.
    std::int64_t m_detailID;
    // Empty until the first successful load; while it is empty the table has no sections.
    std::optional<AdviceModel> m_model;
    // Called after a reply is sent from the reply screen, once the detail has started loading
    // again.
    AdviceReplySuccessBlock m_onReplySuccessBlock;
    std::shared_ptr<platform::TableView> m_dataTableView;
    std::shared_ptr<AdviceLabelTextFieldCell> m_communityCell;
    std::shared_ptr<AdviceLabelTextFieldCell> m_typeCell;
    std::shared_ptr<AdviceLabelTextFieldCell> m_nameCell;
    std::shared_ptr<AdviceLabelTextFieldCell> m_contactCell;
    std::shared_ptr<LabelTextFieldCell> m_replytimeCell;
    std::shared_ptr<AdviceDetailContentCell> m_questionCell;
    std::shared_ptr<AdviceDetailContentCell> m_answerCell;
    // Held weakly because the footer view holds the button, so it lapses once the footer is
    // replaced and dropped.
    std::weak_ptr<platform::Button> m_replyButton;
};

} // namespace vuvar
