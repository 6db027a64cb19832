/*
 * Builds the sign-in form as a three-section table: the logo header, the staff-number and password
 * rows, and the login button. Every cell is created once in loadTableView and kept in a member,
 * and the data source only hands those cells back, so the table methods depend on loadTableView
 * having run. Text changes in either field drive the login button's enabled state, and
 * onLoginClick passes the trimmed fields to goLogin. A file-level tap counter, shared by every
 * instance, drives the hidden switcher button that moves between the bottom corners.
 */
#include "account/LoginViewController.h"

#include "account/AccountPwdLoginReq.h"
#include "account/KZQServerSwitchViewController.h"
#include "account/LoginUserCaptchaCell.h"
#include "core/KZQRule.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/services/KeyboardManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "uikit/NSStringCommon.h"
#include "uikit/PictureNames.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIColorCommon.h"

namespace vuvar {

using platform::IndexPath;
using platform::Rect;
using platform::TableView;

namespace {

constexpr const char* kUserCellIdentifier = "LoginUserCodeCell";
constexpr const char* kCaptchaCellIdentifier = "LoginUserCaptchaCell";
constexpr double kLogoSide = 75;
constexpr double kSloganGap = 12;
constexpr double kButtonInset = 25;
// Height returned for headers and footers that should take no visible space.
constexpr double kNoHeight = 0.01;

// Taps still needed on the hidden entrance; one count for every login screen of the run.
int s_switcherCount = LoginViewController::kSwitcherTaps;

} // namespace

std::shared_ptr<LoginViewController> LoginViewController::create() {
    return platform::make<LoginViewController>();
}

LoginViewController::LoginViewController(platform::CreateKey key) : KZQBaseViewController(key) {}

std::shared_ptr<LoginViewController> LoginViewController::self() {
    return platform::sharedFrom<LoginViewController>(this);
}

int LoginViewController::switcherCount() {
    return s_switcherCount;
}

void LoginViewController::resetSwitcherCount() {
    s_switcherCount = kSwitcherTaps;
}

// Order matters: loadTableView creates the button and the cells the next steps use. The button is
// disabled before autoLoginForUser, which may enable it again.
void LoginViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    loadTableView();
    m_sendButton->setEnabled(false);
    autoLoginForUser();
    loadserverSwitcherEntrance();
}

void LoginViewController::viewDidAppear(bool animated) {
    KZQBaseViewController::viewDidAppear(animated);
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::defaultStyle);
    // Both settings hold only while the screen is visible; viewDidDisappear sets them back.
    KZQRule::instanceSingleton().nowInLoginMain = true;
    platform::KeyboardManager::shared().setSwitches(true);
}

void LoginViewController::viewDidDisappear(bool animated) {
    KZQBaseViewController::viewDidDisappear(animated);
    KZQRule::instanceSingleton().nowInLoginMain = false;
    platform::KeyboardManager::shared().setSwitches(false);
}

void LoginViewController::loadTableView() {
    const Rect bounds = view()->bounds();
    m_dataTableView = TableView::create(bounds, platform::TableViewStyle::plain);
    m_dataTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorWithHexValue("#F7F7F7"));
    m_dataTableView->setBounces(false);
    m_dataTableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::none);
    m_dataTableView->setDataSource(self());
    m_dataTableView->setDelegate(self());
    // dequeue in loadTableView builds the two form rows through this factory.
    m_dataTableView->registerCellFactory(kUserCellIdentifier,
                                         [](const std::string& id) { return LoginUserCodeCell::create(id); });
    // Registered for the captcha a later login reply may ask for; the form never shows it.
    m_dataTableView->registerCellFactory(
        kCaptchaCellIdentifier, [](const std::string& id) { return LoginUserCaptchaCell::create(id); });
    view()->addSubview(m_dataTableView);

    const double width = bounds.width;

    // The header row: the logo, and the slogan 12 points below it, both centred.
    m_decorationCell = platform::TableViewCell::create();
    // 115 matches the height the table gives section 0's row.
    m_decorationCell->setFrame({0, 0, width, 115});
    m_decorationCell->setBackgroundColor(platform::Color::clear());
    m_decorationCell->contentView()->setBackgroundColor(platform::Color::clear());
    m_decorationCell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    auto logo = platform::ImageView::create(platform::Image::named(Pictures::kLoginLogo));
    // Centred horizontally: on a 375-point-wide view the logo sits at x 150, and the slogan starts
    // at y 87 (75 + 12).
    logo->setFrame({(width - kLogoSide) / 2, 0, kLogoSide, kLogoSide});
    logo->setAutoresizingMask(platform::AutoresizingFlexibleLeftMargin |
                              platform::AutoresizingFlexibleRightMargin);
    m_decorationCell->contentView()->addSubview(logo);
    auto slogan = platform::ImageView::create(platform::Image::named(Pictures::kLoginSlogan));
    // With no image the size is zero, and the slogan gets an empty frame at the centre line.
    const platform::Size sloganSize = slogan->image() ? slogan->image()->size() : platform::Size{};
    slogan->setFrame(
        {(width - sloganSize.width) / 2, kLogoSide + kSloganGap, sloganSize.width, sloganSize.height});
    slogan->setAutoresizingMask(platform::AutoresizingFlexibleLeftMargin |
                                platform::AutoresizingFlexibleRightMargin);
    m_decorationCell->contentView()->addSubview(slogan);

    // The two form rows come from the table, as any row of the kind would.
    auto formRow = [this](int row) {
        auto cell = std::static_pointer_cast<LoginUserCodeCell>(
            m_dataTableView->dequeueReusableCellWithIdentifier_forIndexPath(kUserCellIdentifier,
                                                                            IndexPath::forRow(row, 1)));
        cell->infoTextFiled()->setDelegate(self());
        return cell;
    };
    m_userCell = formRow(0);
    m_userCell->iconView()->setImage(platform::Image::named(Pictures::kLoginPersonMark));
    m_userCell->infoTextFiled()->setPlaceholder(platform::Bundle::main().localizedString("user_tips_user"));
    m_passwordCell = formRow(1);
    m_passwordCell->iconView()->setImage(platform::Image::named(Pictures::kLoginPasswordMark));
    m_passwordCell->infoTextFiled()->setSecureTextEntry(true);
    m_passwordCell->infoTextFiled()->setPlaceholder(
        platform::Bundle::main().localizedString("user_tips_password"));

    // The login button row.
    m_buttonCell = platform::TableViewCell::create();
    m_buttonCell->setFrame({0, 0, width, 50});
    m_buttonCell->setBackgroundColor(platform::Color::clear());
    m_buttonCell->contentView()->setBackgroundColor(platform::Color::clear());
    m_buttonCell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    m_sendButton = UIButtonCommon::buttonFillGroundWithTitle(
        "登录", 0, platform::weakCall(this, &LoginViewController::onLoginClick));
    // The helper's y and height are kept; only x and width change, so a 375-wide view gives a
    // button at x 25, width 325.
    Rect buttonFrame = m_sendButton->frame();
    buttonFrame.x = kButtonInset;
    buttonFrame.width = width - 2 * kButtonInset;
    m_sendButton->setFrame(buttonFrame);
    m_sendButton->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    m_buttonCell->contentView()->addSubview(m_sendButton);
}

int LoginViewController::numberOfSectionsInTableView(TableView&) {
    return 3;
}

// Section 0 is the header row, section 1 the two fields, section 2 the button.
int LoginViewController::tableView_numberOfRowsInSection(TableView&, int section) {
    switch (section) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

std::shared_ptr<platform::TableViewCell>
LoginViewController::tableView_cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    switch (path.section) {
    case 0:
        return m_decorationCell;
    case 1:
        return path.row == 0 ? std::shared_ptr<platform::TableViewCell>(m_userCell) : m_passwordCell;
    default:
        // Also covers any section past 2, though the table asks for only three.
        return m_buttonCell;
    }
}

double LoginViewController::tableView_heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    // The button row also gets 50, matching the frame loadTableView gave it.
    return path.section == 0 ? 115 : 50;
}

// The user row starts 210 points down: 65 of header space, the 115-point logo row, then 30 more.
double LoginViewController::tableView_heightForHeaderInSection(TableView&, int section) {
    switch (section) {
    case 0:
        return 65;
    case 1:
        return 30;
    case 2:
        return 40;
    default:
        return kNoHeight;
    }
}

double LoginViewController::tableView_heightForFooterInSection(TableView&, int) {
    return kNoHeight;
}

std::shared_ptr<platform::View> LoginViewController::tableView_viewForHeaderInSection(TableView&, int) {
    return platform::View::create();
}

void LoginViewController::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    // Deselects at once, so a tap never leaves a row highlighted.
    tableView.deselectRowAtIndexPath(path, true);
}

void LoginViewController::textFieldDidChange(platform::TextField&) {
    // Both fields must be non-empty: a user "a" with an empty password leaves the button disabled.
    m_sendButton->setEnabled(!m_userCell->infoTextFiled()->text().empty() &&
                             !m_passwordCell->infoTextFiled()->text().empty());
}

// Without autoLogin, it puts in the stored user (or nothing) and always clears the password,
// without signing in. With autoLogin, both stored values must be present and non-empty; otherwise
// the fields are left as they are and nothing happens.
void LoginViewController::autoLoginForUser() {
    const auto user = KZQRule::loginUser();
    const auto password = KZQRule::loginPassword();
    if (!m_autoLogin) {
        m_userCell->infoTextFiled()->setText(user.value_or(""));
        m_passwordCell->infoTextFiled()->setText("");
        return;
    }
    if (!user || user->empty() || !password || password->empty()) return;
    m_userCell->infoTextFiled()->setText(*user);
    m_passwordCell->infoTextFiled()->setText(*password);
    // viewDidLoad disabled the button before this call, and text set from code here goes through
    // no field delegate, so the state is set by hand.
    m_sendButton->setEnabled(true);
    // Queued rather than called, so viewDidLoad finishes, including the switcher setup, before the
    // login starts.
    platform::DispatchQueue::main().async(platform::weakCall(this, &LoginViewController::onLoginClick));
}

void LoginViewController::onLoginClick() {
    AccountPwdLoginReq request;
    request.loginType = AccountPwdLoginReq::kStaffLogin;
    // Both values are trimmed here, so fields with surrounding spaces still enable the button and
    // are sent without them.
    request.staffNo = NSStringCommon::trim(m_userCell->infoTextFiled()->text());
    request.password = NSStringCommon::trim(m_passwordCell->infoTextFiled()->text());
    goLogin(request);
}

// The button has no title or image set, so it shows nothing. It starts in the bottom-left corner.
void LoginViewController::loadserverSwitcherEntrance() {
    m_switcherButton = platform::Button::create(platform::ButtonType::custom);
    m_switcherButton->addTarget(platform::weakCall(this, &LoginViewController::onSwitcherClick),
                                platform::ControlEventTouchUpInside);
    placeSwitcherButton(false);
    view()->addSubview(m_switcherButton);
}

// On a 375 by 667 view, right puts the 50-point square at x 325, y 617, and left puts it at x 0.
// The margins keep it in that corner when the view resizes.
void LoginViewController::placeSwitcherButton(bool right) {
    const Rect bounds = view()->bounds();
    const double x = right ? bounds.width - kSwitcherSide : 0;
    m_switcherButton->setFrame({x, bounds.height - kSwitcherSide, kSwitcherSide, kSwitcherSide});
    m_switcherButton->setAutoresizingMask(
        platform::AutoresizingFlexibleTopMargin |
        (right ? platform::AutoresizingFlexibleLeftMargin : platform::AutoresizingFlexibleRightMargin));
}

// Counting down from 5, each tap moves the button: odd counts put it left and even counts put it
// right, so the taps land left, right, left, right, left. At 0 the server switch opens, and the
// count and position go back to the start. The count is static, so partial progress carries over
// to later login screens.
void LoginViewController::onSwitcherClick() {
    if (s_switcherCount <= 0) return;
    --s_switcherCount;
    placeSwitcherButton(s_switcherCount % 2 == 0);
    if (s_switcherCount == 0) {
        KZQServerSwitchViewController::showWithPresentController(self());
        s_switcherCount = kSwitcherTaps;
        placeSwitcherButton(false);
    }
}

} // namespace vuvar
