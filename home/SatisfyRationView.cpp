/*
 * Draws the satisfaction bar chart. The constructor sets up a clipping container that ends at the
 * base line, and a right-aligned time label. setDataArray replaces the bars, each carrying its
 * percentage label as a subview, stores the option labels and animates the bars up from below the
 * base line to their share's height. draw strokes the axes, ticks and grid, writes the scale
 * numbers, and writes each stored label under its column. Bars and labels line up because both use
 * columnStep with the device width.
 */
#include "home/SatisfyRationView.h"

#include "platform/gfx/TextLayout.h"
#include "uikit/UIDeviceCommon.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace vuvar {

using platform::Color;
using platform::Font;
using platform::Rect;
using platform::TextAlignment;
using platform::TextStyle;

namespace {

const Color kBackground = Color::fromRGB255(247, 247, 247);
const Color kBar = Color::fromRGB255(67, 175, 233);
const Color kAxis = Color::fromRGB255(220, 220, 220);
const Color kGrid = Color::fromRGB255(226, 239, 245);
const Color kLightGray{2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1};

// Ten-point, left-aligned text that wraps by words over as many lines as it needs (numberOfLines
// 0).
TextStyle wrappingStyle(Color color) {
    TextStyle style;
    style.font = Font::system(10);
    style.color = color;
    style.alignment = TextAlignment::left;
    style.lineBreakMode = platform::LineBreakMode::wordWrap;
    style.numberOfLines = 0;
    return style;
}

// A scale number: measured for the clip's width, centred on the clip's height and cropped to it.
void drawScaleText(platform::Canvas& canvas, const std::string& text, const Rect& clip) {
    const TextStyle style = wrappingStyle(kLightGray);
    // Measured at the clip's width with no height limit; the text is centred by (clip.height - h)
    // / 2, and the clip crops text taller than the clip.
    const double h =
        platform::TextLayout::measureText(text, style, {clip.width, platform::TextLayout::unbounded}).height;
    // save and restore keep the clip to this one text.
    canvas.save();
    canvas.clipToRect(clip);
    canvas.drawText(text, {clip.x, clip.y + (clip.height - h) / 2, clip.width, h}, style);
    canvas.restore();
}

} // namespace

std::shared_ptr<SatisfyRationView> SatisfyRationView::create(const Rect& frame) {
    return platform::make<SatisfyRationView>(frame);
}

SatisfyRationView::SatisfyRationView(platform::CreateKey key, const Rect& frame) : View(key, frame) {
    setBackgroundColor(kBackground);

    // The container is kBaseLine high and clips its contents, so any part of a bar below the base
    // line is hidden; this is how the bars appear to rise out of the axis.
    m_containerView = platform::View::create({0, 0, frame.width, kBaseLine});
    m_containerView->setBackgroundColor(Color::clear());
    m_containerView->setClipsToBounds(true);
    m_containerView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                         platform::AutoresizingFlexibleBottomMargin);
    addSubview(m_containerView);

    // Right-aligned: only its right edge and its top matter.
    m_timeLabel = platform::Label::create(Rect{10, 7.5, frame.width - 20, 10});
    m_timeLabel->setFont(Font::system(10));
    m_timeLabel->setTextColor(kLightGray);
    m_timeLabel->setNumberOfLines(1);
    m_timeLabel->setTextAlignment(TextAlignment::right);
    m_timeLabel->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                     platform::AutoresizingFlexibleBottomMargin);
    addSubview(m_timeLabel);
}

// The fixed 10 + 7.5 + 30 points come off the width and the rest is split into seven steps: on a
// 375-point device, (375 - 47.5) / 7 ≈ 46.79.
float SatisfyRationView::columnStep(double deviceWidth) {
    return (static_cast<float>(deviceWidth) - 10.0f - 7.5f - 30.0f) / 7.0f;
}

std::string SatisfyRationView::percentText(double percent) {
    // To the nearest whole percent (0.53 is "53%", not the "52%" a truncated float gives); a share
    // far out of range still gives a number.
    const double whole = std::clamp(std::round(percent * 100), -1e9, 1e9);
    char text[32];
    // NaN passes through std::clamp unchanged, so it is printed as 0%.
    std::snprintf(text, sizeof text, "%d%%", std::isnan(whole) ? 0 : static_cast<int>(whole));
    return text;
}

void SatisfyRationView::setDataArray(const std::vector<AnswerOptionModel>& dataArray) {
    // The old bars come off the container first, so each call starts from an empty plot.
    for (const auto& bar : m_ratioViews)
        bar->removeFromSuperview();
    m_ratioViews.clear();

    // Only seven columns fit: the options after the seventh are not drawn.
    const std::vector<AnswerOptionModel> shown(
        dataArray.begin(),
        dataArray.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                dataArray.size(), static_cast<std::size_t>(kVisibleColumns))));
    // Bar i starts at step * i + 40, the same x that draw uses for label column i: with a step of
    // 46.79, the third bar (i = 2) starts at 133.57.
    const float step = columnStep(UIDeviceCommon::deviceWidth());
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& option = shown[i];
        // Starts wholly below the base line, where the container crops it away.
        auto bar = platform::View::create({step * static_cast<float>(i) + 45.0f - 5.0f, kBaseLine, 15, 65});
        bar->setBackgroundColor(kBar);
        bar->layer().setCornerRadius(3);
        m_containerView->addSubview(bar);

        // The percentage stands just above its bar: a label 30 points high 20 points above the
        // bar's top would set the text's lower edge on the bar (and a short bar's on the axis).
        const double percentTop =
            std::min(-20.0, -(30 + platform::TextLayout::lineHeight(Font::system(12))) / 2);
        // x = (15 - 40) / 2 = -12.5 centres the 40-point label over the 15-point bar; as the bar's
        // subview it rises with the bar during the animation.
        auto percentLabel = platform::Label::create(Rect{(15 - 40) / 2.0, percentTop, 40, 30});
        percentLabel->setTextAlignment(TextAlignment::center);
        percentLabel->setTextColor(kLightGray);
        percentLabel->setFont(Font::system(12));
        // A missing share shows as 0%.
        percentLabel->setText(percentText(option.percent.value_or(0)));
        bar->addSubview(percentLabel);

        m_ratioViews.push_back(bar);
        labels.push_back(option.optionLabel);
    }
    // The labels are kept for draw, which setNeedsDisplay schedules.
    m_descLabelArray = std::move(labels);
    setNeedsDisplay();

    // The target top is kBaseLine - kFullHeight * share: 0.5 gives 90 - 30 = 60 (the 50 tick), 1.0
    // gives 30 (the 100 tick), and 0 leaves the bar hidden below the base line.
    std::vector<float> tops;
    for (const auto& option : shown)
        tops.push_back(static_cast<float>(kBaseLine) -
                       static_cast<float>(kFullHeight) * static_cast<float>(option.percent.value_or(0)));
    // The animation captures copies of the bar pointers and the tops, not this view; bars[i] and
    // tops[i] match because both follow the order of shown.
    auto bars = m_ratioViews;
    View::animateWithDuration(std::chrono::duration<double>(2.0), [bars, tops] {
        for (std::size_t i = 0; i < bars.size(); ++i) {
            Rect frame = bars[i]->frame();
            frame.y = tops[i];
            bars[i]->setFrame(frame);
        }
    });
}

void SatisfyRationView::draw(platform::Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    const double W = UIDeviceCommon::screenWidth();

    canvas.save();
    canvas.setLineWidth(1);
    canvas.beginPath();
    // The base line runs from x 10 to 30 points short of the right edge, the vertical axis at x 20
    // runs from y 20 down to the base line, and short ticks sit at y 30 and 60, the 100% and 50%
    // heights.
    canvas.moveTo({10, kBaseLine});
    canvas.lineTo({W - 30, kBaseLine});
    canvas.moveTo({20, 20});
    canvas.lineTo({20, kBaseLine});
    canvas.moveTo({20, 30});
    canvas.lineTo({30, 30});
    canvas.moveTo({20, 60});
    canvas.lineTo({30, 60});
    canvas.strokePath(kAxis);

    canvas.setLineWidth(0.5);
    canvas.beginPath();
    // Grid lines every 15 points, from 75 up to 30: 25%, 50%, 75% and 100% of kFullHeight above
    // the base line.
    for (double y : {75.0, 60.0, 45.0, 30.0}) {
        canvas.moveTo({41.5, y});
        canvas.lineTo({W - 30, y});
    }
    canvas.strokePath(kGrid);
    canvas.restore();

    drawScaleText(canvas, "100", {0, 25, 18, 10});
    drawScaleText(canvas, "50", {4, 59, 14, 8});

    // Each label wraps at 10 points into a column of characters under its bar.
    const float step = columnStep(UIDeviceCommon::deviceWidth());
    const TextStyle labelStyle = wrappingStyle(Color::black());
    for (std::size_t i = 0; i < m_descLabelArray.size(); ++i) {
        // Column i starts at y 92, two points below the base line. It is 10 points wide and 60
        // high, so a label wraps down into a narrow column and is cropped at the bottom.
        const Rect column{step * static_cast<float>(i) + 40.0f, 92, 10, 60};
        canvas.save();
        canvas.clipToRect(column);
        canvas.drawText(m_descLabelArray[i], column, labelStyle);
        canvas.restore();
    }
}

} // namespace vuvar
