/*
 * Builds the segment row once, in constructor order. initialize makes the scroll view, its bottom
 * line and the underline view. updateSegmentsRects picks the shared segment width that initView
 * needs. initView adds one centred label per title, the separators and the underline. Later,
 * labels are found again by tag for font and colour changes, and a tap's x plus the scroll offset
 * picks the segment.
 */
#include "uikit/KZQSegmentControl.h"

#include "platform/ui/Label.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"

#include <cmath>
#include <cstdio>

namespace vuvar {

using platform::Rect;
using platform::Size;

std::shared_ptr<KZQSegmentControl> KZQSegmentControl::create(const Rect& frame,
                                                             std::vector<std::string> sectionTitles) {
    return platform::make<KZQSegmentControl>(frame, std::move(sectionTitles));
}

KZQSegmentControl::KZQSegmentControl(platform::CreateKey key, const Rect& frame,
                                     std::vector<std::string> sectionTitles)
    : Control(key, frame), m_sectionTitles(std::move(sectionTitles)) {
    initialize();
    updateSegmentsRects();
    initView();
}

void KZQSegmentControl::initialize() {
    setBackgroundColor(platform::Color::white());
    m_font = UIFontCommon::fontForTextTitleFont();
    m_textColor = platform::Color::black();
    m_selectedTextColor = UIColorCommon::colorForDefaultColor();
    m_selectionIndicatorColor = UIColorCommon::colorForDefaultColor();
    m_selectedSegmentIndex = 0;
    m_stringWidthsArray.clear();

    const Rect b = bounds();
    m_scrollView = KZQScrollView::create({0, 0, b.width, b.height});
    m_scrollView->setScrollsToTop(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    addSubview(m_scrollView);
    auto bottomLine = platform::View::create({0, b.height - 1, b.width, 1});
    bottomLine->setBackgroundColor(UIColorCommon::colorForLineColor());
    m_scrollView->addSubview(bottomLine);
    m_selectionIndicatorView = platform::ImageView::create();
    m_selectionIndicatorView->setBackgroundColor(m_selectionIndicatorColor);
    m_scrollView->addSubview(m_selectionIndicatorView);
}

// Measures with a throwaway label carrying the current font, so widths follow m_font at the time
// of the call.
Size KZQSegmentControl::sectionTitleSize(const std::string& title) const {
    auto label = platform::Label::create();
    label->setFont(m_font);
    label->setText(title);
    return label->sizeThatFits({0, 0});
}

void KZQSegmentControl::updateSegmentsRects() {
    // Example: a 300-point control with 3 titles starts at 100 points each. A title 120 wide
    // raises it to 130, and a later title 125 wide is compared to 130 and changes nothing.
    if (!m_sectionTitles.empty())
        m_segmentWidth = bounds().width / static_cast<double>(m_sectionTitles.size());
    for (const auto& title : m_sectionTitles) {
        const double width = sectionTitleSize(title).width;
        if (width > m_segmentWidth) m_segmentWidth = width + 10;
    }
    m_scrollView->setScrollEnabled(true);
    m_scrollView->setContentSize({totalSegmentedControlWidth(), bounds().height});
}

void KZQSegmentControl::initView() {
    const double height = bounds().height;
    for (std::size_t i = 0; i < m_sectionTitles.size(); ++i) {
        const Size size = sectionTitleSize(m_sectionTitles[i]);
        const double w = std::round(size.width);
        const double h = std::round(size.height);
        char text[64];
        std::snprintf(text, sizeof text, "%f", w);
        // Each rounded width is kept as "%f" text, so 42 is stored as "42.000000".
        m_stringWidthsArray.emplace_back(text);
        // Centres the label in the height above the 1-point bottom line: a 44-point control and a
        // 17-point label give round(43)/2 - 8.5 = 13.
        const double y = std::round(height - 1) / 2 - h / 2;
        const double index = static_cast<double>(i);
        // Centred in its segment: with 100-point segments, a 40-point label at index 1 starts at
        // 100 + 30 = 130.
        auto label =
            platform::Label::create(Rect{index * m_segmentWidth + (m_segmentWidth - w) / 2, y, w, h});
        label->setFont(m_font);
        label->setTextAlignment(platform::TextAlignment::center);
        label->setText(m_sectionTitles[i]);
        label->setTextColor(static_cast<std::int64_t>(i) == m_selectedSegmentIndex ? m_selectedTextColor
                                                                                   : m_textColor);
        label->setTag(kLabelTagBase + static_cast<int>(i));
        m_scrollView->addSubview(label);
        if (i > 0) {
            // Every segment but the first gets a separator on its left boundary, as tall as the
            // label gap leaves: 44 - 2 * 13 = 18 points.
            auto separator = platform::View::create({index * m_segmentWidth - 0.5, y, 1, height - 2 * y});
            separator->setBackgroundColor(UIColorCommon::colorForLineColor());
            m_scrollView->addSubview(separator);
        } else {
            // The underline is placed once, while handling the first title, with that title's
            // rounded width, on the control's bottom row.
            m_selectionIndicatorView->setFrame(
                {static_cast<double>(m_selectedSegmentIndex) * m_segmentWidth + (m_segmentWidth - w) / 2,
                 height - 1, w, 1});
        }
    }
}

void KZQSegmentControl::setSelectedSegmentIndex(std::int64_t index) {
    // Unlike a tap, this does not call the delegate. An index with no label recolours every title
    // to the normal colour and leaves the underline where it is.
    m_selectedSegmentIndex = index;
    moveSelectedIndex(index);
}

void KZQSegmentControl::setSectionTitles(std::vector<std::string> titles) {
    m_sectionTitles = std::move(titles);
    setNeedsLayout();
}

void KZQSegmentControl::setFont(const platform::Font& font) {
    m_font = font;
    // Only the existing labels change font; their frames and the segment width stay as initView
    // made them.
    for (std::size_t i = 0; i < m_sectionTitles.size(); ++i)
        if (auto label = std::dynamic_pointer_cast<platform::Label>(
                m_scrollView->viewWithTag(kLabelTagBase + static_cast<int>(i))))
            label->setFont(font);
}

void KZQSegmentControl::setTextColor(platform::Color color) {
    m_textColor = color;
    updateTextColor(m_selectedSegmentIndex);
}

void KZQSegmentControl::setSelectedTextColor(platform::Color color) {
    m_selectedTextColor = color;
    updateTextColor(m_selectedSegmentIndex);
}

void KZQSegmentControl::setSelectionIndicatorColor(platform::Color color) {
    m_selectionIndicatorColor = color;
    m_selectionIndicatorView->setBackgroundColor(color);
}

void KZQSegmentControl::updateTextColor(std::int64_t selectedIndex) {
    for (std::size_t i = 0; i < m_sectionTitles.size(); ++i)
        if (auto label = std::dynamic_pointer_cast<platform::Label>(
                m_scrollView->viewWithTag(kLabelTagBase + static_cast<int>(i))))
            label->setTextColor(static_cast<std::int64_t>(i) == selectedIndex ? m_selectedTextColor
                                                                              : m_textColor);
}

void KZQSegmentControl::moveSelectedIndex(std::int64_t index) {
    updateTextColor(index);
    auto label = m_scrollView->viewWithTag(kLabelTagBase + static_cast<int>(index));
    if (!label) return;
    const Rect target = label->frame();
    auto underline = m_selectionIndicatorView;
    // The underline takes the label's x and width but keeps its own y and height, sliding over 0.2
    // seconds. The lambda holds its own copy of the pointer.
    platform::View::animateWithDuration(platform::Duration(0.2), [underline, target] {
        Rect f = underline->frame();
        underline->setFrame({target.x, f.y, target.width, f.height});
    });
}

void KZQSegmentControl::touchesEnded(const std::vector<platform::Touch>& touches) {
    Control::touchesEnded(touches);
    // With no touches, or with no segments and so a zero width, the method returns before any
    // division.
    if (touches.empty() || m_segmentWidth <= 0) return;
    const platform::Point p = touches.front().locationInView(this);
    if (!bounds().contains(p)) return;
    // The x in the control plus the scroll offset gives the content position, and truncation picks
    // the segment: x 250 with offset 50 on 100-point segments is index 3.
    const auto index = static_cast<std::int64_t>((p.x + m_scrollView->contentOffset().x) / m_segmentWidth);
    // A tap on the selected segment or past the last title changes nothing and sends nothing.
    if (index == m_selectedSegmentIndex || index < 0 || index >= static_cast<std::int64_t>(sectionCount()))
        return;
    m_selectedSegmentIndex = index;
    moveSelectedIndex(index);
    if (auto delegate = m_delegate.lock()) delegate->didSelectedSegmentIndex(index);
}

} // namespace vuvar
