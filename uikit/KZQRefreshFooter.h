#pragma once
// The paged lists' load-more: the platform's footer playing the app's six-frame animation.
#include "platform/ui/RefreshFooter.h"

namespace vuvar {

class KZQRefreshFooter : public platform::RefreshFooter {
  public:
    static std::shared_ptr<KZQRefreshFooter> create(Block refreshingBlock = {});
    KZQRefreshFooter(platform::CreateKey);
};

} // namespace vuvar
