/*
 * A colour with four double components, opaque by default, with constexpr builders from 0–255
 * integers and 0xRRGGBB.
 */
#pragma once
// An sRGB colour with straight (not premultiplied) alpha, every component in 0...1.
#include <cstdint>

namespace platform {

struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    static constexpr Color fromRGB255(int r, int g, int b, double a = 1) {
        return {r / 255.0, g / 255.0, b / 255.0, a};
    }
    // 0xRRGGBB.
    static constexpr Color fromHex(std::uint32_t rgb, double a = 1) {
        // 0x3366CC gives 51, 102 and 204, that is 0.2, 0.4 and 0.8.
        return fromRGB255((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, a);
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // The alpha is replaced, not multiplied.
    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }

    // Exact comparison of every component.
    bool operator==(const Color&) const = default;
};

} // namespace platform
