/*
 * Runs my page. viewDidLoad restyles the bar to sit over the header picture, builds the list and
 * its header, raises the bar above the list, then queues the one request. The rows are fixed cells
 * built once from listRows into m_rows, and the data-source methods hand out those same cells.
 * showMineData later fills their detail texts and the header by fixed indices, so listRows' layout
 * and those indices must change together. The header image view lives in the list's top inset at y
 * -212, and scrollViewDidScroll stretches and restores it. Row selections lead to the bill and
 * invite web pages, the resident app or the settings.
 */
#include "mine/MineMainViewController.h"

#include "core/KZQAPIUrl.h"
#include "core/PageTargets.h"
#include "mine/MineSettingsViewController.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Settings.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIImageCommon.h"
#include "uikit/UIImageViewCommon.h"

#include <cstdlib>

namespace vuvar {

using platform::IndexPath;
using platform::Rect;
using platform::TableView;

namespace {

// The avatar's centre sits this far above the header's middle.
constexpr double kAvatarAboveCentre = 15;
// Distance from the avatar's bottom to the name label's centre line.
constexpr double kNameBelowAvatar = 32;
constexpr double kNameHeight = 20;

// One row of the list: its icon, its title and whether it leads anywhere.
struct ListRow {
    const char* icon;
    const char* title;
    // Leading rows get the disclosure indicator; the others get no selection style.
    bool leads;
};

// Built on the first call and kept for the program's life; its sections are the list's sections in
// order, and loadRows, showMineData and tableView_didSelectRowAtIndexPath index them by position.
const std::vector<std::vector<ListRow>>& listRows() {
    static const std::vector<std::vector<ListRow>> rows = {
        {{Pictures::kMinePosition, "所在职位", false},
         {Pictures::kMineCellphone, "手机号码", false},
         {Pictures::kMineMoney, "账单明细", true}},
        {{Pictures::kMineInvite, "邀请同事加入", true}},
        {{Pictures::kMineResidentApp, "进入vaz", true}, {Pictures::kMineSettings, "设置", true}},
    };
    return rows;
}

// "%@ ID %@" with the nickname and the account identifier; a missing part is left out.
std::string nameText(const MineMainModel& mine) {
    // Examples: nickname "a" and tezid "7" give "a ID 7"; an empty nickname gives "ID 7"; an empty
    // tezid gives just the nickname, which may itself be empty.
    if (mine.tezid.empty()) return mine.nickname;
    return mine.nickname.empty() ? "ID " + mine.tezid : mine.nickname + " ID " + mine.tezid;
}

} // namespace

std::shared_ptr<MineMainViewController> MineMainViewController::create() {
    return platform::make<MineMainViewController>();
}

MineMainViewController::MineMainViewController(platform::CreateKey key) : KZQPlainViewController(key) {
    // Setting the title here rather than in viewDidLoad gives the controller its title before its
    // view is loaded.
    setTitle(kTitle);
}

std::shared_ptr<MineMainViewController> MineMainViewController::self() {
    // A shared pointer to this controller, handed to the list as its data source and delegate.
    return platform::sharedFrom<MineMainViewController>(this);
}

void MineMainViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    // The header picture shows through the bar: no way back, a white title, no bar picture.
    setNaviBarLeftBtn(nullptr);
    setNaviBarTitle(kTitle);
    plainNavigationBar()->setTitleColor(platform::Color::white());
    plainNavigationBar()->imageViewBackground()->setAlpha(0);
    plainNavigationBar()->line()->setHidden(true);
    // Order matters: the list is added after the bar, so bringNaviBarToTopmost must follow it to
    // keep the bar above the header; the request goes last, once the views it fills exist.
    loadTableView();
    bringNaviBarToTopmost();
    netToGetData();
}

void MineMainViewController::loadTableView() {
    // Grouped list filling the whole view and resizing with it.
    m_tableView = TableView::create(view()->bounds(), platform::TableViewStyle::grouped);
    m_tableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_tableView->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    m_tableView->setClipsToBounds(true);
    m_tableView->setDataSource(self());
    m_tableView->setDelegate(self());
    loadHeader();
    loadRows();
    // The 212-point top inset leaves room for the header above the first row, and the matching
    // negative offset starts the list scrolled so the header shows in full.
    m_tableView->setContentInset({kHeaderHeight, 0, 0, 0});
    m_tableView->setContentOffset({0, -kHeaderHeight});
    view()->addSubview(m_tableView);
}

void MineMainViewController::loadHeader() {
    const double width = view()->bounds().width;
    // Placed at y -212 inside the list, in the inset area above row 0; aspect-fill with clipping
    // lets it grow when stretched without distorting the picture.
    m_headerImageView = platform::ImageView::create(Rect{0, -kHeaderHeight, width, kHeaderHeight});
    m_headerImageView->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    m_headerImageView->setContentMode(platform::ContentMode::scaleAspectFill);
    m_headerImageView->setClipsToBounds(true);
    m_tableView->addSubview(m_headerImageView);

    // 212 / 2 - 15 - 74 / 2 = 54, the top of the 74-point square avatar.
    const double avatarTop = kHeaderHeight / 2 - kAvatarAboveCentre - kAvatarSide / 2;
    m_avatarView =
        platform::ImageView::create(Rect{(width - kAvatarSide) / 2, avatarTop, kAvatarSide, kAvatarSide});
    m_avatarView->setAutoresizingMask(platform::AutoresizingFlexibleLeftMargin |
                                      platform::AutoresizingFlexibleRightMargin);
    // A 2-point white border at 0.7 alpha, with a corner radius of half the side.
    UIImageViewCommon::doBorderWidth(*m_avatarView, 2, platform::Color{1, 1, 1, 0.7}, kAvatarSide / 2);
    m_headerImageView->addSubview(m_avatarView);

    m_nameLabel = platform::Label::create();
    // The name's centre is 32 below the avatar's bottom: y = 54 + 74 + 32 - 10 = 150.
    m_nameLabel->setFrame(
        Rect{0, avatarTop + kAvatarSide + kNameBelowAvatar - kNameHeight / 2, width, kNameHeight});
    m_nameLabel->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    m_nameLabel->setTextAlignment(platform::TextAlignment::center);
    m_nameLabel->setFont(platform::Font::system(14));
    m_nameLabel->setTextColor(platform::Color::white());
    m_nameLabel->setNumberOfLines(1);
    m_headerImageView->addSubview(m_nameLabel);
}

void MineMainViewController::loadRows() {
    for (const auto& section : listRows()) {
        std::vector<std::shared_ptr<platform::TableViewCell>> cells;
        for (const auto& row : section) {
            // value1 cells carry the detail label that showMineData fills with the values.
            auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::value1);
            cell->imageView()->setImage(platform::Image::named(row.icon));
            cell->textLabel()->setText(row.title);
            cell->textLabel()->setFont(platform::Font::system(14));
            cell->textLabel()->setTextColor(UIColorCommon::colorForTextPrincipalColor());
            cell->detailTextLabel()->setFont(platform::Font::system(13));
            cell->detailTextLabel()->setTextColor(UIColorCommon::colorForTextDuplicateColor());
            if (row.leads)
                cell->setAccessoryType(platform::TableViewCellAccessoryType::disclosureIndicator);
            else
                cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
            cells.push_back(std::move(cell));
        }
        m_rows.push_back(std::move(cells));
    }
    // The bill row leads to its page without a highlight; its amount is red.
    m_rows[0][2]->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    m_rows[0][2]->detailTextLabel()->setTextColor(platform::Color::fromHex(0xFF0000));
}

std::shared_ptr<platform::TableViewCell> MineMainViewController::rowCell(int section, int row) const {
    // Negative or too-large indices give null instead of reading out of range.
    if (section < 0 || row < 0 || section >= static_cast<int>(m_rows.size())) return nullptr;
    const auto& cells = m_rows[static_cast<std::size_t>(section)];
    return row < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(row)] : nullptr;
}

// ---- data ----

void MineMainViewController::netToGetData() {
    // No parameters are sent; only success is handled here, so a failure leaves the page as it
    // was.
    addPostRequestWithUrl(
        KZQAPIUrl::urlForMineMainPage(), nullptr,
        {.success = [this](const platform::Json& data, const Message&) { showMineData(data); }});
    startFirstRequest(true, loadingBackground);
}

void MineMainViewController::showMineData(const platform::Json& data) {
    // A reply that is not a JSON object is ignored, keeping any earlier record and views.
    if (!data.is_object()) return;
    m_mineData = platform::fromJson<MineMainModel>(data);
    const MineMainModel& mine = *m_mineData;
    // The header picture is set only once data arrives, so until then the header is empty.
    m_headerImageView->setImage(platform::Image::named(Pictures::kMineHeadBackground));
    UIImageViewCommon::loadHeadImageWithUrl(*m_avatarView, mine.portrait);
    m_nameLabel->setText(nameText(mine));
    // Indices follow listRows: [0][0] is the position, [0][1] the phone number, [0][2] the bill.
    m_rows[0][0]->detailTextLabel()->setText(mine.positionName);
    m_rows[0][1]->detailTextLabel()->setText(mine.mobile);
    m_rows[0][2]->detailTextLabel()->setText(balanceText(mine.balance));
    // The cells were already shown with empty details; each is asked to lay out again around its
    // new text.
    for (const auto& section : m_rows)
        for (const auto& cell : section)
            cell->setNeedsLayout();
}

std::string MineMainViewController::balanceText(std::int64_t fen) {
    // Whole yuan and the two digits of fen from the integer, so no amount rounds.
    const bool negative = fen < 0;
    // -(fen + 1) cannot overflow even for the most negative int64, and adding 1 afterwards in
    // unsigned arithmetic gives its exact magnitude, 2^63.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(fen + 1)) + 1 : static_cast<std::uint64_t>(fen);
    const std::uint64_t cents = magnitude % 100;
    // Examples: 12345 gives "¥ 123.45", 7 gives "¥ 0.07", -5 gives "¥ -0.05".
    return std::string("¥ ") + (negative ? "-" : "") + std::to_string(magnitude / 100) + "." +
           (cents < 10 ? "0" : "") + std::to_string(cents);
}

std::string MineMainViewController::residentAppStoreLink() {
    // Read from the shared settings on each call, under the key mine.residentAppStoreUrl.
    return platform::Settings::shared().string("mine.residentAppStoreUrl");
}

// ---- actions ----

void MineMainViewController::pushWebPage(const std::string& url, const std::string& title) {
    // Nothing is pushed without a web page maker in PageTargets or a navigation controller; a null
    // page from the maker is skipped too.
    const auto& make = PageTargets::shared().plainWebView;
    auto navigation = navigationController();
    if (!make || !navigation) return;
    // The page itself adds the steward's token, and only to the company's own addresses.
    if (auto page = make(url, title)) navigation->pushViewController(page, true);
}

void MineMainViewController::openBillPage() {
    pushWebPage(KZQAPIUrl::urlForBillDetail(), kBillTitle);
}

void MineMainViewController::openInvitePage() {
    pushWebPage(KZQAPIUrl::urlForInviteColleague(), kInviteTitle);
}

void MineMainViewController::openResidentApp() {
    auto& application = platform::Application::shared();
    // Tries the app's own link first; when the system cannot open it, the store link from the
    // settings is opened instead.
    if (application.canOpenURL(kResidentAppLink))
        application.openURL(kResidentAppLink);
    else
        application.openURL(residentAppStoreLink());
}

void MineMainViewController::openSettings() {
    // A new settings page is made on every tap.
    if (auto navigation = navigationController())
        navigation->pushViewController(MineSettingsViewController::create(), true);
}

// ---- the list ----

int MineMainViewController::numberOfSectionsInTableView(TableView&) {
    // Three sections once loadRows has run; zero before, since the data source is set before the
    // rows are built.
    return static_cast<int>(m_rows.size());
}

int MineMainViewController::tableView_numberOfRowsInSection(TableView&, int section) {
    // Out-of-range sections report no rows.
    if (section < 0 || section >= static_cast<int>(m_rows.size())) return 0;
    return static_cast<int>(m_rows[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<platform::TableViewCell>
MineMainViewController::tableView_cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    return rowCell(path.section, path.row);
}

double MineMainViewController::tableView_heightForHeaderInSection(TableView&, int section) {
    // Section 0 gets a near-zero header so the first row sits right under the header picture;
    // later sections are 5 points apart.
    return section == 0 ? 0.01 : 5;
}

std::shared_ptr<platform::View> MineMainViewController::tableView_viewForHeaderInSection(TableView&, int) {
    // A fresh empty view each time, for any section.
    return platform::View::create();
}

bool MineMainViewController::tableView_shouldHighlightRowAtIndexPath(TableView&, const IndexPath& path) {
    // The position and the phone number lead nowhere.
    return !(path.section == 0 && path.row < 2);
}

void MineMainViewController::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    // Deselected at once with animation, so no row stays selected after its action.
    tableView.deselectRowAtIndexPath(path, true);
    // The same section and row positions as listRows; the position and phone rows fall through and
    // do nothing.
    if (path.section == 0 && path.row == 2)
        openBillPage();
    else if (path.section == 1 && path.row == 0)
        openInvitePage();
    else if (path.section == 2 && path.row == 0)
        openResidentApp();
    else if (path.section == 2 && path.row == 1)
        openSettings();
}

void MineMainViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    // With the 212 inset, y is -212 when the list rests at the top and more negative when it is
    // pulled down.
    const double y = scrollView.contentOffset().y;
    // -(212 + 50) = -262, the farthest the list may be pulled.
    const double limit = -(kHeaderHeight + kStretchLimit);
    // A pull past the limit is held at -262.
    if (y < limit) {
        scrollView.setContentOffset({0, limit});
    } else if (y < -kHeaderHeight) {
        Rect frame = m_headerImageView->frame();
        // Example: at y -240 the header spans from -240 to 0, 240 high, filling the space above
        // row 0; its subviews keep their places relative to its top.
        frame.y = y;
        frame.height = -y;
        m_headerImageView->setFrame(frame);
    } else if (m_headerImageView->frame().y != -kHeaderHeight) {
        // The list can spring back from a stretch in one jump: the header rests again with it,
        // or the avatar and the name would stay where the stretch left them.
        Rect frame = m_headerImageView->frame();
        frame.y = -kHeaderHeight;
        frame.height = kHeaderHeight;
        m_headerImageView->setFrame(frame);
    }
}

} // namespace vuvar
