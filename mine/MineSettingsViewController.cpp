/*
 * Runs the settings page: a plain list under the bar with two fixed rows, about and the service
 * hotline, and a footer holding the log-out button. Selecting about pushes the about page;
 * selecting the hotline dials its number with the dashes removed. Logging out posts the logout
 * request. Only on its success does didLogout clear the stored token and password, end the
 * analytics profile, reset the session and switch to the login screen, and if either clearing
 * failed it then warns over that screen.
 */
#include "mine/MineSettingsViewController.h"

#include "core/KZQAPIUrl.h"
#include "core/KZQRule.h"
#include "core/SessionReset.h"
#include "mine/AboutViewController.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "uikit/KzqUI.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/ZIZAlertView.h"

#include <algorithm>

namespace vuvar {

using platform::IndexPath;
using platform::TableView;

namespace {

// The list starts below the bar and is that much shorter than the view.
constexpr double kTableTop = platform::NavigationBar::kTopBarsHeight;
// The log-out button's top inside the 80-point footer.
constexpr double kButtonTop = 40;

} // namespace

std::shared_ptr<MineSettingsViewController> MineSettingsViewController::create() {
    return platform::make<MineSettingsViewController>();
}

MineSettingsViewController::MineSettingsViewController(platform::CreateKey key)
    : KZQPlainViewController(key) {}

std::string MineSettingsViewController::hotline() {
    // The hotline as displayed, read from the shared settings under mine.hotline on each call.
    return platform::Settings::shared().string("mine.hotline");
}

std::string MineSettingsViewController::hotlineDialled() {
    std::string number = hotline();
    // Erase-remove strips every '-': "12-34-56" becomes "123456".
    number.erase(std::remove(number.begin(), number.end(), '-'), number.end());
    return number;
}

void MineSettingsViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    setNaviBarTitle(kTitle);
    plainNavigationBar()->setTitleColor(platform::Color::black());

    const platform::Rect bounds = view()->bounds();
    m_tableView = TableView::create({0, kTableTop, bounds.width, bounds.height - kTableTop},
                                    platform::TableViewStyle::plain);
    m_tableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_tableView->setBackgroundColor(UIColorCommon::colorForBackgoundColor());

    // Shared styling for both rows; value1 cells carry the detail label that the hotline row
    // fills.
    auto row = [](const char* title) {
        auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::value1);
        cell->textLabel()->setText(title);
        cell->textLabel()->setFont(platform::Font::system(14));
        cell->textLabel()->setTextColor(UIColorCommon::colorForTextPrincipalColor());
        return cell;
    };
    auto about = row(kAboutTitle);
    about->setAccessoryType(platform::TableViewCellAccessoryType::disclosureIndicator);
    auto call = row(kHotlineTitle);
    call->detailTextLabel()->setText(hotline());
    call->detailTextLabel()->setFont(platform::Font::system(14));
    call->detailTextLabel()->setTextColor(UIColorCommon::colorForPlaceholderColor());
    // Row 0 is about and row 1 the hotline; tableView_didSelectRowAtIndexPath relies on this
    // order.
    m_rows = {about, call};

    // One footer view, returned for every section by tableView_viewForFooterInSection.
    m_footer = platform::View::create({0, 0, bounds.width, 80});
    m_logoutButton = UIButtonCommon::buttonFillGroundWithTitle(
        kLogoutTitle, kButtonTop, platform::weakCall(this, &MineSettingsViewController::onLogoutClick));
    m_footer->addSubview(m_logoutButton);

    // Data source and delegate are set only after the rows and footer exist, so the list's first
    // queries find them.
    m_tableView->setDataSource(platform::weakFrom<MineSettingsViewController>(this));
    m_tableView->setDelegate(platform::weakFrom<MineSettingsViewController>(this));
    view()->addSubview(m_tableView);
}

void MineSettingsViewController::onLogoutClick() {
    // Only success is handled; after a failed logout the steward stays signed in and every stored
    // value is left as it was.
    requestPostWithUrl(KZQAPIUrl::urlForLogout(), nullptr, true,
                       {.success = [this](const platform::Json&, const Message&) { didLogout(); }});
}

void MineSettingsViewController::didLogout() {
    // Both clears run first, and their results are kept to decide on the warning at the end.
    const bool tokenWritten = KZQRule::setAccessToken(std::nullopt);
    const bool passwordWritten = KZQRule::setLoginPassword(std::nullopt);
    platform::AnalyticsClient::shared().profileSignOff();
    // Nothing of this steward may reach the next one's requests.
    resetSignedInSession();
    // Clears the push tags and alias and makes a new login screen the root at once.
    turnFromLogin();
    // Said over the login screen, and it waits for 确定: the steward must not miss it.
    if (!tokenWritten || !passwordWritten)
        ZIZAlertView::showAlertCautionTitle(
            std::nullopt,
            std::string(KZQRule::removedSignInLeftOnDisk() ? kStorageKeptText : kStorageClearedText));
}

// Every section reports both rows; the section argument is not looked at.
int MineSettingsViewController::tableView_numberOfRowsInSection(TableView&, int) {
    return static_cast<int>(m_rows.size());
}

std::shared_ptr<platform::TableViewCell>
MineSettingsViewController::tableView_cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    // Rows outside 0 and 1 give null.
    return path.row >= 0 && path.row < static_cast<int>(m_rows.size())
               ? m_rows[static_cast<std::size_t>(path.row)]
               : nullptr;
}

std::shared_ptr<platform::View> MineSettingsViewController::tableView_viewForHeaderInSection(TableView&,
                                                                                             int) {
    return platform::View::create();
}

std::shared_ptr<platform::View> MineSettingsViewController::tableView_viewForFooterInSection(TableView&,
                                                                                             int) {
    return m_footer;
}

void MineSettingsViewController::tableView_didSelectRowAtIndexPath(TableView& tableView,
                                                                   const IndexPath& path) {
    tableView.deselectRowAtIndexPath(path, true);
    // Row numbers follow m_rows: 0 is about, 1 the hotline.
    if (path.row == 0) {
        if (auto navigation = navigationController())
            navigation->pushViewController(AboutViewController::create(), true);
    } else if (path.row == 1) {
        // Dials the number with its dashes stripped.
        KzqUI::callTelphone(hotlineDialled());
    }
}

} // namespace vuvar
