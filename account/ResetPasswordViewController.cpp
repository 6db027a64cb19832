/*
 * Builds the reset form as a grouped table of three rows: phone, code and new password. The cells
 * are dequeued once in viewDidLoad, kept in members and returned by row. The controller is the
 * delegate of every field. It caps the phone and code lengths and, after each change, sets the
 * confirm button's state. The code button only validates the phone and stores a request bean, and
 * the confirm button only validates.
 */
#include "account/ResetPasswordViewController.h"

#include "core/KZQRule.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/TextRange.h"
#include "uikit/KZQAlertView.h"
#include "uikit/LocalizedText.h"
#include "uikit/NSStringCommon.h"
#include "uikit/PictureNames.h"
#include "uikit/UIButtonCommon.h"

namespace vuvar {

using platform::IndexPath;
using platform::TableView;

namespace {

constexpr const char* kPhoneIdentifier = "identifier_phone";
constexpr const char* kCodeIdentifier = "identifier_code";
constexpr const char* kPasswordIdentifier = "identifier_password";
constexpr double kButtonTop = 40;

// Returns void so callers can alert and leave in one statement.
void alertKey(const char* key) {
    KZQAlertView::alert(localizedText(key));
}

} // namespace

std::shared_ptr<ResetPasswordViewController> ResetPasswordViewController::create() {
    return platform::make<ResetPasswordViewController>();
}

ResetPasswordViewController::ResetPasswordViewController(platform::CreateKey key)
    : KZQBaseViewController(key) {}

void ResetPasswordViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    setTitle(localizedText("findPassword_list_item1_title"));

    m_tableView = TableView::create(view()->bounds(), platform::TableViewStyle::grouped);
    m_tableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_tableView->registerCellFactory(kPhoneIdentifier,
                                     [](const std::string& id) { return LoginPhoneCodeCell::create(id); });
    m_tableView->registerCellFactory(kCodeIdentifier,
                                     [](const std::string& id) { return LoginUserCodeCell::create(id); });
    m_tableView->registerCellFactory(kPasswordIdentifier,
                                     [](const std::string& id) { return LoginPasswordCell::create(id); });

    // This one handle is given to each field, the data source and the table delegate.
    auto delegate = platform::weakFrom<ResetPasswordViewController>(this);
    // Dequeues at section 0 and styles the parts every LoginFormCell shares. Only the password
    // cell is switched to secure entry afterwards. The lambda captures delegate by reference,
    // which is fine because it is used only within this method.
    auto take = [this, &delegate](const char* identifier, int row, const char* icon, const char* placeholder,
                                  platform::KeyboardType keyboard) {
        auto cell = std::static_pointer_cast<LoginFormCell>(
            m_tableView->dequeueReusableCellWithIdentifier_forIndexPath(identifier,
                                                                        IndexPath::forRow(row, 0)));
        cell->iconView()->setImage(platform::Image::named(icon));
        cell->infoTextFiled()->setPlaceholder(localizedText(placeholder));
        cell->infoTextFiled()->setKeyboardType(keyboard);
        cell->infoTextFiled()->setDelegate(delegate);
        return cell;
    };
    m_phoneCell = std::static_pointer_cast<LoginPhoneCodeCell>(take(
        kPhoneIdentifier, 0, Pictures::kMiniPhoneMark, "user_tips_phone", platform::KeyboardType::numberPad));
    m_codeCell = std::static_pointer_cast<LoginUserCodeCell>(
        take(kCodeIdentifier, 1, Pictures::kPhoneCodeMark, "user_tips_setCode",
             platform::KeyboardType::numberPad));
    m_passwordCell = std::static_pointer_cast<LoginPasswordCell>(
        take(kPasswordIdentifier, 2, Pictures::kPasswordMark, "user_tips_resetPassword",
             platform::KeyboardType::numbersAndPunctuation));
    m_passwordCell->infoTextFiled()->setSecureTextEntry(true);
    m_phoneCell->timerButton()->addTarget(
        platform::weakCall(this, &ResetPasswordViewController::timerButtonAction),
        platform::ControlEventTouchUpInside);

    // 80 matches the footer height the table reports; the button sits 40 points into it.
    m_footer = platform::View::create({0, 0, view()->bounds().width, 80});
    m_confirmButton = UIButtonCommon::buttonFillGroundWithTitle(
        localizedText("alert_sure"), kButtonTop,
        platform::weakCall(this, &ResetPasswordViewController::whenResetPasswordAction));
    // Starts disabled; updateConfirmButton enables it once all three fields hold text.
    m_confirmButton->setEnabled(false);
    m_footer->addSubview(m_confirmButton);

    m_tableView->setDataSource(delegate);
    m_tableView->setDelegate(delegate);
    view()->addSubview(m_tableView);
}

void ResetPasswordViewController::viewDidDisappear(bool animated) {
    KZQBaseViewController::viewDidDisappear(animated);
    m_phoneCell->timerButton()->stop();
}

std::shared_ptr<platform::TableViewCell>
ResetPasswordViewController::tableView_cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    // Row 2 and anything past it get the password cell.
    switch (path.row) {
    case 0:
        return m_phoneCell;
    case 1:
        return m_codeCell;
    default:
        return m_passwordCell;
    }
}

std::shared_ptr<platform::View> ResetPasswordViewController::tableView_viewForFooterInSection(TableView&,
                                                                                              int) {
    return m_footer;
}

void ResetPasswordViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    KZQRule::resignFirstResponder();
}

bool ResetPasswordViewController::textField_shouldChangeCharactersInRange(
    platform::TextField& textField, platform::TextRange range, const std::string& replacementString) {
    // A limit of 0 marks the password field, which has no cap.
    std::size_t limit = 0;
    if (&textField == m_phoneCell->infoTextFiled().get())
        limit = kPhoneLength;
    else if (&textField == m_codeCell->infoTextFiled().get())
        limit = kCodeLength;
    if (limit == 0) return true;
    // Lengths are counted in UTF-16 units, the same units as range. With 10 digits in the phone
    // field, pasting "123" gives 13 units, over 11, so the field keeps the first 11 units.
    const std::string newText = platform::replacingUtf16Range(textField.text(), range, replacementString);
    if (platform::utf16Length(newText) <= limit) return true;
    // Setting the text from code tells nobody: the button follows here.
    textField.setText(platform::substringUtf16(newText, {0, limit}));
    updateConfirmButton();
    // Returning false stops the field from applying the edit again on top of the cut text.
    return false;
}

void ResetPasswordViewController::textFieldDidChange(platform::TextField&) {
    updateConfirmButton();
}

void ResetPasswordViewController::updateConfirmButton() {
    // For example, phone and code filled but an empty password still leaves the button disabled.
    m_confirmButton->setEnabled(!m_phoneCell->infoTextFiled()->text().empty() &&
                                !m_codeCell->infoTextFiled()->text().empty() &&
                                !m_passwordCell->infoTextFiled()->text().empty());
}

// The untrimmed text is checked, but the trimmed number is stored. Each accepted tap replaces the
// stored bean; a failed check leaves the previous bean in place.
void ResetPasswordViewController::timerButtonAction() {
    KZQRule::resignFirstResponder();
    const std::string phone = m_phoneCell->infoTextFiled()->text();
    if (phone.empty()) return alertKey("user_tips_phone");
    if (!KZQRule::isPhone(phone)) return alertKey("user_tips_realPhone");
    ReqMobileCode request;
    request.mobile = NSStringCommon::trim(phone);
    request.deviceId = KZQRule::deviceId();
    m_codeRequest = request;
}

// Checks run in order: phone empty, phone invalid, code empty, password empty. Only the first
// failure is alerted.
void ResetPasswordViewController::whenResetPasswordAction() {
    KZQRule::resignFirstResponder();
    const std::string phone = m_phoneCell->infoTextFiled()->text();
    if (phone.empty()) return alertKey("user_tips_phone");
    if (!KZQRule::isPhone(phone)) return alertKey("user_tips_realPhone");
    if (m_codeCell->infoTextFiled()->text().empty()) return alertKey("user_tips_setCode");
    if (m_passwordCell->infoTextFiled()->text().empty()) return alertKey("user_tips_resetPassword");
}

} // namespace vuvar
