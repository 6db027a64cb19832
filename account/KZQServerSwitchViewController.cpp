/*
 * Builds the environment switch as a plain table with one row per section. Section 0 shows the
 * current host, sections 1 to 4 are the fixed hosts (each section number equals the row's tag),
 * and section 5 holds the field for a custom host. All cells are built once in loadTableView, kept
 * in m_cellArray and returned as they are. Picking a fixed host or confirming a typed one runs the
 * same three steps in order: set the root domain on KZQAPIUrl, clearStatus, then dismiss.
 */
#include "account/KZQServerSwitchViewController.h"

#include "core/KZQAPIUrl.h"
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainNavigationBar.h"
#include "core/KZQRule.h"
#include "core/RunSession.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationBar.h"
#include "uikit/UIColorCommon.h"

#include <algorithm>

namespace vuvar {

using platform::IndexPath;
using platform::Rect;
using platform::TableView;

namespace {

// The custom row's field starts 80 points in, past its "自定义：" label. The 80-point confirm button
// takes the right end of the row.
constexpr double kFieldLeft = 80;
constexpr double kButtonWidth = 80;

// An opaque grey with each channel at one third.
platform::Color darkGray() {
    return platform::Color{1.0 / 3, 1.0 / 3, 1.0 / 3, 1};
}
platform::Font rowFont() {
    return platform::Font::system(14);
}

// The label shown before the host, the settings key that may override it, and the host used when
// that key is not set.
struct FixedHost {
    const char* label;
    const char* setting;
    const char* fallback;
};

// Build constants: the production host is the URL table's default; the others may be set in the
// settings and fall back to these.
const FixedHost kFixedHosts[] = {
    {"生产：", "server.productionHost", ""},
    {"高保真：", "server.stagingHost", "staging-api.vuvar.example"},
    {"测试：", "server.testHost", "test-api.vuvar.example"},
    {"开发：", "server.developmentHost", "127.0.0.1:8080"},
};

} // namespace

// Tags outside 1..4 give an empty string. Tag 1 maps to kFixedHosts[0], and so on. Production's
// fallback is empty, so tag 1 gives an empty string unless its setting is present.
std::string KZQServerSwitchViewController::hostForTag(int tag) {
    if (tag < production || tag > development) return {};
    const FixedHost& host = kFixedHosts[tag - production];
    return platform::Settings::shared().string(host.setting, host.fallback);
}

void KZQServerSwitchViewController::showWithPresentController(
    const std::shared_ptr<platform::ViewController>& presenter) {
    // A null presenter shows nothing.
    if (!presenter) return;
    // The switch gets its own plain navigation stack, so it has a bar while presented modally.
    auto navigation = KZQPlainNavgationController::create(create());
    presenter->presentViewController(navigation, true);
}

std::shared_ptr<KZQServerSwitchViewController> KZQServerSwitchViewController::create() {
    return platform::make<KZQServerSwitchViewController>();
}

KZQServerSwitchViewController::KZQServerSwitchViewController(platform::CreateKey key)
    : KZQPlainViewController(key) {}

// A shared pointer to this controller, which the table takes as its data source and delegate.
std::shared_ptr<KZQServerSwitchViewController> KZQServerSwitchViewController::self() {
    return platform::sharedFrom<KZQServerSwitchViewController>(this);
}

void KZQServerSwitchViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    loadNav();
    loadTableView();
}

void KZQServerSwitchViewController::loadNav() {
    const auto& bar = plainNavigationBar();
    // Without the plain bar, there is no title and no close button.
    if (!bar) return;
    bar->setTitle("切换环境");
    // In the bar's row under the status bar, where the bar's own buttons and title stand.
    const double top = platform::Screen::kStatusBarHeight;
    const double height = platform::NavigationBar::kHeight;
    // 50 points wide at the bar's left edge, under the status bar and as tall as the bar row.
    auto close = platform::Button::create(platform::ButtonType::custom, {0, top, 50, height});
    close->setTitle("关闭");
    close->setTitleColor(UIColorCommon::colorForTextPrincipalColor());
    close->titleLabel()->setFont(rowFont());
    close->addTarget(platform::weakCall(this, &KZQServerSwitchViewController::backItemAction),
                     platform::ControlEventTouchUpInside);
    // Over the bar's own items: the bar's back button stays beside it. At the very corner its title
    // would stand on the back button's chevron, so it moves right just past it.
    if (const auto& back = bar->btnBackButton(); back && back->imageView()) {
        // Lays out the back button first, so the chevron's frame is current before it is
        // converted.
        back->layoutIfNeeded();
        // The chevron's right edge in the bar's coordinates. For example, with the chevron ending
        // at 20 and a title 30 points wide, the inset is (50 - 30) / 2 = 10, so x = 20 + 4 - 10 =
        // 14 and the title text starts at 24, 4 points past the chevron. The max keeps x from
        // going negative.
        const double chevronRight =
            back->imageView()->convertRectToView(back->imageView()->bounds(), bar.get()).maxX();
        const double titleInset = (50 - close->titleLabel()->sizeThatFits({}).width) / 2;
        close->setFrame({std::max(0.0, chevronRight + 4 - titleInset), top, 50, height});
    }
    bar->addSubview(close);
}

// A standalone cell, not dequeued, sized to the full width and the row height up front, because it
// is kept and returned unchanged.
std::shared_ptr<platform::TableViewCell> KZQServerSwitchViewController::makeRow(const std::string& text,
                                                                                double width) {
    auto cell = platform::TableViewCell::create();
    cell->setFrame({0, 0, width, kRowHeight});
    cell->textLabel()->setText(text);
    cell->textLabel()->setFont(rowFont());
    return cell;
}

void KZQServerSwitchViewController::loadTableView() {
    const Rect bounds = view()->bounds();
    // Below the screen's own bar, so the first row is not hidden under it.
    const double top = KZQPlainNavigationBar::barSize().height;
    // The height is clamped to zero when the view is shorter than the bar.
    m_dataTableView = TableView::create({0, top, bounds.width, std::max(0.0, bounds.height - top)},
                                        platform::TableViewStyle::plain);
    // Follows the view when it is resized.
    m_dataTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorWithHexValue("#F7F7F7"));
    m_dataTableView->setDataSource(self());
    m_dataTableView->setDelegate(self());
    view()->addSubview(m_dataTableView);

    const double width = bounds.width;
    // Emptied first, so calling loadTableView again does not append a second set of rows.
    m_cellArray.clear();

    // Shows the host held when the screen loaded. As section 0, it lies outside 1..4, so selecting
    // it does nothing.
    auto current = makeRow("当前：" + KZQAPIUrl::sharedInstance().rootDomain(), width);
    current->textLabel()->setTextColor(darkGray());
    current->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    m_cellArray.push_back(current);

    // Pushed in tag order, right after the current row, so section n holds tag n.
    for (int tag = production; tag <= development; ++tag) {
        // For example, "测试：" followed by the test host setting or its fallback.
        auto row = makeRow(kFixedHosts[tag - production].label + hostForTag(tag), width);
        row->setAccessoryType(platform::TableViewCellAccessoryType::disclosureIndicator);
        row->setTag(tag);
        m_cellArray.push_back(row);
    }

    auto custom = makeRow("自定义：", width);
    custom->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    // Fills the space between the label and the button. For example, a width of 375 gives 375 - 80
    // - 80 = 215, and the flexible-width mask lets it follow later resizes.
    m_selfServerField =
        platform::TextField::create({kFieldLeft, 0, width - kFieldLeft - kButtonWidth, kRowHeight});
    m_selfServerField->setPlaceholder("192.168.2.1(可带路径端口)");
    m_selfServerField->setFont(rowFont());
    m_selfServerField->setTextColor(darkGray());
    m_selfServerField->setKeyboardType(platform::KeyboardType::url);
    m_selfServerField->setAutocapitalizationType(platform::AutocapitalizationType::none);
    m_selfServerField->setAutocorrectionType(platform::AutocorrectionType::no);
    m_selfServerField->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    custom->contentView()->addSubview(m_selfServerField);
    m_setSelfServerButton = platform::Button::create(platform::ButtonType::custom,
                                                     {width - kButtonWidth, 0, kButtonWidth, kRowHeight});
    m_setSelfServerButton->setTitle("确定");
    m_setSelfServerButton->setTitleColor(darkGray());
    m_setSelfServerButton->titleLabel()->setFont(rowFont());
    // The flexible left margin keeps the button pinned to the right edge.
    m_setSelfServerButton->setAutoresizingMask(platform::AutoresizingFlexibleLeftMargin);
    m_setSelfServerButton->addTarget(
        platform::weakCall(this, &KZQServerSwitchViewController::onInputServerButtonClick),
        platform::ControlEventTouchUpInside);
    custom->contentView()->addSubview(m_setSelfServerButton);
    // The custom row becomes the last section, number 5, for 6 sections in all.
    m_cellArray.push_back(custom);
}

// One section per cell, so every row gets its own 10-point header gap.
int KZQServerSwitchViewController::numberOfSectionsInTableView(TableView&) {
    return static_cast<int>(m_cellArray.size());
}

int KZQServerSwitchViewController::tableView_numberOfRowsInSection(TableView&, int) {
    return 1;
}

std::shared_ptr<platform::TableViewCell>
KZQServerSwitchViewController::tableView_cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    // Sections outside the array get a fresh, empty cell.
    if (path.section < 0 || path.section >= static_cast<int>(m_cellArray.size()))
        return platform::TableViewCell::create();
    return m_cellArray[static_cast<std::size_t>(path.section)];
}

double KZQServerSwitchViewController::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return kRowHeight;
}

double KZQServerSwitchViewController::tableView_heightForHeaderInSection(TableView&, int) {
    return 10;
}

double KZQServerSwitchViewController::tableView_heightForFooterInSection(TableView&, int) {
    return 0.01;
}

std::shared_ptr<platform::View> KZQServerSwitchViewController::tableView_viewForHeaderInSection(TableView&,
                                                                                                int) {
    // Plain empty views fill the header and footer slots.
    return platform::View::create();
}

std::shared_ptr<platform::View> KZQServerSwitchViewController::tableView_viewForFooterInSection(TableView&,
                                                                                                int) {
    return platform::View::create();
}

void KZQServerSwitchViewController::tableView_didSelectRowAtIndexPath(TableView& tableView,
                                                                      const IndexPath& path) {
    tableView.deselectRowAtIndexPath(path, true);
    // The current row (section 0) and the custom row (section 5) stop here.
    if (path.section < production || path.section > development) return;
    // The host is read from the settings again at tap time.
    KZQAPIUrl::sharedInstance().setRootDomain(hostForTag(path.section));
    clearStatus();
    backItemAction();
}

void KZQServerSwitchViewController::onInputServerButtonClick() {
    const std::string host = m_selfServerField->text();
    // An empty field does nothing. Any other text is used exactly as typed.
    if (host.empty()) return;
    KZQAPIUrl::sharedInstance().setRootDomain(host);
    clearStatus();
    backItemAction();
}

void KZQServerSwitchViewController::clearStatus() {
    // The stored configuration becomes an empty Json and the connect info is set to null.
    KZQRule::setAppConf(platform::Json());
    RunSession::shared().setConnectInfo(nullptr);
}

void KZQServerSwitchViewController::backItemAction() {
    // Dismisses the modal presentation made by showWithPresentController.
    dismissViewControllerAnimated(true);
}

} // namespace vuvar
