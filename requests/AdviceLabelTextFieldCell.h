#pragma once
// A title-and-value row that stands 10 points in from both sides of the screen, on the grey
// background of the complaint detail.
#include "uikit/LabelTextFieldCell.h"

#include <memory>
#include <string>

namespace vuvar {

class AdviceLabelTextFieldCell : public LabelTextFieldCell {
  public:
    static constexpr double kInset = 10;

    static std::shared_ptr<AdviceLabelTextFieldCell> create();
    explicit AdviceLabelTextFieldCell(platform::CreateKey);

    // Whatever frame it is given, the row starts at x = 10 and is 20 narrower.
    void setFrame(const platform::Rect& frame) override;
};

} // namespace vuvar
