/*
 * Factories for labels in the app's colour and font presets, all built through one helper. A
 * static function measures the height of wrapped text.
 */
#include "uikit/KZQLabel.h"

#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"

#include <algorithm>

namespace vuvar {

namespace {

// Each preset starts from a zero-frame label, so callers set its frame.
std::shared_ptr<KZQLabel> preset(platform::Color color, const platform::Font& font) {
    auto label = KZQLabel::create();
    label->setBackgroundColor(platform::Color::clear());
    label->setTextColor(color);
    label->setFont(font);
    return label;
}

} // namespace

std::shared_ptr<KZQLabel> KZQLabel::create(const platform::Rect& frame) {
    return platform::make<KZQLabel>(frame);
}

KZQLabel::KZQLabel(platform::CreateKey key, const platform::Rect& frame) : Label(key, frame) {}

// Each named factory only picks the colour and font pair handed to preset.
std::shared_ptr<KZQLabel> KZQLabel::createForTitlePrincipal() {
    return preset(UIColorCommon::colorForTextPrincipalColor(), UIFontCommon::fontForTextTitleFont());
}

std::shared_ptr<KZQLabel> KZQLabel::createForContentDuplicateBlack() {
    return preset(UIColorCommon::colorForTextDuplicateBlackColor(), UIFontCommon::fontForTextContentFont());
}

std::shared_ptr<KZQLabel> KZQLabel::createForContentDuplicate() {
    return preset(UIColorCommon::colorForTextDuplicateColor(), UIFontCommon::fontForTextContentFont());
}

std::shared_ptr<KZQLabel> KZQLabel::createForTips() {
    return preset(UIColorCommon::colorForTextTipsColor(), UIFontCommon::fontForTextTipsFont());
}

std::shared_ptr<KZQLabel> KZQLabel::createForProtrude() {
    return preset(UIColorCommon::colorForTextTipsColor(), UIFontCommon::fontForTextTitleFont());
}

double KZQLabel::getLabelHeight(double width, const platform::Font& font, const std::string& text) {
    // A throwaway label does the measuring; a negative width is clamped to 0.
    auto label = create({0, 0, std::max(0.0, width), 0});
    label->setNumberOfLines(0);
    label->setFont(font);
    label->setText(text);
    // With zero lines allowed, sizeToFit wraps at the set width, so the frame height afterwards is
    // the multi-line height.
    label->sizeToFit();
    return label->frame().height;
}

} // namespace vuvar
