#pragma once
// Told which tile of the function grid was tapped: its tag is the function's index, or the
// number of functions for the closing "more services" tile.
#include "platform/ui/Button.h"

namespace vuvar {

class FrontPageIndexCommandCellDelegate {
  public:
    virtual ~FrontPageIndexCommandCellDelegate() = default;
    virtual void onCommandClick(platform::Button& button) = 0;
};

} // namespace vuvar
