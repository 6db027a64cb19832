/*
 * Builds the feedback screen as a plain table with two fixed sections of one row each. Both cells
 * are made once in loadTableView and held in members, so cellForRow returns them directly with no
 * reuse. The text view starts with the prompt in a lighter colour, and textViewDidBeginEditing
 * clears it on the first edit. The shared keyboard manager is switched on in viewDidAppear and off
 * in viewDidDisappear, so its setting holds only while this screen is shown.
 */
#include "requests/FeedbackViewController.h"

#include "platform/foundation/Lifetime.h"
#include "platform/services/KeyboardManager.h"
#include "platform/ui/NavigationBar.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIColorCommon.h"

namespace vuvar {

std::shared_ptr<FeedbackViewController> FeedbackViewController::create() {
    return platform::make<FeedbackViewController>();
}

FeedbackViewController::FeedbackViewController(platform::CreateKey key) : KZQPlainViewController(key) {}

void FeedbackViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    setNaviBarTitle(kTitle);
    // The navigation bar may be absent, so its title colour is set only when it exists.
    if (plainNavigationBar()) plainNavigationBar()->setTitleColor(platform::Color::black());
    loadTableView();
}

void FeedbackViewController::viewDidAppear(bool animated) {
    KZQPlainViewController::viewDidAppear(animated);
    platform::KeyboardManager::shared().setSwitches(true);
}

void FeedbackViewController::viewDidDisappear(bool animated) {
    KZQPlainViewController::viewDidDisappear(animated);
    platform::KeyboardManager::shared().setSwitches(false);
}

void FeedbackViewController::loadTableView() {
    const auto bounds = view()->bounds();
    // The frame sits below the top bars, and the flexible mask then keeps the table sized with the
    // view.
    m_dataTableView = platform::TableView::create({0, platform::NavigationBar::kTopBarsHeight, bounds.width,
                                                   bounds.height - platform::NavigationBar::kTopBarsHeight});
    m_dataTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorForR(247, 247, 247));
    // The table and the text view hold only weak references to this controller.
    m_dataTableView->setDataSource(platform::weakFrom<FeedbackViewController>(this));
    m_dataTableView->setDelegate(platform::weakFrom<FeedbackViewController>(this));
    view()->addSubview(m_dataTableView);

    m_editTableViewCell =
        platform::TableViewCell::create(platform::TableViewCellStyle::defaultStyle, "editTableViewCell");
    m_editTableViewCell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    m_editTextView = platform::TextView::create();
    m_editTextView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_editTextView->setFont(platform::Font::system(15));
    // The prompt is drawn in the lighter colour. textViewDidBeginEditing tells it apart from typed
    // text by comparing with kPrompt.
    m_editTextView->setTextColor(platform::Color::fromHex(0xAAAAAA));
    m_editTextView->setText(kPrompt);
    m_editTextView->setDelegate(platform::weakFrom<FeedbackViewController>(this));
    // The text view takes the content view's bounds as they are now, and the flexible mask lets it
    // grow with the 160-high row.
    m_editTextView->setFrame(m_editTableViewCell->contentView()->bounds());
    m_editTableViewCell->contentView()->addSubview(m_editTextView);

    m_submitButtonCell =
        platform::TableViewCell::create(platform::TableViewCellStyle::defaultStyle, "submitButtonCell");
    m_submitButtonCell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    m_submitButton = UIButtonCommon::buttonFillGroundWithTitle(
        "提交", 0, platform::weakCall(this, &FeedbackViewController::onSubmitButtonClick));
    m_submitButtonCell->contentView()->addSubview(m_submitButton);
}

void FeedbackViewController::onSubmitButtonClick() {}

void FeedbackViewController::textViewDidBeginEditing(platform::TextView& textView) {
    // Text that differs from the prompt belongs to the user and is left alone, so editing again
    // keeps it.
    if (textView.text() != kPrompt) return;
    textView.setText("");
    textView.setTextColor(platform::Color::fromHex(0x555555));
}

std::shared_ptr<platform::TableViewCell>
FeedbackViewController::tableView_cellForRowAtIndexPath(platform::TableView&,
                                                        const platform::IndexPath& indexPath) {
    // Section 0 gets the edit cell and every other section gets the submit cell.
    return indexPath.section == 0 ? m_editTableViewCell : m_submitButtonCell;
}

double FeedbackViewController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath& indexPath) {
    // The edit row is 160 high and the submit row 40.
    return indexPath.section == 0 ? 160 : 40;
}

double FeedbackViewController::tableView_heightForHeaderInSection(platform::TableView&, int section) {
    // The header is 5 above the text box and 35 between the text box and the button.
    return section == 0 ? 5 : 35;
}

std::shared_ptr<platform::View> FeedbackViewController::tableView_viewForHeaderInSection(platform::TableView&,
                                                                                         int) {
    return platform::View::create();
}

void FeedbackViewController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                               const platform::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}

} // namespace vuvar
