#pragma once
// A label underlined in its text colour along its bottom edge.
#include "platform/ui/Label.h"

namespace vuvar {

class UnderLineLabel : public platform::Label {
  public:
    static std::shared_ptr<UnderLineLabel> create(const platform::Rect& frame = {});
    using Label::Label;

    void draw(platform::Canvas& canvas, const platform::Rect& rect) override;
};

} // namespace vuvar
