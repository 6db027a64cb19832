#pragma once
// What a ContentPickerView reports on "完成": the chosen text and its index. Optional: the default
// listens to nothing.
#include <string>

namespace vuvar {

class ContentPickerViewDelegate {
  public:
    virtual ~ContentPickerViewDelegate() = default;
    virtual void onContentSelect(const std::string& /*content*/, int /*index*/) {}
};

} // namespace vuvar
