/*
 * Builds one column of labels per component from the data source and delegate, lays each column
 * out so its selected row sits in the vertical middle band, and turns a tap into a selection.
 * Setting either source or delegate, or reloading, throws every label away and rebuilds them;
 * m_selected is only resized there, so selections of surviving columns carry over, clamped to the
 * new counts. Layout and tap handling both read m_rows, m_selected and m_labels, which rebuild
 * keeps the same length.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<PickerView> PickerView::create(const Rect& frame) {
    return platform::make<PickerView>(frame);
}

PickerView::PickerView(CreateKey key, const Rect& frame) : View(key, frame) {
    // Rows pushed above or below the bounds by the selection are cut off rather than drawn outside
    // the picker.
    setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> s) {
    m_dataSource = std::move(s);
    rebuild();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> d) {
    m_delegate = std::move(d);
    rebuild();
}

int PickerView::numberOfComponents() const {
    return int(m_rows.size());
}

int PickerView::numberOfRowsInComponent(int component) const {
    // An unknown column answers 0 rows, which lets selectedRowInComponent and selectRow skip
    // indexing m_selected for it.
    return component >= 0 && component < numberOfComponents() ? m_rows[std::size_t(component)] : 0;
}

void PickerView::reloadAllComponents() {
    rebuild();
}

void PickerView::rebuild() {
    for (auto& column : m_labels)
        for (auto& label : column)
            label->removeFromSuperview();
    m_labels.clear();
    m_rows.clear();
    auto source = m_dataSource.lock();
    auto delegate = m_delegate.lock();
    // No data source means no columns; a negative count is treated as 0.
    const int components = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
    m_selected.resize(std::size_t(components), 0);
    for (int c = 0; c < components; ++c) {
        const int rows = std::max(0, source->pickerView_numberOfRowsInComponent(*this, c));
        m_rows.push_back(rows);
        auto& selected = m_selected[std::size_t(c)];
        // A selection past the new end moves to the last row, e.g. selected 7 with 5 rows becomes
        // 4; an empty column stores 0.
        selected = rows == 0 ? 0 : std::clamp(selected, 0, rows - 1);
        std::vector<std::shared_ptr<Label>> column;
        for (int r = 0; r < rows; ++r) {
            auto label = Label::create();
            label->setTextAlignment(TextAlignment::center);
            label->setUserInteractionEnabled(false);
            // Without a delegate every title is an empty string.
            label->setText(delegate ? delegate->pickerView_titleForRow(*this, r, c) : std::string());
            addSubview(label);
            column.push_back(std::move(label));
        }
        m_labels.push_back(std::move(column));
    }
    setNeedsLayout();
}

int PickerView::selectedRowInComponent(int component) const {
    if (numberOfRowsInComponent(component) == 0) return -1;
    return m_selected[std::size_t(component)];
}

void PickerView::selectRow(int row, int component, bool /*animated*/) {
    const int rows = numberOfRowsInComponent(component);
    if (rows == 0) return;
    m_selected[std::size_t(component)] = std::clamp(row, 0, rows - 1);
    setNeedsLayout();
    layoutIfNeeded();
}

void PickerView::layoutSubviews() {
    const Rect b = bounds();
    // With no columns the full width is used, so there is no division by zero.
    const double width = m_labels.empty() ? b.width : b.width / double(m_labels.size());
    const double middle = b.height / 2 - kRowHeight / 2;
    for (std::size_t c = 0; c < m_labels.size(); ++c) {
        const int selected = m_selected[c];
        for (std::size_t r = 0; r < m_labels[c].size(); ++r) {
            auto& label = m_labels[c][r];
            label->setFrame(
                {double(c) * width, middle + (double(r) - selected) * kRowHeight, width, kRowHeight});
            // Rows far from the middle fade, as on a wheel.
            label->setAlpha(int(r) == selected ? 1.0 : 0.5);
        }
    }
}

void PickerView::touchesEnded(const std::vector<Touch>& touches) {
    if (touches.empty() || m_labels.empty()) return;
    const Point p = touches.front().locationInView(this);
    const double width = bounds().width / double(m_labels.size());
    const int c = std::clamp(int(p.x / width), 0, int(m_labels.size()) - 1);
    const int rows = numberOfRowsInComponent(c);
    if (rows == 0) return;
    const double middle = bounds().height / 2 - kRowHeight / 2;
    // The tap's distance from the middle band, in whole rows, offsets the selection: with middle
    // 90 and a tap at y 60, floor(-30 / 36) = -1 picks the row above the selected one.
    const int row = m_selected[std::size_t(c)] + int(std::floor((p.y - middle) / kRowHeight));
    if (row < 0 || row >= rows) return;
    // The selection changes before the delegate hears of it, so the delegate already reads the new
    // row.
    selectRow(row, c, true);
    if (auto delegate = m_delegate.lock()) delegate->pickerView_didSelectRow(*this, row, c);
}

} // namespace platform
