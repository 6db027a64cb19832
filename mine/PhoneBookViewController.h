#pragma once
// A contact picker over the phone's address book (手机通讯录): it lists the contacts' valid mobile
// numbers, one row per number, and hands the chosen name and number to its owner, then leaves.
//
// The address book is read on a thread of its own once access is granted; the finished name and
// number lists reach the list on the main thread in one move, so the list never sees them half
// built. An address book that cannot be opened (access denied) shows "请先打开获取通讯录权限";
// refused access leaves the list empty without a word. No contact is ever written to the log.
// Main thread only, but for the reading.
#include "core/KZQBaseViewController.h"
#include "platform/services/AddressBook.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class PhoneBookViewController : public KZQBaseViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
  public:
    using PhoneBookBlock = std::function<void(const std::string& name, const std::string& phone)>;
    static constexpr const char* kTitle = "手机通讯录";
    static constexpr const char* kNoAccessTips = "请先打开获取通讯录权限";
    static constexpr double kRowHeight = 49;

    // The accepted entries of an address book: display names and mobile numbers, same order.
    struct Entries {
        std::vector<std::string> names;
        std::vector<std::string> phones;
    };
    // A person's numbers in order: a number without "-" as it is; one with "-" only when the dashes
    // split it into exactly three groups, which are joined; kept only when it is a mobile number.
    // The name is the last name followed by the first name.
    static Entries acceptedEntries(const std::vector<platform::AddressBookPerson>& people);

    static std::shared_ptr<PhoneBookViewController> create();
    PhoneBookViewController(platform::CreateKey);

    void setPhoneBookBlock(PhoneBookBlock block) { m_phoneBookBlock = std::move(block); }

    // The title and the list, then the address book.
    void viewDidLoad() override;

    const std::vector<std::string>& nameArr() const { return m_entries.names; }
    const std::vector<std::string>& phoneArr() const { return m_entries.phones; }
    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }
    // True once the read entries are in the list.
    bool didLoadEntries() const { return m_didLoadEntries; }

    int tableView_numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 0.01; }
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.01; }
    // Hands the entry to the owner, then leaves.
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

  private:
    void readAddressBook(std::shared_ptr<platform::AddressBook::Handle> book);
    void showEntries(Entries entries);

    PhoneBookBlock m_phoneBookBlock;
    Entries m_entries;
    bool m_didLoadEntries = false;
    std::shared_ptr<platform::TableView> m_tableView;
};

} // namespace vuvar
