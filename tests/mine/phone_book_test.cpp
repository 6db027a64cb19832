// The phone book: which of a contact's numbers are listed and how, the access states of the
// address book, the list filled from a worker thread, and the choice handed to the owner.
#include "core/KZQNavigationController.h"
#include "core/KZQPlainViewController.h"
#include "mine/PhoneBookViewController.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCapture.h"
#include "platform/services/AddressBook.h"
#include "platform/ui/Window.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowTest.h"
#include "tests/support/app/AppWindowTest.h"
#include "uikit/ZIZAlertView.h"

#include <fstream>

using namespace vuvar;
using platform::AddressBook;
using platform::AddressBookPerson;
using platform::AuthorizationStatus;

namespace {

// Fixture for the phone book tests, built on AppWindowTest: open() builds a navigation stack in
// the window and TearDown takes it apart again.
class PhoneBook : public support::AppWindowTest {
  protected:
    // The stack is dropped and the window's root cleared before alerts are reset and the main run
    // loop drained, so anything the leaving screens queued runs before the base fixture tears
    // down.
    void TearDown() override {
        navigation.reset();
        window->setRootViewController(nullptr);
        ZIZAlertView::reset();
        platform::RunLoop::main().runUntilIdle();
        support::AppWindowTest::TearDown();
    }
    // Replaces any earlier contacts.json in the app data folder; the listed cases below expect
    // these contacts to come back from the book.
    static void writeContacts(const std::string& json) {
        std::ofstream(platform::appDataDir() / "contacts.json") << json;
    }
    // The phone book pushed onto a stack of the app's own; it starts reading as its view loads.
    std::shared_ptr<PhoneBookViewController> open() {
        root = KZQPlainViewController::create();
        navigation = KZQNavigationController::create(root);
        window->setRootViewController(navigation);
        auto book = PhoneBookViewController::create();
        navigation->pushViewController(book, false);
        // Laying out the window loads the pushed view, so the read is already under way when the
        // book is returned.
        window->layoutIfNeeded();
        return book;
    }

    // Kept so a test can check that the stack falls back to this screen once the book pops itself.
    std::shared_ptr<KZQPlainViewController> root;
    std::shared_ptr<KZQNavigationController> navigation;
};

} // namespace

// Each case passes one person with one number: a listed value is the number with its dashes
// removed, for example "138-0013-8000" becomes "13800138000", and nullopt means neither names nor
// phones gets an entry.
TEST(PhoneBookNumbers, OnlyMobileNumbersAreListedWithoutTheirDashes) {
    struct Case {
        const char* name;
        std::string number;
        std::optional<std::string> listed;
    };
    const Case cases[] = {
        {"a plain mobile number", "13800138000", "13800138000"},
        {"two dashes in the mobile pattern", "138-0013-8000", "13800138000"},
        {"one dash", "138-00138000", std::nullopt},
        {"three dashes", "138-0013-80-00", std::nullopt},
        {"two dashes next to each other still make three groups", "138--00138000", "13800138000"},
        {"spaces", "138 0013 8000", std::nullopt},
        {"a second digit outside 3 to 8", "12800138000", std::nullopt},
        {"a landline with its area code", "0755-8652-9966", std::nullopt},
        {"one digit short", "1380013800", std::nullopt},
        {"a country code", "+8613800138000", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // First name "明" and last name "王" must come back as "王明".
        const auto entries = PhoneBookViewController::acceptedEntries({{"明", "王", {c.number}}});
        if (c.listed) {
            // ASSERT rather than EXPECT, so an empty list ends the case before phones[0] and
            // names[0] are read.
            ASSERT_EQ(entries.phones.size(), 1u);
            EXPECT_EQ(entries.phones[0], *c.listed);
            EXPECT_EQ(entries.names[0], "王明");
        } else {
            EXPECT_TRUE(entries.phones.empty());
            EXPECT_TRUE(entries.names.empty());
        }
    }
}

TEST(PhoneBookNumbers, NamesAreLastThenFirstAndEachNumberIsAnEntry) {
    const std::vector<AddressBookPerson> people = {
        {"小红", "李", {"13900139000", "0755-1234567", "137-1234-5678"}},
        {"", "赵", {"15000150000"}},   // no first name: the last name alone
        {"阿强", "", {"18600186000"}}, // no last name: the first name alone
        {"空", "号", {}},
    };
    // 李小红's landline is dropped while her two mobiles each make an entry under her name, and 号空
    // has no numbers at all, so four entries remain.
    const auto entries = PhoneBookViewController::acceptedEntries(people);
    EXPECT_EQ(entries.names, (std::vector<std::string>{"李小红", "李小红", "赵", "阿强"}));
    EXPECT_EQ(entries.phones,
              (std::vector<std::string>{"13900139000", "13712345678", "15000150000", "18600186000"}));
}

TEST_F(PhoneBook, TheAccessStatesOfTheAddressBook) {
    writeContacts(R"([{"firstName": "明", "lastName": "王", "phones": ["138-0013-8000"]}])");
    struct Case {
        const char* name;
        AuthorizationStatus status;
        bool answer;  // when asked
        bool caution; // "请先打开获取通讯录权限"
        bool listed;
    };
    // The caution tip appears only in the denied case; the refused case lists nothing and shows no
    // tip.
    const Case cases[] = {
        {"granted before", AuthorizationStatus::authorized, true, false, true},
        {"not determined, the steward grants", AuthorizationStatus::notDetermined, true, false, true},
        {"not determined, the steward refuses", AuthorizationStatus::notDetermined, false, false, false},
        {"denied before", AuthorizationStatus::denied, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The alert view and the shared address book outlive each open(), so both are reset before
        // the case's status and answer are set.
        ZIZAlertView::reset();
        AddressBook::shared().reset();
        AddressBook::shared().setAuthorizationStatus(c.status);
        AddressBook::shared().setAnswerWhenAsked(c.answer);
        auto book = open();
        EXPECT_EQ(book->title(), "手机通讯录");
        if (c.listed) {
            ASSERT_TRUE(support::waitUntil([&] { return book->didLoadEntries(); }, "the contacts read"));
            EXPECT_EQ(book->nameArr(), std::vector<std::string>{"王明"});
            EXPECT_EQ(book->phoneArr(), std::vector<std::string>{"13800138000"});
            EXPECT_TRUE(window->findViewWithText("王明"));
            EXPECT_TRUE(window->findViewWithText("13800138000"));
        } else {
            // Whatever the address book answers has been handled.
            ASSERT_TRUE(platform::DispatchQueue::waitForBackgroundWork(support::kWaitLimit));
            platform::RunLoop::main().runUntilIdle();
            EXPECT_FALSE(book->didLoadEntries());
            EXPECT_EQ(book->tableView()->numberOfRowsInSection(0), 0);
        }
        EXPECT_EQ(window->findViewWithText(PhoneBookViewController::kNoAccessTips) != nullptr, c.caution);
        // Only the denied case skips asking; even an already authorized status leads to exactly
        // one access request.
        EXPECT_EQ(AddressBook::shared().accessRequests(), c.caution ? 0 : 1);
    }
}

TEST_F(PhoneBook, TheChosenEntryGoesToTheOwnerAndTheContactsNeverToTheLog) {
    // Created first so that it captures every log line written during the test.
    platform::LogCapture log;
    writeContacts(R"([{"firstName": "明", "lastName": "王", "phones": ["13800138000"]},
                      {"firstName": "红", "lastName": "李", "phones": ["139-0013-9000"]}])");
    AddressBook::shared().setAuthorizationStatus(AuthorizationStatus::authorized);
    auto book = open();
    std::vector<std::pair<std::string, std::string>> chosen;
    book->setPhoneBookBlock(
        [&](const std::string& name, const std::string& phone) { chosen.emplace_back(name, phone); });
    ASSERT_TRUE(support::waitUntil([&] { return book->didLoadEntries(); }, "the contacts read"));
    // Once the test drops its own reference, only the navigation stack holds the book, and the
    // weak pointer then shows whether the book is freed after it pops.
    std::weak_ptr<PhoneBookViewController> weak = book;
    book.reset();

    ASSERT_TRUE(window->tapViewWithText("李红"));
    // Advancing the run loop by the transition's duration finishes the pop before the top of the
    // stack is checked.
    platform::RunLoop::main().advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(chosen, (std::vector<std::pair<std::string, std::string>>{{"李红", "13900139000"}}));
    EXPECT_EQ(navigation->topViewController(), root) << "the phone book leaves";
    EXPECT_TRUE(support::waitUntil([&] { return weak.expired(); }, "the phone book gone"));
    // Both the names and the stripped numbers of both contacts are searched for in the captured
    // log.
    for (const char* text : {"王明", "李红", "13800138000", "13900139000"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(log.containsText(text));
    }
}

TEST_F(PhoneBook, AContactsFileThatIsNoListGivesAnEmptyBook) {
    // The three inputs are text that is not JSON, an object, and a list with no usable person;
    // each must still finish loading, with no names.
    for (const char* text : {"not json", R"({"firstName": "明"})", "[1, \"x\", {\"phones\": 5}]"}) {
        SCOPED_TRACE(text);
        writeContacts(text);
        AddressBook::shared().setAuthorizationStatus(AuthorizationStatus::authorized);
        auto book = open();
        ASSERT_TRUE(support::waitUntil([&] { return book->didLoadEntries(); }, "the contacts read"));
        EXPECT_TRUE(book->nameArr().empty());
    }
}
