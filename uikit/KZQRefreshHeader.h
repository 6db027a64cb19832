#pragma once
// The paged lists' pull-to-refresh: the platform's header playing the app's six-frame animation.
#include "platform/ui/RefreshHeader.h"

namespace vuvar {

class KZQRefreshHeader : public platform::RefreshHeader {
  public:
    static std::shared_ptr<KZQRefreshHeader> create(Block refreshingBlock = {});
    KZQRefreshHeader(platform::CreateKey);
};

} // namespace vuvar
