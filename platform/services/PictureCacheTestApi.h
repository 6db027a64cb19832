#pragma once
// What tests may see of the picture cache beyond its contract: kept apart so that PictureCache.h
// states only what the app relies on.
#include "platform/services/PictureCache.h"

namespace platform {

class PictureCacheTestApi {
  public:
    // How many removals of a run's leftover download temporaries have ended.
    static unsigned leftoverRemovals() { return PictureCache::shared().m_sweeps.load(); }
};

} // namespace platform
