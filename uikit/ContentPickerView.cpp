/*
 * A sheet that owns a one-column picker, serves as that picker's data source and delegate over the
 * stored texts, and on reportChoice passes the selected row's text and index to a weakly held
 * delegate. It has to be built through initWithArray, because the picker can only be handed the
 * sheet once the shared object exists.
 */
#include "uikit/ContentPickerView.h"

namespace vuvar {

std::shared_ptr<ContentPickerView> ContentPickerView::initWithArray(std::vector<std::string> array) {
    auto view = platform::make<ContentPickerView>(std::move(array));
    // The sheet is its own list's source, which needs the finished shared object.
    view->m_pickView->setDataSource(std::static_pointer_cast<platform::PickerViewDataSource>(view));
    view->m_pickView->setDelegate(std::static_pointer_cast<platform::PickerViewDelegate>(view));
    return view;
}

ContentPickerView::ContentPickerView(platform::CreateKey key, std::vector<std::string> array)
    : PickerSheetView(key), m_array(std::move(array)) {
    m_pickView = platform::PickerView::create(pickerFrame());
    m_pickView->setBackgroundColor(platform::Color::white());
    containView()->addSubview(m_pickView);
}

void ContentPickerView::setSelectedIndex(int index) {
    m_pickView->selectRow(index, 0, true);
}

int ContentPickerView::pickerView_numberOfRowsInComponent(platform::PickerView&, int) {
    return int(m_array.size());
}

std::string ContentPickerView::pickerView_titleForRow(platform::PickerView&, int row, int) {
    // A row outside the list gets an empty title rather than an out-of-bounds read.
    return row >= 0 && row < int(m_array.size()) ? m_array[std::size_t(row)] : std::string();
}

void ContentPickerView::reportChoice() {
    // The delegate is held weakly; once it is gone, the choice is dropped.
    auto delegate = m_delegate.lock();
    if (!delegate) return;
    const int row = m_pickView->selectedRowInComponent(0);
    // A negative row, or one at or past the list's end (as with an empty list), reports nothing.
    if (row >= 0 && row < int(m_array.size())) delegate->onContentSelect(m_array[std::size_t(row)], row);
}

} // namespace vuvar
