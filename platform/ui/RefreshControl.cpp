#include "platform/ui/RefreshControl.h"

#include "platform/foundation/RunLoop.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/ScrollView.h"

#include <cmath>
#include <numbers>

namespace platform {

RefreshControl::RefreshControl(double height) : View({0, 0, 0, height}), m_height(height) {
    setAutoresizingMask(AutoresizingFlexibleWidth);
    setOpaque(false);
    m_label = Label::create();
    m_label->setFont(Font::system(13));
    m_label->setTextColor(Color::fromHex(0x666666));
    m_label->setTextAlignment(TextAlignment::center);
    addSubview(m_label);
}

ScrollView* RefreshControl::scrollView() const {
    return dynamic_cast<ScrollView*>(superviewPtr());
}

void RefreshControl::setTitle(const std::string& title, State state) {
    m_titles[state] = title;
    if (state == m_state) m_label->setText(title);
    setNeedsLayout();
}

std::string RefreshControl::titleForState(State state) const {
    auto it = m_titles.find(state);
    return it == m_titles.end() ? std::string() : it->second;
}

void RefreshControl::setState(State state) {
    m_state = state;
    m_label->setText(titleForState(state));
    setNeedsLayout();
}

void RefreshControl::executeRefreshingBlock() {
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().post([weak] {
        auto self = std::static_pointer_cast<RefreshControl>(weak.lock());
        if (self && self->isRefreshing() && self->m_block) self->m_block();
    });
}

void RefreshControl::layoutSubviews() {
    m_label->setFrame(bounds());
}

void RefreshControl::draw(Canvas& canvas, const Rect& rect) {
    // A spinner (twelve spokes) left of the text while refreshing.
    if (m_state != State::refreshing) return;
    double textWidth = TextLayout::measureText(m_label->text(), m_label->font(), {0, 0}).width;
    Point c{rect.midX() - textWidth / 2 - 20, rect.midY()};
    canvas.save();
    canvas.setLineWidth(2);
    canvas.setLineCap(LineCap::round);
    for (int i = 0; i < 12; ++i) {
        double a = i * std::numbers::pi / 6;
        canvas.beginPath();
        canvas.moveTo({c.x + 5 * std::cos(a), c.y + 5 * std::sin(a)});
        canvas.lineTo({c.x + 9 * std::cos(a), c.y + 9 * std::sin(a)});
        canvas.strokePath(Color{0.4, 0.4, 0.4, 0.25 + 0.75 * i / 11.0});
    }
    canvas.restore();
}

} // namespace platform
