/*
 * Builds rotation animations for a layer, writes their angles or range as text into the
 * animation's description, adds each to the layer under a fixed key and returns it. Both set the
 * key path, duration, repeat count and removal on completion in the same way and differ only in
 * axis and description.
 */
#include "uikit/CALayerAnim.h"

#include <numbers>
#include <sstream>

namespace vuvar {

platform::LayerAnimation CALayerAnim::anim_shake(platform::Layer& layer, const std::vector<double>& rotations,
                                                 double duration, unsigned repeatCount) {
    // Each angle follows "values" after a space, so {0.1, -0.1} gives "values 0.1 -0.1" and an
    // empty list gives just "values".
    std::ostringstream values;
    values << "values";
    for (double angle : rotations)
        values << ' ' << angle;
    platform::LayerAnimation animation;
    animation.keyPath = "transform.rotation.z";
    animation.duration = platform::Duration(duration);
    animation.repeatCount = repeatCount;
    animation.removedOnCompletion = true;
    animation.description = values.str();
    layer.addAnimation("rotation", animation);
    return animation;
}

platform::LayerAnimation CALayerAnim::anim_revers(platform::Layer& layer, int direction, double duration,
                                                  bool isReverse, unsigned repeatCount,
                                                  const std::string& /*timingFuncName*/) {
    static constexpr const char* kKey = "reversAnim";
    // Any earlier animation under this key is removed first, so repeated calls leave one flip on
    // the layer.
    if (layer.animationForKey(kKey)) layer.removeAnimationForKey(kKey);
    // Only 0 and 1 pick x and y; every other value, such as 2 or -1, picks z.
    const char* axis = direction == 0 ? "x" : direction == 1 ? "y" : "z";
    std::ostringstream description;
    // The quarter turn prints at the stream's default precision, giving "from 0 to 1.5708", with
    // ", autoreverses" appended when isReverse is set.
    description << "from 0 to " << std::numbers::pi / 2 << (isReverse ? ", autoreverses" : "");
    platform::LayerAnimation animation;
    animation.keyPath = std::string("transform.rotation.") + axis;
    animation.duration = platform::Duration(duration);
    animation.repeatCount = repeatCount;
    animation.removedOnCompletion = true;
    animation.description = description.str();
    layer.addAnimation(kKey, animation);
    return animation;
}

} // namespace vuvar
