/*
 * Builds and lays out one table row. The constructor makes a content view holding the image view
 * and the two labels, styled by the cell style. layoutSubviews sizes the content view to leave
 * room on the right for an accessory, then layoutStandardViews places the image and labels inside
 * it by a fixed margin. Selection and highlight share one look: updateSelectionLook applies it to
 * the subviews, and draw fills a grey background only when there is no selected background view,
 * then strokes the chevron or checkmark. The separator is drawn over the subviews only once the
 * table has turned it on with setSeparator.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kCellMargin = 15;
constexpr double kAccessoryWidth = 33; // room the phone leaves for an accessory

// The content view: a label changing its text there asks the cell to place the labels again.
class CellContentView : public View {
  public:
    using View::View;
    // Places nothing itself, since the labels are placed by TableViewCell::layoutSubviews, so it
    // only forwards the request to the cell; while the view has no superview it does nothing.
    void layoutSubviews() override {
        if (View* cell = superviewPtr()) cell->setNeedsLayout();
    }
};

} // namespace

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style,
                                                     const std::string& reuseIdentifier) {
    return platform::make<TableViewCell>(style, reuseIdentifier);
}

TableViewCell::TableViewCell(CreateKey key, TableViewCellStyle style, const std::string& reuseIdentifier)
    : View(key, {0, 0, 320, 44}), m_style(style), m_reuseIdentifier(reuseIdentifier) {
    setBackgroundColor(Color::white());
    m_contentView = platform::make<CellContentView>();
    m_contentView->setFrame(bounds());
    // It follows the cell's size at once, so what is laid into it by margins stays in place.
    m_contentView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    addSubview(m_contentView);
    m_imageView = ImageView::create();
    m_textLabel = Label::create();
    m_textLabel->setFont(Font::system(17));
    m_detailTextLabel = Label::create();
    // The subtitle style gets a smaller black detail line; the other styles use grey text at the
    // title's size, and only defaultStyle hides the detail label, which layoutStandardViews then
    // never frames.
    bool subtitle = style == TableViewCellStyle::subtitle;
    m_detailTextLabel->setFont(Font::system(subtitle ? 12 : 17));
    m_detailTextLabel->setTextColor(subtitle ? Color::black() : Color{0.56, 0.56, 0.58, 1});
    if (style == TableViewCellStyle::value1) m_detailTextLabel->setTextAlignment(TextAlignment::right);
    m_detailTextLabel->setHidden(style == TableViewCellStyle::defaultStyle);
    m_contentView->addSubview(m_imageView);
    m_contentView->addSubview(m_textLabel);
    m_contentView->addSubview(m_detailTextLabel);
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
    m_accessoryType = t;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    if (m_accessoryView) m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(v);
    if (m_accessoryView) addSubview(m_accessoryView);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (m_backgroundView) m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(v);
    // Index 0 keeps the background behind the content view and every other subview.
    if (m_backgroundView) insertSubview(m_backgroundView, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (m_selectedBackgroundView) m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(v);
    if (m_selectedBackgroundView) {
        // Goes just above the background view, or at the bottom when there is none, so both stay
        // behind the content view; updateSelectionLook then shows or hides it to match the current
        // state.
        insertSubview(m_selectedBackgroundView, m_backgroundView ? 1 : 0);
        updateSelectionLook();
    }
    setNeedsLayout();
}

// The animated flag is ignored; the look changes at once.
void TableViewCell::setSelected(bool selected, bool) {
    m_selected = selected;
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    m_highlighted = highlighted;
    updateSelectionLook();
}

void TableViewCell::updateSelectionLook() {
    bool on = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::none;
    if (m_selectedBackgroundView) m_selectedBackgroundView->setHidden(!on);
    m_textLabel->setHighlighted(on);
    m_detailTextLabel->setHighlighted(on);
    m_imageView->setHighlighted(on);
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    // The accessory view keeps its own size and is only moved: a 24-wide view on a 320-wide cell
    // sits at x 281 and reserves 24 + 15 = 39, leaving the content view 281 wide. An accessory
    // type without a view reserves a flat 33.
    bool hasAccessory = m_accessoryView || m_accessoryType != TableViewCellAccessoryType::none;
    double accessoryWidth = 0;
    if (m_accessoryView) {
        Rect f = m_accessoryView->frame();
        accessoryWidth = f.width + kCellMargin;
        m_accessoryView->setFrame(
            {b.maxX() - kCellMargin - f.width, (b.height - f.height) / 2, f.width, f.height});
    } else if (hasAccessory) {
        accessoryWidth = kAccessoryWidth;
    }
    // Clamped at zero so a very narrow cell never gets a negative width.
    m_contentView->setFrame({0, 0, std::max(0.0, b.width - accessoryWidth), b.height});
    if (m_backgroundView) m_backgroundView->setFrame(b);
    if (m_selectedBackgroundView) m_selectedBackgroundView->setFrame(b);
    layoutStandardViews();
}

void TableViewCell::layoutStandardViews() {
    Rect c = m_contentView->bounds();
    double x = kCellMargin;
    // With an image the text starts after it plus another margin: a 40-wide image puts x at 15 +
    // 40 + 15 = 70. Only the height is capped to the content height; the width is not scaled.
    if (auto image = m_imageView->image()) {
        Size s = image->size();
        s.height = std::min(s.height, c.height);
        m_imageView->setFrame({kCellMargin, (c.height - s.height) / 2, s.width, s.height});
        x = kCellMargin + s.width + kCellMargin;
    } else {
        m_imageView->setFrame({});
    }
    double right = c.maxX() - kCellMargin;
    double width = std::max(0.0, right - x);
    switch (m_style) {
    case TableViewCellStyle::defaultStyle:
        m_textLabel->setFrame({x, 0, width, c.height});
        break;
    case TableViewCellStyle::value1:
    case TableViewCellStyle::value2: {
        // The detail is measured at its natural size, capped to the free width and right-aligned;
        // the title gets what is left minus an 8-point gap. For example, with 290 free and a
        // 100-wide detail, the title is at most 182 wide.
        Size detail = m_detailTextLabel->sizeThatFits({0, 0});
        detail.width = std::min(detail.width, width);
        Size text = m_textLabel->sizeThatFits({0, 0});
        text.width = std::min(text.width, std::max(0.0, width - detail.width - 8));
        m_textLabel->setFrame({x, 0, text.width, c.height});
        m_detailTextLabel->setFrame({right - detail.width, 0, detail.width, c.height});
        break;
    }
    case TableViewCellStyle::subtitle: {
        double h1 = m_textLabel->sizeThatFits({width, 0}).height;
        // An empty detail takes no height, so the title alone is centred vertically.
        double h2 =
            m_detailTextLabel->text().empty() ? 0 : m_detailTextLabel->sizeThatFits({width, 0}).height;
        // Centres the two lines as a pair; top goes negative when they are taller than the cell.
        double top = (c.height - h1 - h2) / 2;
        m_textLabel->setFrame({x, top, width, h1});
        m_detailTextLabel->setFrame({x, top + h1, width, h2});
        break;
    }
    }
}

// The glyph is placed from the rect's right edge, centred at x = maxX - 23; detailDisclosureButton
// and detailButton draw nothing here.
void TableViewCell::draw(Canvas& canvas, const Rect& rect) {
    bool on = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::none;
    if (on && !m_selectedBackgroundView) canvas.fillRect(rect, Color{0.85, 0.85, 0.85, 1});
    if (!m_accessoryView && (m_accessoryType == TableViewCellAccessoryType::disclosureIndicator ||
                             m_accessoryType == TableViewCellAccessoryType::checkmark)) {
        canvas.save();
        canvas.setLineWidth(2);
        canvas.setLineCap(LineCap::round);
        canvas.setLineJoin(LineJoin::round);
        canvas.beginPath();
        double x = rect.maxX() - kCellMargin - 8, y = rect.midY();
        if (m_accessoryType == TableViewCellAccessoryType::disclosureIndicator) {
            canvas.moveTo({x, y - 6.5});
            canvas.lineTo({x + 6.5, y});
            canvas.lineTo({x, y + 6.5});
            canvas.strokePath(Color{0.78, 0.78, 0.8, 1});
        } else {
            canvas.moveTo({x - 6, y});
            canvas.lineTo({x - 1, y + 5});
            canvas.lineTo({x + 8, y - 6});
            canvas.strokePath(tintColor());
        }
        canvas.restore();
    }
}

void TableViewCell::drawOverSubviews(Canvas& canvas, const Rect& rect) {
    if (!m_showsSeparator) return;
    // One pixel at the phone's scale, along the bottom.
    double left = rect.x + m_separatorInset.left, right = rect.maxX() - m_separatorInset.right;
    if (right > left) canvas.fillRect({left, rect.maxY() - 0.5, right - left, 0.5}, m_separatorColor);
}

} // namespace platform
