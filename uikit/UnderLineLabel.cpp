/*
 * Creates underlined labels, drawing the label's own text first and then a 1-point line across the
 * full bounds width at the bottom edge, in the text colour.
 */
#include "uikit/UnderLineLabel.h"

namespace vuvar {

std::shared_ptr<UnderLineLabel> UnderLineLabel::create(const platform::Rect& frame) {
    return platform::make<UnderLineLabel>(frame);
}

void UnderLineLabel::draw(platform::Canvas& canvas, const platform::Rect& rect) {
    Label::draw(canvas, rect);
    const platform::Size size = bounds().size();
    canvas.save();
    canvas.setLineWidth(1);
    canvas.beginPath();
    canvas.moveTo({0, size.height});
    canvas.lineTo({size.width, size.height});
    canvas.strokePath(textColor());
    canvas.restore();
}

} // namespace vuvar
