/*
 * Turns elapsed time into the share of an animation covered: linear, three cubic Bezier ease
 * curves solved for y at a given x, or a damped spring tuned to settle by the end of the duration.
 * progress fixes both ends at exactly 0 and 1 before choosing a curve, and fromOptions picks the
 * curve from two option bits.
 */
#include "platform/ui/AnimationTiming.h"

#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The y of the cubic Bezier from (0,0) to (1,1) with control points (x1,y1) and (x2,y2) at x.
double bezier(double x1, double y1, double x2, double y2, double x) {
    // One coordinate of the curve at parameter t, with end points 0 and 1 and control values a and
    // b.
    auto coord = [](double a, double b, double t) {
        double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    auto slope = [](double a, double b, double t) {
        double u = 1 - t;
        return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
    };
    // Newton's method starts at t = x and takes up to 8 steps, returning as soon as the x error is
    // below 1e-7.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        double error = coord(x1, x2, t) - x, d = slope(x1, x2, t);
        if (std::abs(error) < 1e-7) return coord(y1, y2, t);
        if (std::abs(d) < 1e-6) break;
        // Clamping keeps t on the curve's 0...1 parameter range when a step overshoots.
        t = std::clamp(t - error / d, 0.0, 1.0);
    }
    // Newton's method stalled on a flat stretch: bisect.
    double lo = 0, hi = 1;
    t = x;
    // Forty halvings of the 0...1 parameter range, moving lo or hi toward the side that holds x.
    for (int i = 0; i < 40; ++i) {
        double value = coord(x1, x2, t);
        if (std::abs(value - x) < 1e-7) break;
        (value < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return coord(y1, y2, t);
}

// A damped spring from 0 to 1 that comes to rest (within a thousandth) at the end of duration.
double springProgress(double dampingRatio, double initialVelocity, double t, double duration) {
    double zeta = std::clamp(dampingRatio, 0.05, 1.0);
    // omega is chosen so that the envelope exp(-zeta*omega*duration) equals 1/1000. Example: zeta
    // 1 and duration 0.5 give omega about 13.8.
    double omega = std::log(1000.0) / (zeta * duration);
    double v = initialVelocity; // in distances per second
    double x;                   // displacement from the end, starting at -1
    if (zeta < 1) {
        double wd = omega * std::sqrt(1 - zeta * zeta);
        // From the start conditions x(0) = -1 and x'(0) = v.
        double b = (v - zeta * omega) / wd;
        x = std::exp(-zeta * omega * t) * (-std::cos(wd * t) + b * std::sin(wd * t));
    } else {
        // The critically damped form, used when zeta is clamped to 1.
        x = (-1 + (v - omega) * t) * std::exp(-omega * t);
    }
    return 1 + x;
}

} // namespace

double AnimationTiming::progress(double elapsed, double duration) const {
    // Both ends are settled first, so every curve starts at exactly 0 and finishes at exactly 1,
    // and a zero duration jumps straight to the end.
    if (duration <= 0 || elapsed >= duration) return 1;
    if (elapsed <= 0) return 0;
    if (spring) return springProgress(dampingRatio, initialVelocity, elapsed, duration);
    double f = elapsed / duration;
    switch (curve) {
    case AnimationCurve::linear:
        return f;
    case AnimationCurve::easeIn:
        return bezier(0.42, 0, 1, 1, f);
    case AnimationCurve::easeOut:
        return bezier(0, 0, 0.58, 1, f);
    case AnimationCurve::easeInOut:
        return bezier(0.42, 0, 0.58, 1, f);
    }
    return f;
}

AnimationTiming AnimationTiming::fromOptions(unsigned options) {
    AnimationTiming timing;
    // Keeps bits 16 and 17; any combination other than the three named ones gives easeInOut.
    switch (options & (3u << 16)) {
    case AnimationOptionCurveEaseIn:
        timing.curve = AnimationCurve::easeIn;
        break;
    case AnimationOptionCurveEaseOut:
        timing.curve = AnimationCurve::easeOut;
        break;
    case AnimationOptionCurveLinear:
        timing.curve = AnimationCurve::linear;
        break;
    default:
        timing.curve = AnimationCurve::easeInOut;
        break;
    }
    return timing;
}

} // namespace platform
