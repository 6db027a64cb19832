#pragma once
// Two layer animations: a shake through rotation angles and a quarter-turn flip about an axis.
// Each answers the animation it added.
#include "platform/ui/Layer.h"

#include <string>
#include <vector>

namespace vuvar {

class CALayerAnim {
  public:
    // Key-frame rotation about z through the angles (radians), under the key "rotation".
    static platform::LayerAnimation anim_shake(platform::Layer& layer, const std::vector<double>& rotations,
                                               double duration, unsigned repeatCount);
    // A rotation from 0 to a quarter turn about axis 0 (x), 1 (y) or 2 (z), under "reversAnim",
    // forward and back when isReverse. The timing name is not used: the default timing applies.
    static platform::LayerAnimation anim_revers(platform::Layer& layer, int direction, double duration,
                                                bool isReverse, unsigned repeatCount,
                                                const std::string& timingFuncName);
};

} // namespace vuvar
