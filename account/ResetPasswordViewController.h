#pragma once
// The password reset form: phone number (with the get-code button), verification code and new
// password, and "确定", enabled exactly while all three fields hold text. The form checks its
// input and builds the code request's bean; the server has no method to send a code or to reset a
// password yet, so it sends nothing and the code button's countdown never starts. Every input
// error is a system alert; the form keeps its input. Nothing in the app opens this screen yet.
//
// The button's state follows every change of a field's text: typing, deleting, the clear button
// and input-method text alike. Main thread only.
#include "account/LoginPasswordCell.h"
#include "account/LoginPhoneCodeCell.h"
#include "account/LoginUserCodeCell.h"
#include "account/ReqMobileCode.h"
#include "core/KZQBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class ResetPasswordViewController : public KZQBaseViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::TextFieldDelegate {
  public:
    static constexpr std::size_t kPhoneLength = 11;
    static constexpr std::size_t kCodeLength = 6;
    static constexpr double kRowHeight = 50;

    static std::shared_ptr<ResetPasswordViewController> create();
    ResetPasswordViewController(platform::CreateKey);

    void viewDidLoad() override;
    // The code button's countdown ends with the form.
    void viewDidDisappear(bool animated) override;

    // The code button: checks the phone number and builds the code request's bean.
    void timerButtonAction();
    // "确定": checks the input in order, alerting on the first failure.
    void whenResetPasswordAction();
    // The bean the last accepted code action built (it is not sent).
    const std::optional<ReqMobileCode>& codeRequest() const { return m_codeRequest; }

    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<LoginPhoneCodeCell>& phoneCell() const { return m_phoneCell; }
    const std::shared_ptr<LoginUserCodeCell>& codeCell() const { return m_codeCell; }
    const std::shared_ptr<LoginPasswordCell>& passwordCell() const { return m_passwordCell; }
    const std::shared_ptr<platform::Button>& confirmButton() const { return m_confirmButton; }

    // ---- the form's table ----
    int tableView_numberOfRowsInSection(platform::TableView&, int) override { return 3; }
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 16; }
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 80; }
    std::shared_ptr<platform::View> tableView_viewForFooterInSection(platform::TableView&, int) override;
    // Dragging the form ends editing.
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

    // ---- the fields ----
    // Cuts the phone number to 11 and the code to 6 characters.
    bool textField_shouldChangeCharactersInRange(platform::TextField& textField, platform::TextRange range,
                                                 const std::string& replacementString) override;
    // Every change of a field's text sets the button's state.
    void textFieldDidChange(platform::TextField& textField) override;

  private:
    void updateConfirmButton();

    std::shared_ptr<platform::TableView> m_tableView;
    std::shared_ptr<LoginPhoneCodeCell> m_phoneCell;
    std::shared_ptr<LoginUserCodeCell> m_codeCell;
    std::shared_ptr<LoginPasswordCell> m_passwordCell;
    std::shared_ptr<platform::View> m_footer;
    std::shared_ptr<platform::Button> m_confirmButton;
    std::optional<ReqMobileCode> m_codeRequest;
};

} // namespace vuvar
