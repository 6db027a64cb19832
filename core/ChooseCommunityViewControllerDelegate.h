#pragma once
// Who hears of the communities chosen on the community choice screen. Both are optional: the
// defaults ignore the choice.
#include "core/CommunityModel.h"

#include <vector>

namespace vuvar {

class ChooseCommunityViewControllerDelegate {
  public:
    virtual ~ChooseCommunityViewControllerDelegate() = default;
    // Single choice: the community now current (already the server-side default when asked for).
    virtual void onCommunityChange(const CommunityModel& /*model*/) {}
    // Multi choice: the checked communities in list order, never none.
    virtual void onMultiCommunitySelect(const std::vector<CommunityModel>& /*models*/) {}
};

} // namespace vuvar
