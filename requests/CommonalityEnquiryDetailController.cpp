/*
 * Shows one enquiry as a fixed first section and its replies as a second section that the base
 * comment page fills page by page. viewDidLoad must run first. It builds the table, registers the
 * three cell kinds, starts paging by the enquiry id and builds the content, tips and failure
 * cells. The paging hooks commentsReplaced and commentsAdded fill m_commentModelArr, which the row
 * count, cell and height methods all read. While that array is empty, the reply section holds one
 * placeholder row. sendMessage posts the steward's reply and, once the server takes it, marks the
 * shared enquiry answered and reloads.
 */
#include "requests/CommonalityEnquiryDetailController.h"

#include "core/KZQAPIUrl.h"
#include "platform/ui/LayoutConstraints.h"
#include "posts/RowLook.h"
#include "posts/RunForVoteCommentCell.h"
#include "posts/TipsCell.h"
#include "requests/CommonalityEnquireKeeperCell.h"
#include "requests/ReqCommunityEnquireComment.h"
#include "uikit/DateHelper.h"
#include "uikit/LocalizedText.h"
#include "uikit/UIImageCommon.h"
#include "uikit/UIImageViewCommon.h"
#include "uikit/ZIZAlertView.h"

namespace vuvar {

using platform::Json;

std::shared_ptr<CommonalityEnquiryDetailController>
CommonalityEnquiryDetailController::create(std::shared_ptr<CommunityEnquireListItemModel> model) {
    return platform::make<CommonalityEnquiryDetailController>(std::move(model));
}

// A null model is swapped for an empty one, so m_model is never null. An empty enquiry then pages
// and replies with id 0 through value_or(0).
CommonalityEnquiryDetailController::CommonalityEnquiryDetailController(
    platform::CreateKey key, std::shared_ptr<CommunityEnquireListItemModel> model)
    : CommentPageController(key),
      m_model(model ? std::move(model) : std::make_shared<CommunityEnquireListItemModel>()) {}

void CommonalityEnquiryDetailController::viewDidLoad() {
    CommentPageController::viewDidLoad();
    plainNavigationBar()->setTitle(kTitle);
    // The table must exist before dataTableView() is read and the cell factories are registered
    // just below.
    loadTableView();
    auto& table = dataTableView();
    table->registerCellFactory(CommonalityEnquireListCell::kReuseIdentifier,
                               [](const std::string& id) { return CommonalityEnquireListCell::create(id); });
    table->registerCellFactory(CommonalityEnquireKeeperCell::kReuseIdentifier, [](const std::string& id) {
        return CommonalityEnquireKeeperCell::create(id);
    });
    table->registerCellFactory(RunForVoteCommentCell::kReuseIdentifier,
                               [](const std::string& id) { return RunForVoteCommentCell::create(id); });
    // Paging starts before the content cell is built. The request carries only the enquiry id, or
    // 0 when the model has none.
    startPaging(KZQAPIUrl::urlForCommunityEnquireCommentList(),
                Json{{"id", m_model->communityEnquireID.value_or(0)}});

    // The content cell is dequeued once, at section 0 row 0, and kept. Section 0 always returns
    // this same cell, so a later setModel on it redraws the enquiry in place.
    m_contentCell = std::dynamic_pointer_cast<CommonalityEnquireListCell>(
        table->dequeueReusableCellWithIdentifier_forIndexPath(CommonalityEnquireListCell::kReuseIdentifier,
                                                              {0, 0}));
    m_contentCell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    m_contentCell->setSuperVC(platform::sharedFrom<KZQBaseViewController>(this));
    m_contentCell->setModel(*m_model);
    m_cellArray.push_back(m_contentCell);
    m_tipsCell = TipsCell::create("tipsCell", kNoReply);
    m_cellArray.push_back(m_tipsCell);
    m_failureCell = TipsCell::create("failureCell", localizedText("enquiry_replies_failed"));
    // Only the failure row keeps a visible selection, because it is the one row that a tap acts on
    // (see tableView_didSelectRowAtIndexPath).
    m_failureCell->setSelectionStyle(platform::TableViewCellSelectionStyle::defaultStyle);

    loadBottomButton();
}

void CommonalityEnquiryDetailController::loadBottomButton() {
    auto button = platform::Button::create(platform::ButtonType::custom);
    button->setTitle(kSpeakTitle);
    button->setTitleColor(platform::Color::white());
    button->titleLabel()->setFont(platform::Font::system(14));
    button->setBackgroundImage(UIImageCommon::imageWithColor(RowLook::kStewardBlue));
    button->layer().setCornerRadius(5);
    button->setClipsToBounds(true);
    setBottomButton(button);
    // Constraints are set after setBottomButton, with no other view named: 10 in from the left,
    // right and bottom edges, and 40 high.
    button->constraints().leftTo(nullptr, 10).rightTo(nullptr, -10).bottomTo(nullptr, -10).height(40);
}

// ---- replies ----

void CommonalityEnquiryDetailController::commentsReplaced(const Json& rows) {
    // Replaces every held reply with the parsed rows, whereas commentsAdded appends, so the order
    // of these calls decides what the section shows.
    m_commentModelArr = platform::arrayFromJson<CommunityEnquireReplyModel>(rows);
}

void CommonalityEnquiryDetailController::commentsAdded(const Json& rows) {
    // Later rows go after the ones already held, in the order the server sent them.
    for (auto& reply : platform::arrayFromJson<CommunityEnquireReplyModel>(rows))
        m_commentModelArr.push_back(std::move(reply));
}

void CommonalityEnquiryDetailController::sendMessage(const std::string& text) {
    // The keyboard goes down even when the text is empty and nothing is sent.
    dismissKeyBoard();
    if (text.empty()) return;
    ReqCommunityEnquireComment bean;
    bean.pasteId = m_model->communityEnquireID.value_or(0);
    bean.content = text;
    // isSteward 1 marks the posted reply as the steward's own.
    bean.isSteward = 1;
    // The weak capture means that if the screen is gone when the server answers, the success
    // handler returns without touching it.
    auto weak = platform::weakFrom<CommonalityEnquiryDetailController>(this);
    requestPostWithUrl(KZQAPIUrl::urlForCommunityEnquireSendComment(), bean, true,
                       {.success = [weak, text](const Json&, const Message& msg) {
                           auto self = weak.lock();
                           if (!self) return;
                           self->clearSentText(text);
                           // Setting isReply to 1 makes answered() true on the model this screen
                           // shares with the list. The content cell and the list row both then
                           // show the enquiry as answered.
                           self->m_model->isReply = 1;
                           self->m_contentCell->setModel(*self->m_model);
                           self->dataTableView()->reloadData();
                           if (self->m_onReplySuccessBlock) self->m_onReplySuccessBlock();
                           // The replies are requested again, so the new reply appears as the
                           // server holds it.
                           self->pageVC()->requestDataForUpdatePageWithCompletionBlock({});
                           // The toast shows the message the server returned.
                           ZIZAlertView::showAlertSuccess(msg);
                       }});
}

// ---- table ----

const std::shared_ptr<platform::TableViewCell>& CommonalityEnquiryDetailController::emptyRepliesRow() const {
    return commentsFailed() ? m_failureCell : m_tipsCell;
}

int CommonalityEnquiryDetailController::tableView_numberOfRowsInSection(platform::TableView&, int section) {
    if (section == 0) return 1;
    // Section 1 never has zero rows. With no replies it counts 1 for the placeholder, so 0 replies
    // give 1 row and 3 replies give 3 rows.
    return m_commentModelArr.empty() ? 1 : static_cast<int>(m_commentModelArr.size());
}

std::shared_ptr<platform::TableViewCell>
CommonalityEnquiryDetailController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                                    const platform::IndexPath& indexPath) {
    if (indexPath.section == 0) return m_contentCell;
    if (m_commentModelArr.empty()) return emptyRepliesRow();
    const auto& reply = m_commentModelArr.at(static_cast<std::size_t>(indexPath.row));
    // Steward replies use the keeper cell, which is given the whole model. Other replies fill the
    // comment cell's picture, name, time and text, using empty strings and time 0 for missing
    // fields.
    if (reply.isStewardReply()) {
        auto cell = std::dynamic_pointer_cast<CommonalityEnquireKeeperCell>(
            tableView.dequeueReusableCellWithIdentifier_forIndexPath(
                CommonalityEnquireKeeperCell::kReuseIdentifier, indexPath));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
        cell->setModel(reply);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<RunForVoteCommentCell>(
        tableView.dequeueReusableCellWithIdentifier_forIndexPath(RunForVoteCommentCell::kReuseIdentifier,
                                                                 indexPath));
    UIImageViewCommon::loadImageWithUrl(*cell->headImageView(), reply.portrait.value_or(""));
    cell->nameLabel()->setText(reply.replyer.value_or(""));
    cell->timeLabel()->setText(
        DateHelper::dateFromServerTime(reply.createTime.value_or(0), DateHelper::kDayMinute));
    cell->contentLabel()->setText(reply.content.value_or(""));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    return cell;
}

double
CommonalityEnquiryDetailController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                      const platform::IndexPath& indexPath) {
    // Heights follow the same layout as the cells: the enquiry's own height in section 0, 40 for
    // the placeholder row, then a height by reply kind.
    if (indexPath.section == 0) return CommonalityEnquireListCell::getHeightFromModel(*m_model);
    if (indexPath.section != 1) return 0;
    if (m_commentModelArr.empty()) return kTipsRowHeight;
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the held replies gets height 0 instead of reading out of range.
    if (row >= m_commentModelArr.size()) return 0;
    const auto& reply = m_commentModelArr[row];
    return reply.isStewardReply()
               ? CommonalityEnquireKeeperCell::getHeightFromModel(reply)
               : RunForVoteCommentCell::getHeightFromModelContent(reply.content.value_or(""));
}

void CommonalityEnquiryDetailController::tableView_didSelectRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    // The base handler runs first. A retry starts only for a tap in section 1 while there are no
    // replies and the last load failed, which is the failure row.
    CommentPageController::tableView_didSelectRowAtIndexPath(tableView, indexPath);
    if (indexPath.section == 1 && m_commentModelArr.empty() && commentsFailed()) reloadComments();
}

} // namespace vuvar
