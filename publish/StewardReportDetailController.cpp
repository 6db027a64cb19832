/*
 * Runs the steward report detail screen: section 0 holds the title and content rows, section 1 the
 * like row, a caption, then one row per comment or a single no-comment tip. viewDidLoad builds the
 * fixed rows once, queues the like list and the report detail, and starts both with
 * startFirstRequest. The detail's success stores the report, fills the rows and only then starts
 * paging comments, whose pages arrive through commentsReplaced and commentsAdded. A like is shown
 * at once and put back if the server refuses it or the reply is lost. A sent comment reloads the
 * comment pages.
 */
#include "publish/StewardReportDetailController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/LayoutConstraints.h"
#include "posts/RowLook.h"
#include "posts/RunForVoteCommentCell.h"
#include "posts/TipsCell.h"
#include "publish/ReqStewardComment.h"
#include "publish/ReqStewardReportDetail.h"
#include "uikit/DateHelper.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIImageCommon.h"
#include "uikit/UIImageViewCommon.h"
#include "uikit/ZIZAlertView.h"

namespace vuvar {

using platform::Json;

namespace {
// Keeps the last rows clear of the bottom button, which is 40 high and 10 from the edge.
constexpr double kBottomInset = 55;
constexpr double kCaptionHeight = 30;
constexpr double kTipsHeight = 40;
} // namespace

std::shared_ptr<StewardReportDetailController> StewardReportDetailController::create(std::int64_t reportID) {
    return platform::make<StewardReportDetailController>(reportID);
}

StewardReportDetailController::StewardReportDetailController(platform::CreateKey key, std::int64_t reportID)
    : CommentPageController(key), m_reportID(reportID) {}

void StewardReportDetailController::viewDidLoad() {
    CommentPageController::viewDidLoad();
    plainNavigationBar()->setTitle(kTitle);
    loadTableView();
    // The table exists only after loadTableView, so the inset and the cell factory are set after
    // it.
    auto& table = dataTableView();
    platform::EdgeInsets inset = table->contentInset();
    inset.bottom = kBottomInset;
    table->setContentInset(inset);
    // Comment rows are the only dequeued rows; the other rows are held in members and returned as
    // they are.
    table->registerCellFactory(RunForVoteCommentCell::kReuseIdentifier,
                               [](const std::string& id) { return RunForVoteCommentCell::create(id); });

    m_titleCell = StewardReportTitleCell::create();
    m_contentCell = StewardReportContentCell::create();
    m_likeCell = StewardReportLikeCell::create();
    m_tipsCell = TipsCell::create("tipsCell", kNoComment);
    m_commentDescCell =
        platform::TableViewCell::create(platform::TableViewCellStyle::defaultStyle, "commentDescCell");
    m_commentDescCell->textLabel()->setFont(platform::Font::system(12));
    m_commentDescCell->textLabel()->setTextColor(RowLook::kLightGray);
    m_commentDescCell->textLabel()->setText(kCommentCaption);
    // m_cellArray gathers the fixed rows so that each one gets no selection highlight.
    m_cellArray = {m_titleCell, m_contentCell, m_likeCell, m_tipsCell, m_commentDescCell};
    for (const auto& cell : m_cellArray)
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);

    loadBottomButton();
    // Must come after the cells are built, because the detail's success handler writes into them.
    netToGetTopicData();
}

void StewardReportDetailController::loadBottomButton() {
    auto button = UIButtonCommon::buttonFillGroundWithTitle_fontSize_size(
        kSpeakTitle, 18, {UIDeviceCommon::deviceWidth() - 16, 40}, nullptr);
    setBottomButton(button);
    // The 8-point side margins match the width of deviceWidth - 16 given when the button was made.
    button->constraints().leftTo(nullptr, 8).rightTo(nullptr, -8).bottomTo(nullptr, -10).height(40);
}

// ---- the report and its likes ----

void StewardReportDetailController::takeLikes(const Json& data) {
    // Anything other than an object with "infos" hands arrayFromJson an empty Json in place of the
    // list.
    m_likeArray = platform::arrayFromJson<StewardReportLikeModel>(
        data.is_object() ? data.value("infos", Json()) : Json());
}

void StewardReportDetailController::netToGetTopicData() {
    // Asks for page 1 of the likes with kLikePageSize entries. This request and the detail request
    // are only queued here and are run together by startFirstRequest.
    addPostRequestWithUrl(KZQAPIUrl::urlForStewardReportLikeList(),
                          Json{{"reportId", m_reportID}, {"pageIndex", 1}, {"pageSize", kLikePageSize}},
                          {.success = [this](const Json& data, const Message&) { takeLikes(data); }});
    ReqStewardReportDetail bean;
    bean.reportId = m_reportID;
    addPostRequestWithUrl(KZQAPIUrl::urlForStewardReportDetail(), bean,
                          {.success = [this](const Json& data, const Message&) {
                              // The report is stored before reloadData and refreshTableViewData,
                              // since the content height and the rows read it.
                              m_topicModel = platform::fromJson<StewardReportListItemModel>(data);
                              dataTableView()->reloadData();
                              refreshTableViewData();
                              // Comment paging and the like row wait for the detail, so the liked
                              // state comes from the stored report.
                              loadRefreshToNet();
                          }});
    startFirstRequest(true, loadingBackground);
}

StewardReportDetailContentModel StewardReportDetailController::contentModel() const {
    // Before the detail arrives the model is empty, so the content row is measured with no text
    // and no pictures.
    return m_topicModel ? StewardReportDetailContentModel::fromReport(*m_topicModel)
                        : StewardReportDetailContentModel{};
}

void StewardReportDetailController::refreshTableViewData() {
    // Nothing to show before the detail arrives.
    if (!m_topicModel) return;
    // The head is always the default picture, and the name line shows the reporter's position.
    m_titleCell->headImageView()->setImage(UIImageCommon::imageForDefaultHead());
    m_titleCell->nameLabel()->setText(m_topicModel->reportUserPositon);
    m_titleCell->readNumLabel()->setText("浏览" + std::to_string(m_topicModel->browseTimes.value_or(0)));
    m_titleCell->timeLabel()->setText(
        DateHelper::dateFromServerTime(m_topicModel->auditTime.value_or(0), DateHelper::kDayMinute));
    m_titleCell->setNeedsLayout();
    m_contentCell->setModel(contentModel());
    // Gives the picture grid the screen that the photo browser opens over.
    m_contentCell->setSuperVC(platform::sharedFrom<KZQBaseViewController>(this));
}

void StewardReportDetailController::loadRefreshToNet() {
    ReqStewardReportDetail bean;
    bean.reportId = m_reportID;
    // The comment list is asked for with the same reportId body as the detail.
    startPaging(KZQAPIUrl::urlForStewardReportCommentList(), platform::toJson(bean));
    m_likeCell->setDelegate(platform::weakFrom<StewardReportDetailController>(this));
    // A missing liked flag reads as not liked.
    m_likeCell->setLike(m_topicModel && m_topicModel->liked.value_or(0) != 0);
    m_likeCell->setLikeList(m_likeArray);
}

void StewardReportDetailController::reloadLikeMsg() {
    // The screen is held weakly, so a reply that arrives after the screen is gone does nothing.
    auto weak = platform::weakFrom<StewardReportDetailController>(this);
    requestPostWithUrl(KZQAPIUrl::urlForStewardReportLikeList(),
                       Json{{"reportId", m_reportID}, {"pageIndex", 1}, {"pageSize", kLikePageSize}}, false,
                       {.success = [weak](const Json& data, const Message&) {
                           auto self = weak.lock();
                           if (!self) return;
                           self->takeLikes(data);
                           // A reply without a list leaves the heads and the count as they were.
                           if (data.is_object() && data.value("infos", Json()).is_array())
                               self->m_likeCell->setLikeList(self->m_likeArray);
                       }});
}

void StewardReportDetailController::onLikeChangeIsLike(bool isLike) {
    // Until the server has taken it, the like is only the button's: a refusal or a lost reply puts
    // the button back.
    auto weak = platform::weakFrom<StewardReportDetailController>(this);
    // putBack shows the opposite of what was asked, e.g. a like that fails (isLike true) shows the
    // button unliked again.
    auto putBack = [weak, isLike] {
        if (auto self = weak.lock()) self->m_likeCell->setLike(!isLike);
    };
    requestPostWithUrl(KZQAPIUrl::urlForStewardReportLike(),
                       Json{{"reportId", m_reportID}, {"likeType", isLike ? kLike : kTakeLikeBack}}, true,
                       {.success =
                            [weak](const Json&, const Message&) {
                                // After a successful toggle the like list is fetched again on the
                                // main queue, so the heads and the count follow the server.
                                platform::DispatchQueue::main().async([weak] {
                                    if (auto self = weak.lock()) self->reloadLikeMsg();
                                });
                            },
                        .dataError =
                            [putBack](std::int64_t, const Message& msg) {
                                // A refusal shows the server's message before the button is put
                                // back.
                                ZIZAlertView::showAlertCaution(msg);
                                putBack();
                            },
                        .netError = [putBack](const platform::HttpError&) { putBack(); }});
}

// ---- comments ----

void StewardReportDetailController::commentsReplaced(const Json& rows) {
    // A first page or a refresh replaces the whole list; later pages are appended by
    // commentsAdded.
    m_commentModelArr = platform::arrayFromJson<StewardReportCommentModel>(rows);
}

void StewardReportDetailController::commentsAdded(const Json& rows) {
    for (auto& comment : platform::arrayFromJson<StewardReportCommentModel>(rows))
        m_commentModelArr.push_back(std::move(comment));
}

void StewardReportDetailController::sendMessage(const std::string& text) {
    // The keyboard closes even when the text is empty and nothing is sent.
    dismissKeyBoard();
    if (text.empty()) return;
    ReqStewardComment bean;
    bean.reportId = m_reportID;
    bean.commentContent = text;
    auto weak = platform::weakFrom<StewardReportDetailController>(this);
    requestPostWithUrl(KZQAPIUrl::urlForStewardReportDoComment(), bean, true,
                       {.success = [weak, text](const Json&, const Message& msg) {
                           auto self = weak.lock();
                           if (!self) return;
                           self->clearSentText(text);
                           ZIZAlertView::showAlertSuccess(msg);
                           // Reloads the comment pages, so the new comment comes from the server's
                           // list rather than being inserted here.
                           self->pageVC()->requestDataForUpdatePageWithCompletionBlock({});
                       }});
}

// ---- table ----

int StewardReportDetailController::tableView_numberOfRowsInSection(platform::TableView&, int section) {
    // Section 0 holds the title and content rows.
    if (section == 0) return 2;
    // The like row and the caption come first, then one row per comment or one tips row, e.g. 3
    // comments give 5 rows and none gives 3.
    return 2 + (m_commentModelArr.empty() ? 1 : static_cast<int>(m_commentModelArr.size()));
}

std::shared_ptr<platform::TableViewCell>
StewardReportDetailController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                               const platform::IndexPath& indexPath) {
    if (indexPath.section == 0)
        return indexPath.row == 0 ? std::shared_ptr<platform::TableViewCell>(m_titleCell) : m_contentCell;
    if (indexPath.row == 0) return m_likeCell;
    if (indexPath.row == 1) return m_commentDescCell;
    if (m_commentModelArr.empty()) return m_tipsCell;
    // Comments start at row 2, so row 2 shows the first one; at() throws std::out_of_range past
    // the end of the list.
    const auto& comment = m_commentModelArr.at(static_cast<std::size_t>(indexPath.row - 2));
    auto cell = std::dynamic_pointer_cast<RunForVoteCommentCell>(
        tableView.dequeueReusableCellWithIdentifier_forIndexPath(RunForVoteCommentCell::kReuseIdentifier,
                                                                 indexPath));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    // A comment without a commenter shows an empty picture and name.
    const auto who = comment.commentCustomer.value_or(StewardReportCommentContentModel{});
    UIImageViewCommon::loadImageWithUrl(*cell->headImageView(), who.portrait.value_or(""));
    cell->nameLabel()->setText(who.nickname.value_or(""));
    cell->timeLabel()->setText(
        DateHelper::dateFromServerTime(comment.commentTime.value_or(0), DateHelper::kDayMinute));
    cell->contentLabel()->setText(comment.commentContent.value_or(""));
    return cell;
}

double
StewardReportDetailController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        if (indexPath.row == 0) return StewardReportTitleCell::kHeight;
        if (indexPath.row == 1) return StewardReportContentCell::getHeightFromModel(contentModel());
        // Section 0 has only the title and content rows, so any other row there gets no height.
        return 0;
    }
    if (indexPath.section != 1) return 0;
    if (indexPath.row == 0) return StewardReportLikeCell::kHeight;
    if (indexPath.row == 1) return kCaptionHeight;
    // With no comments only row 2, the tips row, has a height.
    if (m_commentModelArr.empty()) return indexPath.row == 2 ? kTipsHeight : 0;
    const auto index = static_cast<std::size_t>(indexPath.row - 2);
    // A row past the list gets zero height instead of reading outside it.
    if (index >= m_commentModelArr.size()) return 0;
    // A comment row's height depends only on its text.
    return RunForVoteCommentCell::getHeightFromModelContent(
        m_commentModelArr[index].commentContent.value_or(""));
}

} // namespace vuvar
