/*
 * Shared behaviour of pull-to-refresh header and load-more footer: per-state titles and animation
 * frames live in maps, and setState pushes the current state's entries into the label and picture
 * view. The label is re-laid out with the picture beside it, and a drawn spinner stands in when
 * refreshing has no frames. Subclasses find their scroll view through scrollView and call setState
 * and executeRefreshingBlock as scrolling events arrive.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/ScrollView.h"

#include <cmath>
#include <numbers>

namespace platform {

RefreshControl::RefreshControl(CreateKey key, double height)
    : View(key, {0, 0, 0, height}), m_height(height) {
    // Built with zero width: the flexible width mask makes it take its superview's width, and it
    // is not opaque so what is behind shows through.
    setAutoresizingMask(AutoresizingFlexibleWidth);
    setOpaque(false);
    m_label = Label::create();
    m_label->setFont(Font::system(13));
    m_label->setTextColor(Color::fromHex(0x666666));
    m_label->setTextAlignment(TextAlignment::center);
    addSubview(m_label);
    // Added after the label, so the pictures are drawn over the text.
    m_gifView = ImageView::create();
    m_gifView->setHidden(true);
    addSubview(m_gifView);
}

void RefreshControl::setImages(std::vector<std::shared_ptr<Image>> images, State state) {
    // Applied at once only when it is the current state; otherwise setState picks it up later.
    m_images[state] = std::move(images);
    if (state == m_state) showImagesForState();
    setNeedsLayout();
}

const std::vector<std::shared_ptr<Image>>& RefreshControl::imagesForState(State state) const {
    // A static empty list keeps the returned reference valid for states that were never given
    // frames.
    static const std::vector<std::shared_ptr<Image>> none;
    auto it = m_images.find(state);
    return it == m_images.end() ? none : it->second;
}

void RefreshControl::showImagesForState() {
    const auto& images = imagesForState(m_state);
    // Any running animation stops first, so the previous state's frames never keep playing.
    m_gifView->stopAnimating();
    if (images.empty()) {
        m_gifView->setHidden(true);
        return;
    }
    m_gifView->setHidden(false);
    m_gifView->setImage(images.front());
    // Only refreshing with more than one frame animates; otherwise the first frame stands still.
    // Each frame lasts 0.1 s, so 8 frames make a 0.8 s cycle.
    if (images.size() > 1 && m_state == State::refreshing) {
        m_gifView->setAnimationImages(images);
        m_gifView->setAnimationDuration(Duration(0.1 * static_cast<double>(images.size())));
        m_gifView->startAnimating();
    }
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
    // A state without a title gets empty text.
    m_label->setText(titleForState(state));
    showImagesForState();
    setNeedsLayout();
}

void RefreshControl::executeRefreshingBlock() {
    auto weak = platform::weakFrom<RefreshControl>(this);
    // The block runs on a later turn and only if the control still exists and is still refreshing,
    // so an endRefreshing before that turn cancels it.
    RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (self && self->isRefreshing() && self->m_block) self->m_block();
    });
}

void RefreshControl::layoutSubviews() {
    m_label->setFrame(bounds());
    if (auto image = m_gifView->image()) {
        Size size = image->size();
        double textWidth = m_label->isHidden() || m_label->text().empty()
                               ? 0
                               : TextLayout::measureText(m_label->text(), m_label->font(), {0, 0}).width;
        // Beside the text when there is one, else in the middle.
        double x = textWidth > 0 ? bounds().midX() - textWidth / 2 - 10 - size.width
                                 : bounds().midX() - size.width / 2;
        m_gifView->setFrame({x, bounds().midY() - size.height / 2, size.width, size.height});
    }
}

void RefreshControl::draw(Canvas& canvas, const Rect& rect) {
    // A spinner (twelve spokes) left of the text while refreshing, unless pictures play there.
    if (m_state != State::refreshing || !imagesForState(m_state).empty()) return;
    double textWidth = TextLayout::measureText(m_label->text(), m_label->font(), {0, 0}).width;
    // Example: bounds 320 wide and text 80 wide put the centre at x = 100, so spokes reach from 91
    // to 109, 11 points left of the text.
    Point c{rect.midX() - textWidth / 2 - 20, rect.midY()};
    canvas.save();
    canvas.setLineWidth(2);
    canvas.setLineCap(LineCap::round);
    for (int i = 0; i < 12; ++i) {
        double a = i * std::numbers::pi / 6;
        canvas.beginPath();
        canvas.moveTo({c.x + 5 * std::cos(a), c.y + 5 * std::sin(a)});
        canvas.lineTo({c.x + 9 * std::cos(a), c.y + 9 * std::sin(a)});
        // Opacity rises from 0.25 for the first spoke to 1.0 for the twelfth.
        canvas.strokePath(Color{0.4, 0.4, 0.4, 0.25 + 0.75 * i / 11.0});
    }
    canvas.restore();
}

} // namespace platform
