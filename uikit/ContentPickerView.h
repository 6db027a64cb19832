#pragma once
// A sheet with a one-column list of texts to choose one from; "完成" reports the selected text.
#include "platform/ui/PickerView.h"
#include "uikit/ContentPickerViewDelegate.h"
#include "uikit/PickerSheetView.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class ContentPickerView : public PickerSheetView,
                          public platform::PickerViewDataSource,
                          public platform::PickerViewDelegate {
  public:
    // The sheet over the whole screen, the texts in order, the first one selected.
    static std::shared_ptr<ContentPickerView> initWithArray(std::vector<std::string> array);
    ContentPickerView(platform::CreateKey, std::vector<std::string> array);

    // Selects that row of the column.
    void setSelectedIndex(int index);

    const std::vector<std::string>& array() const { return m_array; }
    std::shared_ptr<ContentPickerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ContentPickerViewDelegate> d) { m_delegate = std::move(d); }
    const std::shared_ptr<platform::PickerView>& pickView() const { return m_pickView; }

    int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }
    int pickerView_numberOfRowsInComponent(platform::PickerView&, int component) override;
    std::string pickerView_titleForRow(platform::PickerView&, int row, int component) override;

  protected:
    void reportChoice() override;

  private:
    std::vector<std::string> m_array;
    std::weak_ptr<ContentPickerViewDelegate> m_delegate;
    std::shared_ptr<platform::PickerView> m_pickView;
};

} // namespace vuvar
