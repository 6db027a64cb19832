#pragma once
// The sign-in screen: a decorative header, the staff-number and password rows and the login
// button, which is enabled exactly while both fields hold text. Pressing it hands the credentials to
// the base screen's sign-in road. Started by the splash with autoLogin, it fills in the stored
// credentials and signs in by itself. A hidden button, tapped five times in alternating bottom
// corners, opens the server switch.
#include "account/LoginUserCodeCell.h"
#include "core/KZQBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <memory>

namespace vuvar {

class LoginViewController : public KZQBaseViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public platform::TextFieldDelegate {
  public:
    static constexpr int kSwitcherTaps = 5;
    static constexpr double kSwitcherSide = 50;

    static std::shared_ptr<LoginViewController> create();
    LoginViewController(platform::CreateKey);

    bool autoLogin() const { return m_autoLogin; }
    // Set before the screen is shown.
    void setAutoLogin(bool autoLogin) { m_autoLogin = autoLogin; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::string className() const override { return "LoginViewController"; }

    // The login button's action: the trimmed credentials go to the sign-in road.
    void onLoginClick();
    // Fills the form from the stored credentials; with autoLogin and both stored, signs in on the
    // next turn of the main queue.
    void autoLoginForUser();
    void loadTableView();
    void loadserverSwitcherEntrance();
    // The hidden entrance's action.
    void onSwitcherClick();

    // The taps still needed to open the server switch; shared by every login screen of the run.
    static int switcherCount();
    // Back to the launch state (tests).
    static void resetSwitcherCount();

    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::shared_ptr<platform::TableViewCell>& decorationCell() const { return m_decorationCell; }
    const std::shared_ptr<LoginUserCodeCell>& userCell() const { return m_userCell; }
    const std::shared_ptr<LoginUserCodeCell>& passwordCell() const { return m_passwordCell; }
    const std::shared_ptr<platform::TableViewCell>& buttonCell() const { return m_buttonCell; }
    const std::shared_ptr<platform::Button>& sendButton() const { return m_sendButton; }
    const std::shared_ptr<platform::Button>& switcherButton() const { return m_switcherButton; }

    // ---- the form's table ----
    int numberOfSectionsInTableView(platform::TableView&) override;
    int tableView_numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForHeaderInSection(platform::TableView&, int section) override;
    double tableView_heightForFooterInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&,
                                                                     int section) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    // Every change of a field's text (typing, deleting, the clear button, input-method text)
    // sets the login button's state.
    void textFieldDidChange(platform::TextField& textField) override;

  private:
    std::shared_ptr<LoginViewController> self();
    void placeSwitcherButton(bool right);

    bool m_autoLogin = false;
    std::shared_ptr<platform::TableView> m_dataTableView;
    std::shared_ptr<platform::TableViewCell> m_decorationCell;
    std::shared_ptr<LoginUserCodeCell> m_userCell;
    std::shared_ptr<LoginUserCodeCell> m_passwordCell;
    std::shared_ptr<platform::TableViewCell> m_buttonCell;
    std::shared_ptr<platform::Button> m_sendButton;
    std::shared_ptr<platform::Button> m_switcherButton;
};

} // namespace vuvar
