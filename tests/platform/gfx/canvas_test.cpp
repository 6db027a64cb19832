/*
 * Checks that Canvas draws in points mapped to pixels by its scale. It covers fills, rounded
 * rectangles and their borders, clipping, alpha and transforms kept between save and restore,
 * images placed by content mode, blend modes that tint or mask, and dashed strokes. Each test
 * draws on a fresh canvas and reads pixels back from its image, either by pixel index or through
 * at(), which converts points to pixels.
 */
#include "platform/gfx/Canvas.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Pure primaries, so an exact equality check shows which fill reached a pixel.
const Color red = Color::fromHex(0xff0000), green = Color::fromHex(0x00ff00), blue = Color::fromHex(0x0000ff);

// Pixels are read in points: the centre of the pixel under a point at the canvas's scale.
Color at(const Canvas& canvas, double x, double y) {
    const Image& image = *canvas.image();
    // int() truncates, so at(canvas, 20, 30.5) on a scale-2 canvas reads pixel row 61.
    return image.pixel(int(x * image.scale()), int(y * image.scale()));
}

} // namespace

TEST(Canvas, FillRectCoversExactlyTheRectInPoints) {
    Canvas canvas(40, 40, 2); // 20 x 20 points
    // Points 5 to 15 map to pixels 10 to 29 at scale 2. The reads at 9 and 30 show that the edges
    // spill into no neighbouring pixel.
    canvas.fillRect({5, 5, 10, 10}, red);
    EXPECT_EQ(canvas.image()->pixel(10, 10), red);
    EXPECT_EQ(canvas.image()->pixel(29, 29), red);
    EXPECT_EQ(canvas.image()->pixel(9, 10), Color::clear());
    EXPECT_EQ(canvas.image()->pixel(30, 29), Color::clear());
}

TEST(Canvas, RoundedRectLeavesItsCornersClear) {
    Canvas canvas(40, 40);
    // With a radius of 10, the corner pixels fall outside the arcs, while the midpoint of the top
    // edge and the centre lie inside.
    canvas.fillRoundedRect({0, 0, 40, 40}, 10, blue);
    EXPECT_EQ(at(canvas, 0, 0), Color::clear());
    EXPECT_EQ(at(canvas, 39, 39), Color::clear());
    EXPECT_EQ(at(canvas, 20, 0), blue);
    EXPECT_EQ(at(canvas, 20, 20), blue);

    // A border lies inside the rectangle and leaves the middle alone.
    Canvas bordered(40, 40);
    // A width of 2 drawn inside the rectangle paints rows 0 and 1 only, so row 3 stays clear.
    bordered.strokeRoundedRect({0, 0, 40, 40}, 4, 2, red);
    EXPECT_EQ(at(bordered, 20, 0), red);
    EXPECT_EQ(at(bordered, 20, 1), red);
    EXPECT_EQ(at(bordered, 20, 3), Color::clear());
}

TEST(Canvas, ClipLimitsDrawingUntilRestored) {
    Canvas canvas(20, 20);
    // The save comes before the clip so that restore can remove it. After the restore, the green
    // fill reaches x 15.
    canvas.save();
    canvas.clipToRect({0, 0, 10, 20});
    canvas.fillRect({0, 0, 20, 20}, red);
    EXPECT_EQ(at(canvas, 5, 5), red);
    EXPECT_EQ(at(canvas, 15, 5), Color::clear());
    canvas.restore();
    canvas.fillRect({0, 0, 20, 20}, green);
    EXPECT_EQ(at(canvas, 15, 5), green);
}

TEST(Canvas, AlphaAndTransformAreSavedAndRestored) {
    Canvas canvas(20, 20);
    canvas.save();
    canvas.setAlpha(0.5);
    // Both the alpha and the translation are set after the save, so the white square lands at
    // points 10 to 15 at half strength.
    canvas.translate(10, 0);
    canvas.fillRect({0, 0, 5, 5}, Color::white());
    canvas.restore();
    // Restore brings alpha back to 1 and removes the translation, so the next fill lands at 0 to
    // 5, fully opaque.
    EXPECT_EQ(canvas.alpha(), 1);
    EXPECT_NEAR(at(canvas, 12, 2).a, 0.5, 0.01);
    EXPECT_EQ(at(canvas, 2, 2), Color::clear());
    canvas.fillRect({0, 0, 5, 5}, Color::white());
    EXPECT_EQ(at(canvas, 2, 2), Color::white());
}

TEST(Canvas, ImageLandsInTheRectItIsDrawnInto) {
    // A 4 x 4 picture stretched over 20 x 20 points. The reads at 9 and 30.5 fall just outside its
    // left and bottom edges.
    auto picture = Image::withColor(blue, {4, 4});
    Canvas canvas(60, 60, 2);
    canvas.drawImage(*picture, {10, 10, 20, 20});
    EXPECT_EQ(at(canvas, 11, 11), blue);
    EXPECT_EQ(at(canvas, 29, 29), blue);
    EXPECT_EQ(at(canvas, 9, 20), Color::clear());
    EXPECT_EQ(at(canvas, 20, 30.5), Color::clear());

    // Aspect fit of a wide picture leaves bands above and below.
    Canvas fitted(20, 20);
    // A 20 x 10 picture fitted into 20 x 20 keeps its scale and is centred, leaving points 0 to 5
    // and 15 to 20 of the height clear.
    fitted.drawImage(*Image::withColor(red, {20, 10}), {0, 0, 20, 20}, ContentMode::scaleAspectFit);
    EXPECT_EQ(at(fitted, 10, 2), Color::clear());
    EXPECT_EQ(at(fitted, 10, 10), red);
}

TEST(Canvas, ContentModesPlaceAPicture) {
    const Rect box{0, 0, 100, 100};
    struct Case {
        ContentMode mode;
        Size picture;
        Rect frame;
    };
    // Worked frames: fit scales 200 x 100 by 0.5 to 100 x 50, centred at y 25. Fill scales by 1
    // and centres at x -50. Center keeps 50 x 20 at ((100-50)/2, (100-20)/2) = (25, 40).
    const Case cases[] = {
        {ContentMode::scaleToFill, {200, 100}, box},
        {ContentMode::scaleAspectFit, {200, 100}, {0, 25, 100, 50}},
        {ContentMode::scaleAspectFill, {200, 100}, {-50, 0, 200, 100}},
        {ContentMode::center, {50, 20}, {25, 40, 50, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Canvas::imageFrame(c.picture, box, c.mode), c.frame) << int(c.mode);
}

TEST(Canvas, SourceInTintsAPictureAndNothingElse) {
    // A black disc on transparency, tinted red; a green mark beside it must survive.
    auto shape = Image::create(20, 20);
    // A temporary canvas over shape draws into that image. The ellipse leaves its corners
    // transparent.
    Canvas(shape).fillEllipse({0, 0, 20, 20}, Color::black());
    Canvas canvas(40, 20);
    canvas.fillRect({30, 0, 10, 10}, green);
    canvas.drawImage(*shape, {0, 0, 20, 20});
    // With sourceIn, red lands only where the disc left alpha, so the rectangle's corners stay
    // clear and the green mark outside the fill is untouched.
    canvas.setBlendMode(BlendMode::sourceIn);
    canvas.fillRect({0, 0, 20, 20}, red);
    EXPECT_EQ(at(canvas, 10, 10), red);
    EXPECT_EQ(at(canvas, 0, 0), Color::clear());
    EXPECT_EQ(at(canvas, 35, 5), green);

    // destinationIn keeps only what lies under the drawn shape.
    Canvas masked(20, 20);
    masked.fillRect({0, 0, 20, 20}, blue);
    // With destinationIn, the blue survives only where the drawn disc has alpha.
    masked.setBlendMode(BlendMode::destinationIn);
    masked.drawImage(*shape, {0, 0, 20, 20});
    EXPECT_EQ(at(masked, 10, 10), blue);
    EXPECT_EQ(at(masked, 0, 0), Color::clear());
}

TEST(Canvas, DashedLineStrokesOnlyItsDashes) {
    Canvas canvas(20, 10);
    canvas.setLineWidth(2);
    // Width 2 with 4 on and 4 off: x 0 to 4 and 8 to 12 are painted and 4 to 8 is a gap. Rows 4
    // and 5 are within half the width of the line at y 5, but row 7 is not.
    canvas.setLineDash({4, 4});
    canvas.beginPath();
    canvas.moveTo({0, 5});
    canvas.lineTo({20, 5});
    canvas.strokePath(red);
    EXPECT_EQ(at(canvas, 2, 5), red);
    EXPECT_EQ(at(canvas, 2, 4), red);
    EXPECT_EQ(at(canvas, 6, 5), Color::clear());
    EXPECT_EQ(at(canvas, 10, 5), red);
    EXPECT_EQ(at(canvas, 2, 7), Color::clear());
}
