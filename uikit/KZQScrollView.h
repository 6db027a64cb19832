#pragma once
// A scroll area that hands the touches of a tap on to its next responder (the control it stands
// in), so taps select while drags still scroll.
#include "platform/ui/ScrollView.h"

namespace vuvar {

class KZQScrollView : public platform::ScrollView {
  public:
    static std::shared_ptr<KZQScrollView> create(const platform::Rect& frame = {});
    using ScrollView::ScrollView;

    void touchesBegan(const std::vector<platform::Touch>& touches) override;
    void touchesMoved(const std::vector<platform::Touch>& touches) override;
    void touchesEnded(const std::vector<platform::Touch>& touches) override;
};

} // namespace vuvar
