#pragma once
// A wheel picker: columns (components) of titled rows, one row selected per column and shown in
// the middle band, the neighbours above and below it. A tap on a row selects it (and tells the
// delegate); selectRow selects one from code without telling anyone. Row titles come from the
// delegate, the counts from the data source; both are held weakly.
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class PickerView;

class PickerViewDataSource {
  public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView&) = 0;
    virtual int pickerView_numberOfRowsInComponent(PickerView&, int component) = 0;
};

class PickerViewDelegate {
  public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string pickerView_titleForRow(PickerView&, int /*row*/, int /*component*/) { return {}; }
    virtual void pickerView_didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
  public:
    static constexpr double kRowHeight = 36;

    static std::shared_ptr<PickerView> create(const Rect& frame = {});
    explicit PickerView(CreateKey, const Rect& frame = {});

    void setDataSource(std::weak_ptr<PickerViewDataSource> s);
    void setDelegate(std::weak_ptr<PickerViewDelegate> d);
    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    // Re-reads the counts and titles; selections beyond the new counts move to the last row.
    void reloadAllComponents();
    // The selected row, or -1 when the column has no rows (or does not exist).
    int selectedRowInComponent(int component) const;
    // Clamped to the column's rows; the animation is not observable here.
    void selectRow(int row, int component, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch>&) override {}
    void touchesEnded(const std::vector<Touch>& touches) override;

  private:
    void rebuild();

    std::weak_ptr<PickerViewDataSource> m_dataSource;
    std::weak_ptr<PickerViewDelegate> m_delegate;
    std::vector<int> m_selected;
    std::vector<int> m_rows;
    // One label per row per column, positioned around the selected row.
    std::vector<std::vector<std::shared_ptr<Label>>> m_labels;
};

} // namespace platform
