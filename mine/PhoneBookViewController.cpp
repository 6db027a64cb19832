/*
 * Lists each contact number from the address book as one row and hands the chosen name and number
 * to the owner's block. viewDidLoad builds the list, opens the book and asks for access. Once
 * access is granted, readAddressBook runs acceptedEntries on a background queue. showEntries then
 * installs the finished lists on the main queue. The table callbacks read m_entries by row, and a
 * selection pops the screen.
 */
#include "mine/PhoneBookViewController.h"

#include "core/KZQRule.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"
#include "uikit/ZIZAlertView.h"

namespace vuvar {

using platform::IndexPath;
using platform::TableView;

namespace {

constexpr const char* kCellIdentifier = "PhoneBookCell";

// The number a person's phone entry offers, if any.
std::optional<std::string> offeredNumber(const std::string& number) {
    if (number.find('-') == std::string::npos) return number;
    const auto parts = platform::split(number, "-");
    if (parts.size() != 3) return std::nullopt;
    return parts[0] + parts[1] + parts[2];
}

} // namespace

PhoneBookViewController::Entries
PhoneBookViewController::acceptedEntries(const std::vector<platform::AddressBookPerson>& people) {
    Entries entries;
    for (const auto& person : people) {
        for (const auto& number : person.phones) {
            const auto offered = offeredNumber(number);
            // Name and phone are pushed together only for kept numbers, so both vectors stay the
            // same length and a row index points to the same entry in each.
            if (!offered || !KZQRule::isPhone(offered)) continue;
            // A person with several accepted numbers gets one entry per number, each repeating the
            // name.
            entries.names.push_back(person.lastName + person.firstName);
            entries.phones.push_back(*offered);
        }
    }
    return entries;
}

std::shared_ptr<PhoneBookViewController> PhoneBookViewController::create() {
    return platform::make<PhoneBookViewController>();
}

PhoneBookViewController::PhoneBookViewController(platform::CreateKey key) : KZQBaseViewController(key) {}

void PhoneBookViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    setTitle(kTitle);

    m_tableView = TableView::create(view()->bounds(), platform::TableViewStyle::grouped);
    m_tableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_tableView->setBackgroundColor(platform::Color::clear());
    m_tableView->registerCellFactory(kCellIdentifier, [](const std::string& id) {
        return platform::TableViewCell::create(platform::TableViewCellStyle::subtitle, id);
    });
    m_tableView->setDataSource(platform::weakFrom<PhoneBookViewController>(this));
    m_tableView->setDelegate(platform::weakFrom<PhoneBookViewController>(this));
    view()->addSubview(m_tableView);

    auto book = platform::AddressBook::shared().open();
    if (!book) {
        // Returns with no access request, so the list stays empty and didLoadEntries stays false.
        ZIZAlertView::showAlertCautionTitle(std::nullopt, std::string(kNoAccessTips));
        return;
    }
    // The answer may come on any thread; the screen is only ever touched on the main one.
    book->requestAccess([weak = platform::weakFrom<PhoneBookViewController>(this), book](bool granted) {
        if (!granted) return;
        platform::DispatchQueue::main().async([weak, book] {
            // If the screen has closed by now, the read is skipped.
            if (auto screen = weak.lock()) screen->readAddressBook(book);
        });
    });
}

void PhoneBookViewController::readAddressBook(std::shared_ptr<platform::AddressBook::Handle> book) {
    std::weak_ptr<PhoneBookViewController> weak = platform::weakFrom<PhoneBookViewController>(this);
    // Reading builds both lists off the main thread; they are handed over finished.
    platform::DispatchQueue::global().async([weak, book = std::move(book)] {
        auto entries = acceptedEntries(book->allPeople());
        platform::DispatchQueue::main().async([weak, entries = std::move(entries)]() mutable {
            if (auto screen = weak.lock()) screen->showEntries(std::move(entries));
        });
    });
}

void PhoneBookViewController::showEntries(Entries entries) {
    // Both lists are replaced in one assignment before the reload, so the data source never counts
    // names against a stale phone list.
    m_entries = std::move(entries);
    m_didLoadEntries = true;
    m_tableView->reloadData();
}

int PhoneBookViewController::tableView_numberOfRowsInSection(TableView&, int) {
    return static_cast<int>(m_entries.names.size());
}

std::shared_ptr<platform::TableViewCell>
PhoneBookViewController::tableView_cellForRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    auto cell = tableView.dequeueReusableCellWithIdentifier_forIndexPath(kCellIdentifier, path);
    const auto row = static_cast<std::size_t>(path.row);
    // A row outside the lists comes back as an unfilled reused cell rather than indexing past the
    // end.
    if (row >= m_entries.names.size()) return cell;
    cell->textLabel()->setText(m_entries.names[row]);
    cell->textLabel()->setTextColor(UIColorCommon::colorForTextPrincipalColor());
    cell->textLabel()->setFont(UIFontCommon::fontForTextTitleFont());
    cell->detailTextLabel()->setText(m_entries.phones[row]);
    cell->detailTextLabel()->setTextColor(UIColorCommon::colorForTextDuplicateColor());
    cell->detailTextLabel()->setFont(UIFontCommon::fontForTextContentFont());
    return cell;
}

void PhoneBookViewController::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    const auto row = static_cast<std::size_t>(path.row);
    // Without a block, nothing is handed over, but the screen still leaves.
    if (row < m_entries.names.size() && m_phoneBookBlock)
        m_phoneBookBlock(m_entries.names[row], m_entries.phones[row]);
    // Leaves even when the row was out of range.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    tableView.deselectRowAtIndexPath(path, true);
}

} // namespace vuvar
