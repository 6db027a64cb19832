/*
 * Shows the visitor authorisation behind a scanned pass in a fixed table and lets the steward
 * register the visit. viewDidLoad builds the table once: seven read-only rows made through
 * makeRow, then the button row, all held in m_cellArray in that order. It then posts the detail
 * request for m_ID. A reply with a "visitor" object becomes m_model, and refreshData copies its
 * fields into the rows. The data source answers straight from m_cellArray, and a successful
 * registration replaces this screen with the visit history.
 */
#include "visitor/VisitServeHandleViewController.h"

#include "core/KZQAPIUrl.h"
#include "core/KZQPlainNavigationBar.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Application.h"
#include "uikit/DateHelper.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIImageCommon.h"
#include "uikit/ZIZAlertView.h"
#include "visitor/VisitorTexts.h"
#include "visitor/VistorVisitHistoryViewController.h"

#include <algorithm>

namespace vuvar {

std::shared_ptr<VisitServeHandleViewController> VisitServeHandleViewController::create(std::int64_t ID) {
    return platform::make<VisitServeHandleViewController>(ID);
}

VisitServeHandleViewController::VisitServeHandleViewController(platform::CreateKey key, std::int64_t ID)
    : KZQPlainViewController(key), m_ID(ID) {}

// Only a value that visitor::integerValue turns into 0 reads "当天"; 1.0, or any other number, reads
// "一进一出".
std::string VisitServeHandleViewController::validityText(std::optional<double> validPeriodType) {
    return visitor::integerValue(validPeriodType) == 0 ? "当天" : "一进一出";
}

std::string VisitServeHandleViewController::registerFailureText(std::int64_t code,
                                                                const std::string& message) {
    // Code 1 with message "X" gives "登记失败：X"; any other code shows the server's message unchanged.
    return code == kRegisterFailedCode ? "登记失败：" + message : message;
}

void VisitServeHandleViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    if (auto bar = plainNavigationBar()) {
        bar->setTitleColor(platform::Color::black());
        bar->setTitle("扫描结果");
    }
    // The rows must exist before loadNetData, because refreshData writes into the cell pointers
    // without checking them.
    loadTableView();
    loadNetData();
}

void VisitServeHandleViewController::viewWillAppear(bool animated) {
    KZQPlainViewController::viewWillAppear(animated);
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::defaultStyle);
}

void VisitServeHandleViewController::viewDidAppear(bool animated) {
    KZQPlainViewController::viewDidAppear(animated);
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::defaultStyle);
}

// The dequeue uses index {0, 0} only to draw from the table's reuse. If it yields nothing or
// another cell type, a new cell is made instead. Because each call appends to m_cellArray, the
// call order is the row order.
std::shared_ptr<LabelTextFieldCell> VisitServeHandleViewController::makeRow(const char* title) {
    auto cell = std::dynamic_pointer_cast<LabelTextFieldCell>(
        m_dataTableView->dequeueReusableCellWithIdentifier_forIndexPath(kCellIdentifier, {0, 0}));
    if (!cell) cell = LabelTextFieldCell::create(platform::TableViewCellStyle::defaultStyle, kCellIdentifier);
    cell->infoLabel()->setText(title);
    cell->infoTextField()->setEnabled(false);
    m_cellArray.push_back(cell);
    return cell;
}

void VisitServeHandleViewController::loadTableView() {
    // The table, rows not selectable.
    m_dataTableView = platform::TableView::create({}, platform::TableViewStyle::plain);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    // This needs the screen to be owned by a shared_ptr, as create makes it. The table gets only
    // weak references, so it does not keep the screen alive.
    auto self = platform::sharedFrom<VisitServeHandleViewController>(this);
    m_dataTableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_dataTableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    m_dataTableView->setAllowsSelection(false);
    view()->addSubview(m_dataTableView);
    // Seven read-only rows, made once.
    m_dataTableView->registerCellFactory(kCellIdentifier, [](const std::string& identifier) {
        return LabelTextFieldCell::create(platform::TableViewCellStyle::defaultStyle, identifier);
    });
    m_authorCell = makeRow("授权人");
    m_authorAddressCell = makeRow("授权人地址");
    m_authorPhoneCell = makeRow("授权人电话");
    m_visitNameCell = makeRow("访客名字");
    m_carNumberCell = makeRow("车牌号码");
    m_authorTypeCell = makeRow("授权方式");
    m_visitTimeCell = makeRow("到访时间");
    // The button's row.
    const double W = UIDeviceCommon::deviceWidth();
    m_commandCell =
        platform::TableViewCell::create(platform::TableViewCellStyle::defaultStyle, kCommandCellIdentifier);
    m_commandCell->setFrame({0, 0, W, kCommandRowHeight});
    m_commandCell->setBackgroundColor(platform::Color::clear());
    m_commandCell->contentView()->setBackgroundColor(platform::Color::clear());
    // The button is inset 10 on each side and 30 from the top, with height 80 − 40 = 40, which
    // leaves 10 below it. For W = 375 this gives {10, 30, 355, 40}.
    m_commandButton = platform::Button::create(platform::ButtonType::custom,
                                               platform::Rect{10, 30, W - 20, kCommandRowHeight - 40});
    m_commandButton->setBackgroundImage(UIImageCommon::imageWithColor(UIColorCommon::colorForDefaultColor()));
    m_commandButton->layer().setCornerRadius(5);
    m_commandButton->setClipsToBounds(true);
    m_commandButton->setTitle("登记激活");
    m_commandButton->addTarget(
        platform::weakCall(this, &VisitServeHandleViewController::onCommandButtonClick),
        platform::ControlEventTouchUpInside);
    m_commandCell->contentView()->addSubview(m_commandButton);
    m_cellArray.push_back(m_commandCell);
    // Called directly so the table gets its frame now, not at the next layout pass.
    viewDidLayoutSubviews();
}

void VisitServeHandleViewController::viewDidLayoutSubviews() {
    KZQPlainViewController::viewDidLayoutSubviews();
    // A layout pass can come before loadTableView has made the table.
    if (!m_dataTableView) return;
    const auto bounds = view()->bounds();
    const double top = KZQPlainNavigationBar::barSize().height;
    // The table starts under the plain bar, and its height never goes below 0. For example, a
    // bounds height of 667 and a bar height of 64 give 603.
    m_dataTableView->setFrame({0, top, bounds.width, std::max(0.0, bounds.height - top)});
}

void VisitServeHandleViewController::loadNetData() {
    addPostRequestWithUrl(KZQAPIUrl::urlForPropertyAuthorizationQRDetail(), platform::Json{{"key1", m_ID}},
                          {.success = [this](const platform::Json& data, const Message&) {
                              // A reply without the visitor leaves the rows empty, as before it came.
                              const auto visitor = data.is_object() ? data.find("visitor") : data.end();
                              if (visitor == data.end() || !visitor->is_object()) return;
                              m_model = platform::fromJson<VistorStewardModel>(*visitor);
                              refreshData();
                          }});
    startFirstRequest(true, loadingBackground);
}

void VisitServeHandleViewController::refreshData() {
    // Before the reply has come, the rows keep their empty fields.
    if (!m_model) return;
    const auto& m = *m_model;
    m_authorCell->infoTextField()->setText(m.authorizerName);
    m_authorAddressCell->infoTextField()->setText(m.visitorAddress);
    m_authorPhoneCell->infoTextField()->setText(m.authorizerMobile);
    m_visitNameCell->infoTextField()->setText(m.visitorName);
    m_carNumberCell->infoTextField()->setText(m.visitorPlateNo);
    m_authorTypeCell->infoTextField()->setText(validityText(m.validPeriodType));
    m_visitTimeCell->infoTextField()->setText(
        DateHelper::dateFromServerTime(m.visitDate.value_or(0), DateHelper::kDay));
}

void VisitServeHandleViewController::onCommandButtonClick() {
    // The success alert calls back later, so the screen is reached only through this weak pointer.
    // If the screen has gone by then, nothing is pushed.
    auto weak = platform::weakFrom<VisitServeHandleViewController>(this);
    requestPostWithUrl(KZQAPIUrl::urlForPropertyAuthorizationRegister(), platform::Json{{"visitorId", m_ID}},
                       true,
                       {.success =
                            [weak](const platform::Json&, const Message&) {
                                ZIZAlertView::showAlertSuccess(kRegisteredText, [weak] {
                                    // The history takes this screen's place.
                                    if (auto self = weak.lock())
                                        self->popWithPush(VistorVisitHistoryViewController::create(), true);
                                });
                            },
                        .dataError =
                            [](std::int64_t code, const Message& msg) {
                                // A missing message becomes empty, so code 1 alone shows just
                                // "登记失败：".
                                ZIZAlertView::showAlertFailure(registerFailureText(code, msg.value_or("")));
                            }});
}

std::shared_ptr<platform::TableViewCell>
VisitServeHandleViewController::tableView_cellForRowAtIndexPath(platform::TableView&,
                                                                const platform::IndexPath& indexPath) {
    // A negative row reads as 0, and a row past the array gets a blank cell instead of an
    // out-of-range read.
    const auto row = static_cast<std::size_t>(std::max(0, indexPath.row));
    return row < m_cellArray.size() ? m_cellArray[row] : platform::TableViewCell::create();
}

double
VisitServeHandleViewController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                  const platform::IndexPath& indexPath) {
    // Only the last row, index size − 1, gets the button's 80; the others get 50. With eight
    // cells, row 7 is 80 and rows 0–6 are 50.
    return indexPath.row + 1 == static_cast<int>(m_cellArray.size()) ? kCommandRowHeight : kRowHeight;
}

std::shared_ptr<platform::View>
VisitServeHandleViewController::tableView_viewForHeaderInSection(platform::TableView&, int) {
    // An empty view fills the 10-point header gap above the rows.
    return platform::View::create();
}

void VisitServeHandleViewController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                                       const platform::IndexPath& indexPath) {
    // Selection is turned off in loadTableView; any selection that still arrives is cleared at
    // once.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

} // namespace vuvar
