/*
 * Builds the detail table from fixed cells that loadTableView makes once, and fills them from the
 * complaint that loadNetData fetches. Each successful fetch replaces m_model and calls
 * refreshData, which copies the fields into the cells, chooses the footer and reloads the table.
 * The table callbacks then hand out those same cells by section: four field rows, the question
 * text and, only when there is a reply, the reply time and the reply text. The reply button pushes
 * AdviceReplyController, whose success callback fetches the complaint again before passing the
 * result on.
 */
#include "requests/AdviceDetailController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/NavigationController.h"
#include "requests/AdviceReplyController.h"
#include "uikit/DateHelper.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIViewCommon.h"

namespace vuvar {

namespace {

// Height of the "处理详情" header over the reply section, and of the view drawn for it.
constexpr double kDividerHeight = 40;

// A read-only field row: the disabled text field shows the value but does not let it be edited.
std::shared_ptr<AdviceLabelTextFieldCell> fieldRow(const std::string& title, const std::string& value) {
    auto cell = AdviceLabelTextFieldCell::create();
    cell->infoLabel()->setFont(platform::Font::system(14));
    cell->infoLabel()->setText(title);
    cell->infoTextField()->setEnabled(false);
    cell->infoTextField()->setText(value);
    return cell;
}

} // namespace

std::shared_ptr<AdviceDetailController> AdviceDetailController::create(std::int64_t detailID) {
    return platform::make<AdviceDetailController>(detailID);
}

AdviceDetailController::AdviceDetailController(platform::CreateKey key, std::int64_t detailID)
    : KZQPlainViewController(key), m_detailID(detailID) {}

void AdviceDetailController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    setNaviBarTitle(kTitle);
    loadTableView();
    loadNetData();
}

void AdviceDetailController::loadTableView() {
    const auto bounds = view()->bounds();
    // The table starts 6 points above the view, under the bar (which stays in front): the first
    // section's 80-point header makes the room for the bar.
    m_dataTableView = platform::TableView::create({0, -6, bounds.width, bounds.height + 6});
    m_dataTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorForR(247, 247, 247));
    m_dataTableView->setSeparatorInset({0, 0, 0, 15});
    m_dataTableView->setSeparatorColor(UIColorCommon::colorForR(239, 239, 239));
    m_dataTableView->setDataSource(platform::weakFrom<AdviceDetailController>(this));
    m_dataTableView->setDelegate(platform::weakFrom<AdviceDetailController>(this));
    view()->addSubview(m_dataTableView);

    // Community, name and telephone start empty, and the type shows kLoadingTypeName until
    // refreshData fills them.
    m_communityCell = fieldRow("所在小区", "");
    m_typeCell = fieldRow("投诉类型", kLoadingTypeName);
    m_nameCell = fieldRow("业主姓名", "");
    m_contactCell = fieldRow("联系电话", "");
    m_replytimeCell = LabelTextFieldCell::create();
    m_replytimeCell->infoLabel()->setFont(platform::Font::system(14));
    m_replytimeCell->infoLabel()->setTextColor(UIColorCommon::colorForR(53, 171, 232));
    m_replytimeCell->infoLabel()->setText("管家回复");
    m_replytimeCell->infoTextField()->setEnabled(false);
    m_replytimeCell->infoTextField()->setTextColor(platform::Color::fromHex(0xAAAAAA));
    // The content cells hold this controller only weakly, as the host over which their picture
    // grids open the image browser.
    const auto self = platform::sharedFrom<AdviceDetailController>(this);
    m_questionCell = AdviceDetailContentCell::create();
    m_questionCell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    m_questionCell->setSuperVC(self);
    m_answerCell = AdviceDetailContentCell::create();
    m_answerCell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    m_answerCell->setSuperVC(self);
}

void AdviceDetailController::loadNetData() {
    // The complaint is asked for by m_detailID, sent under "suggestionId".
    addPostRequestWithUrl(KZQAPIUrl::urlForPropertyAdviceDetail(),
                          platform::Json{{"suggestionId", m_detailID}},
                          {.success = [this](const platform::Json& data, const Message&) {
                              // Data that is no complaint loads none: nothing to show or answer.
                              if (!data.is_object()) return;
                              // Each load replaces any earlier model, so a reload after a reply
                              // shows that reply.
                              m_model = platform::fromJson<AdviceModel>(data);
                              refreshData();
                          }});
    startFirstRequest(true, loadingBackground);
}

void AdviceDetailController::refreshData() {
    if (!m_model) return;
    m_communityCell->infoTextField()->setText(m_model->address);
    m_typeCell->infoTextField()->setText(m_model->typeName);
    m_nameCell->infoTextField()->setText(m_model->customer);
    m_contactCell->infoTextField()->setText(m_model->mobile);
    m_questionCell->setAdviceModel(*m_model);
    if (hasReply()) {
        // Only the first reply is shown; its time is read from createTime, or 0 when that is
        // missing.
        const auto& reply = m_model->replies.front();
        m_answerCell->setAdviceReplyModel(reply);
        // Replaces the button footer with a 1 by 1 view; after that, replyButton() gives nothing
        // once the old footer is no longer held.
        m_dataTableView->setTableFooterView(platform::View::create({0, 0, 1, 1}));
        m_replytimeCell->infoTextField()->setText(
            DateHelper::dateFromServerTime(reply.createTime.value_or(0), DateHelper::kDaySecond));
    } else {
        // Without a reply, a full-width 100-point footer holds the "回复" button, wired to
        // onReplyClick through weakCall.
        const double width = UIDeviceCommon::deviceWidth();
        auto footer = platform::View::create({0, 0, width, 100});
        auto button = UIButtonCommon::buttonFillGroundWithTitle(
            kReplyTitle, 30, platform::weakCall(this, &AdviceDetailController::onReplyClick));
        footer->addSubview(button);
        m_replyButton = button;
        m_dataTableView->setTableFooterView(footer);
    }
    // The section count depends on hasReply(), so the table must reload after every fill.
    m_dataTableView->reloadData();
}

void AdviceDetailController::onReplyClick() {
    // Ignored until the complaint has loaded, since there is nothing to answer yet.
    if (!m_model) return;
    // The complaint this screen was opened for, whatever id its data carries.
    auto reply = AdviceReplyController::create(m_detailID);
    reply->setOnReplySuccessBlock([weak = platform::weakFrom<AdviceDetailController>(this)](
                                      std::int64_t ID, const std::shared_ptr<ReqAdviceReplyModel>& record) {
        auto self = weak.lock();
        if (!self) return;
        // Fetches again first, so the screen switches to the reply layout, and then tells whoever
        // opened it.
        self->loadNetData();
        if (self->m_onReplySuccessBlock) self->m_onReplySuccessBlock(ID, record);
    });
    // The reply screen is pushed only when this screen sits in a navigation controller.
    if (auto navigation = navigationController()) navigation->pushViewController(reply, true);
}

// ---- table ----

int AdviceDetailController::numberOfSectionsInTableView(platform::TableView&) {
    // No sections exist before the first load; the reply section appears only when there is a
    // reply.
    if (!m_model) return 0;
    return hasReply() ? 3 : 2;
}

int AdviceDetailController::tableView_numberOfRowsInSection(platform::TableView&, int section) {
    switch (section) {
    case 0:
        // Community, type, name and telephone.
        return 4;
    case 1:
        return 1;
    case 2:
        // Reply time, then reply text.
        return 2;
    default:
        return 0;
    }
}

std::shared_ptr<platform::TableViewCell>
AdviceDetailController::tableView_cellForRowAtIndexPath(platform::TableView&,
                                                        const platform::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        const std::shared_ptr<AdviceLabelTextFieldCell> rows[] = {m_communityCell, m_typeCell, m_nameCell,
                                                                  m_contactCell};
        // The row is clamped to 0..3, so an out-of-range row falls back to the nearest field row.
        return rows[std::clamp(indexPath.row, 0, 3)];
    }
    if (indexPath.section == 1) return m_questionCell;
    // Any other section is treated as the reply section.
    if (indexPath.row == 0) return m_replytimeCell;
    return m_answerCell;
}

double AdviceDetailController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath& indexPath) {
    // The question and answer rows take their height from the text and pictures they show; the
    // height is 0 when nothing is loaded.
    if (indexPath.section == 1)
        return AdviceDetailContentCell::getHeightByAdviceModel(m_model ? &*m_model : nullptr);
    if (indexPath.section == 2 && indexPath.row == 1)
        return AdviceDetailContentCell::getHeightByAdviceReplyModel(hasReply() ? &m_model->replies.front()
                                                                               : nullptr);
    // All other rows, the reply time included, are kRowHeight, 50 points.
    return kRowHeight;
}

double AdviceDetailController::tableView_heightForHeaderInSection(platform::TableView&, int section) {
    switch (section) {
    case 0:
        return 80;
    case 1:
        return 10;
    default:
        return kDividerHeight;
    }
}

std::shared_ptr<platform::View> AdviceDetailController::tableView_viewForHeaderInSection(platform::TableView&,
                                                                                         int section) {
    // Sections 0 and 1 get blank headers; their heights alone make the gaps.
    if (section < 2) return platform::View::create();
    // "处理详情" over the middle of a short line.
    const double width = UIDeviceCommon::deviceWidth();
    auto divider = platform::View::create({0, 0, width, kDividerHeight});
    auto line = UIViewCommon::lineViewWithPointYY(20, UIColorCommon::colorForR(230, 230, 230));
    // On a 375-point screen the 200-point line starts at x 87.5, y 19.5, and the 70-point title at
    // x 152.5, y 13; the title's background paints over the middle of the line.
    line->setFrame({(width - 200) / 2, (kDividerHeight - 1) / 2, 200, 1});
    divider->addSubview(line);
    auto label = platform::Label::create(platform::Rect{(width - 70) / 2, (kDividerHeight - 14) / 2, 70, 14});
    label->setText(kTitle);
    label->setFont(platform::Font::system(13));
    label->setTextColor(platform::Color::fromHex(0x555555));
    label->setTextAlignment(platform::TextAlignment::center);
    label->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    divider->addSubview(label);
    return divider;
}

double AdviceDetailController::tableView_heightForFooterInSection(platform::TableView&, int) {
    return 0.01;
}

std::shared_ptr<platform::View> AdviceDetailController::tableView_viewForFooterInSection(platform::TableView&,
                                                                                         int) {
    return platform::View::create();
}

void AdviceDetailController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                               const platform::IndexPath& indexPath) {
    // A tap only deselects the row with animation; no row leads anywhere.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

} // namespace vuvar
