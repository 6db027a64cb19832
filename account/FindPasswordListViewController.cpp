/*
 * Lists the password recovery choices in a grouped table. viewDidLoad builds the navigation bar,
 * creates the table, registers the cell factory and sets this controller as the table's data
 * source and delegate. Each row is filled from kRows by its index. Selection only acts on row 0,
 * which pushes the reset form onto the navigation stack.
 */
#include "account/FindPasswordListViewController.h"

#include "account/ResetPasswordViewController.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/NavigationController.h"
#include "uikit/KzqUI.h"
#include "uikit/LocalizedText.h"
#include "uikit/PictureNames.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

using platform::IndexPath;
using platform::TableView;

namespace {

// One row's picture name and the two localization keys for its texts.
struct RowText {
    const char* icon;
    const char* title;
    const char* content;
};

// The index in this table is the row index: row 0 is phone and row 1 is mail. The header reports a
// fixed count of 2 rows, so any row past the end of this table comes back unfilled.
constexpr RowText kRows[] = {
    {Pictures::kBigPhoneMark, "findPassword_list_item1_title", "findPassword_list_item1_content"},
    {Pictures::kMailMark, "findPassword_list_item2_title", "findPassword_list_item2_content"},
};

} // namespace

std::shared_ptr<FindPasswordListViewController> FindPasswordListViewController::create() {
    return platform::make<FindPasswordListViewController>();
}

FindPasswordListViewController::FindPasswordListViewController(platform::CreateKey key)
    : KZQViewController(key) {}

void FindPasswordListViewController::viewDidLoad() {
    KZQViewController::viewDidLoad();
    KzqUI::loadNav(shared_from_this(), localizedText("findPassword_list_title"));
    m_tableView = TableView::create(UIDeviceCommon::mainViewFrame(), platform::TableViewStyle::grouped);
    // The table builds cells for this identifier through the factory, so the static_pointer_cast
    // in cellForRow relies on this registration.
    m_tableView->registerCellFactory(kCellIdentifier,
                                     [](const std::string& id) { return FindPasswordListCell::create(id); });
    m_tableView->setDataSource(platform::weakFrom<FindPasswordListViewController>(this));
    m_tableView->setDelegate(platform::weakFrom<FindPasswordListViewController>(this));
    view()->addSubview(m_tableView);
}

std::shared_ptr<platform::TableViewCell>
FindPasswordListViewController::tableView_cellForRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    // Sound only because the factory registered for kCellIdentifier makes FindPasswordListCell.
    auto cell = std::static_pointer_cast<FindPasswordListCell>(
        tableView.dequeueReusableCellWithIdentifier_forIndexPath(kCellIdentifier, path));
    // Rows outside kRows get the dequeued cell as it is, rather than an index past the end of the
    // array.
    if (path.row < 0 || path.row >= static_cast<int>(std::size(kRows))) return cell;
    const RowText& row = kRows[path.row];
    cell->iconImage()->setImage(platform::Image::named(row.icon));
    cell->titleLabel()->setText(localizedText(row.title));
    cell->contentLabel()->setText(localizedText(row.content));
    return cell;
}

void FindPasswordListViewController::tableView_didSelectRowAtIndexPath(TableView& tableView,
                                                                       const IndexPath& path) {
    // Deselects first, so the highlight clears even on rows that do nothing.
    tableView.deselectRowAtIndexPath(path, true);
    // Only the phone row acts; the mail row stops here.
    if (path.row != 0) return;
    // When the screen is not inside a navigation controller, nothing is pushed.
    if (auto navigation = navigationController())
        navigation->pushViewController(ResetPasswordViewController::create(), true);
}

} // namespace vuvar
