#pragma once
// A separator line in the app's line colour.
#include "platform/ui/View.h"

#include <memory>

namespace vuvar {

class KZQLineView : public platform::View {
  public:
    static std::shared_ptr<KZQLineView> create(const platform::Rect& frame = {});
    explicit KZQLineView(platform::CreateKey, const platform::Rect& frame = {});
};

} // namespace vuvar
