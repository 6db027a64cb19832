#pragma once
// How an animation moves from its start to its end over its duration: one of the phone's four
// curves, or a spring.
namespace platform {

enum class AnimationCurve { easeInOut, easeIn, easeOut, linear };

struct AnimationTiming {
    AnimationCurve curve = AnimationCurve::easeInOut;
    bool spring = false;
    double dampingRatio = 1;    // spring: 1 settles without overshooting, less oscillates
    double initialVelocity = 0; // spring: 1 covers the whole distance in one second

    // The share of the way covered once `elapsed` of `duration` seconds have passed: 0 at the
    // start, exactly 1 from the end on (a spring may pass 1 on its way).
    double progress(double elapsed, double duration) const;
    // The curve named by animation options (AnimationOptionCurve...).
    static AnimationTiming fromOptions(unsigned options);
};

} // namespace platform
