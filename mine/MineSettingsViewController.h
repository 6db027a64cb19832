#pragma once
// The settings screen, opened from my page: the about screen, the service hotline and signing out.
//
// Signing out asks the server first ("property.login.doLogout"); only its success signs the
// steward out: the stored access token and password are removed (the staff number stays for the
// login screen), the analytics profile is signed off, the held token and the rest of the steward's
// run-time state are dropped (resetSignedInSession), the push tags and alias are cleared, and a
// new login screen without automatic sign-in replaces the tab bar at once. On a failure the toast
// says so and nothing changes.
//
// When the data folder is full or read-only, the keychain takes the removed secrets off the disk
// by other means (see Keychain::set) and the steward is told over the login screen: that the saved
// sign-in is gone, or, when nothing in the folder can be written, that the password is still saved
// and the next launch may sign in with it. Main thread only.
#include "core/KZQPlainViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class MineSettingsViewController : public KZQPlainViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
  public:
    static constexpr const char* kTitle = "设置";
    static constexpr const char* kAboutTitle = "关于vuvar";
    static constexpr const char* kHotlineTitle = "APP服务热线";
    static constexpr const char* kLogoutTitle = "退出登录";
    static constexpr double kRowHeight = 49;
    static constexpr const char* kStorageClearedText = "本机存储已满或无法写入，已清除本机保存的登录信息";
    static constexpr const char* kStorageKeptText =
        "本机存储已满或无法写入，本机保存的登录密码未能清除，下次打开时可能自动登录";

    static std::shared_ptr<MineSettingsViewController> create();
    MineSettingsViewController(platform::CreateKey);

    void viewDidLoad() override;

    // The service hotline as shown ("area code-number"; a setting) and as dialled (no dash).
    static std::string hotline();
    static std::string hotlineDialled();

    // "退出登录": the server is asked; its success signs out (didLogout).
    void onLogoutClick();
    void didLogout();
    // The push service's answer to clearing the tags: nothing to do here.
    void tagsAliasCallback(int, const std::set<std::string>&, const std::string&) override {}

    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<platform::Button>& logoutButton() const { return m_logoutButton; }

    int tableView_numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 10; }
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 80; }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::View> tableView_viewForFooterInSection(platform::TableView&, int) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

  private:
    std::shared_ptr<platform::TableView> m_tableView;
    std::vector<std::shared_ptr<platform::TableViewCell>> m_rows;
    std::shared_ptr<platform::View> m_footer;
    std::shared_ptr<platform::Button> m_logoutButton;
};

} // namespace vuvar
