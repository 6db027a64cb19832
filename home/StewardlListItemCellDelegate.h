#pragma once
// Told of a tap on a function row's tick: the tick button and whether it was ticked before the tap.
#include "platform/ui/Button.h"

namespace vuvar {

class StewardlListItemCellDelegate {
  public:
    virtual ~StewardlListItemCellDelegate() = default;
    virtual void onSelectChange(platform::Button& button, bool isSelect) = 0;
};

} // namespace vuvar
