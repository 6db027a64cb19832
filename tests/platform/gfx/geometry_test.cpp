/*
 * Checks Rect arithmetic (intersection, containment, insets, offsets, union, midpoint and
 * emptiness) and checks that Color built from hex matches Color built from bytes.
 */
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Geometry, RectIntersectionAndContainment) {
    const Rect a{0, 0, 10, 10};
    struct Case {
        Rect other;
        Rect intersection;
    };
    // An edge that is only touched gives an empty intersection, written as the default Rect.
    const Case cases[] = {
        {{5, 5, 10, 10}, {5, 5, 5, 5}},  // overlapping corner
        {{2, 3, 4, 4}, {2, 3, 4, 4}},    // inside
        {{10, 0, 5, 5}, {}},             // touching edge only
        {{20, 20, 5, 5}, {}},            // apart
        {{-5, 4, 30, 2}, {0, 4, 10, 2}}, // crossing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.x << "," << c.other.y);
        EXPECT_EQ(a.intersection(c.other), c.intersection);
        // intersects agrees with a non-empty intersection, so touching edges do not count.
        EXPECT_EQ(a.intersects(c.other), !c.intersection.isEmpty());
    }
    EXPECT_TRUE(a.contains(Point{0, 0}));
    // The right edge at x 10 lies outside, so containment excludes the far edges.
    EXPECT_FALSE(a.contains(Point{10, 5}));
    EXPECT_TRUE(a.contains(Rect{2, 3, 4, 4}));
    // The result reads the insets as top, left, bottom, right: x = 2, y = 1, width = 10-2-4 = 4,
    // height = 10-1-3 = 6.
    EXPECT_EQ(a.insetBy(EdgeInsets{1, 2, 3, 4}), (Rect{2, 1, 4, 6}));
    // insetBy(2, 1) gives {2, 1, 6, 8}, and offsetting by 1 gives {3, 2, 6, 8}.
    EXPECT_EQ(a.insetBy(2, 1).offsetBy(1, 1), (Rect{3, 2, 6, 8}));
    EXPECT_EQ(a.unionWith({20, 20, 5, 5}), (Rect{0, 0, 25, 25}));
    EXPECT_EQ(a.midX(), 5);
    EXPECT_TRUE((Rect{1, 1, 0, 5}).isEmpty());
}

TEST(Geometry, ColorsFromHexAndBytes) {
    EXPECT_EQ(Color::fromHex(0xff8000), Color::fromRGB255(255, 128, 0));
    // Channels are doubles, each byte divided by 255.
    EXPECT_DOUBLE_EQ(Color::fromHex(0x336699).g, 0x66 / 255.0);
    EXPECT_EQ(Color::fromRGB255(0, 0, 0, 0.5), Color::black().withAlpha(0.5));
    EXPECT_NE(Color::white(), Color::clear());
}
