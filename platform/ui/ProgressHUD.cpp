/*
 * Implements the HUD as a transparent view covering its superview that draws an optional dim
 * layer, a rounded box and a twelve-spoke spinner, with the labels and an optional custom view
 * laid out inside the box. show and hide flip m_showing and advance m_hideGeneration; the fade's
 * completion and the delayed hide each capture the generation and act only if it is unchanged, so
 * a later show or hide cancels them. done is where the HUD leaves its superview and reports
 * didDismiss.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr double kSpinnerSize = 37;
constexpr double kPadding = 4;
} // namespace

std::shared_ptr<ProgressHUD> ProgressHUD::create(const std::shared_ptr<View>& view) {
    // A null view gives an empty frame.
    auto hud = platform::make<ProgressHUD>(view ? view->bounds() : Rect{});
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
    if (!view) return nullptr;
    auto hud = create(view);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view) {
    if (!view) return nullptr;
    const auto& subs = view->subviews();
    // Searches from the last subview, the one drawn on top, so the most recently added HUD is
    // found first.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it)) return hud;
    return nullptr;
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    // A HUD hidden this way always leaves its superview, whatever it was set to before.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

ProgressHUD::ProgressHUD(CreateKey key, const Rect& frame) : View(key, frame) {
    setOpaque(false);
    // Flexible size keeps it covering its superview when that resizes.
    setAutoresizingMask(AutoresizingFlexibleSize);
    m_label = Label::create();
    m_label->setFont(Font::boldSystem(16));
    m_label->setTextColor(Color::white());
    m_label->setTextAlignment(TextAlignment::center);
    m_detailsLabel = Label::create();
    m_detailsLabel->setFont(Font::boldSystem(12));
    m_detailsLabel->setTextColor(Color::white());
    m_detailsLabel->setTextAlignment(TextAlignment::center);
    m_detailsLabel->setNumberOfLines(0);
    addSubview(m_label);
    addSubview(m_detailsLabel);
    // Invisible until show sets its alpha.
    setAlpha(0);
}

void ProgressHUD::setMode(ProgressHUDMode m) {
    m_mode = m;
    setNeedsLayout();
}

void ProgressHUD::setLabelText(const std::string& text) {
    m_label->setText(text);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(const std::string& text) {
    m_detailsLabel->setText(text);
    setNeedsLayout();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> v) {
    // The old custom view is detached before being replaced, so only one is ever a subview.
    if (m_customView) m_customView->removeFromSuperview();
    m_customView = std::move(v);
    if (m_customView) addSubview(m_customView);
    setNeedsLayout();
}

void ProgressHUD::show(bool) {
    ++m_hideGeneration; // a pending delayed hide no longer applies
    m_showing = true;
    if (m_willPresent) m_willPresent(*this);
    // The fade-in has no observable end state other than being shown.
    setAlpha(1);
    setNeedsLayout();
}

void ProgressHUD::hide(bool animated) {
    // A hide while already hidden does nothing, so didDismiss fires once per show.
    if (!m_showing) return;
    m_showing = false;
    std::uint64_t generation = ++m_hideGeneration;
    // Without animation it finishes at once, with no generation check needed.
    if (!animated) return done();
    auto weak = platform::weakFrom<ProgressHUD>(this);
    // The fade: the HUD stays (transparent) until the animation is over.
    View::animateWithDuration(
        Duration(0.3), [this] { setAlpha(0); },
        [weak, generation](bool) {
            auto self = weak.lock();
            // A show or another hide during the fade changed the generation, so done is skipped,
            // e.g. a show mid-fade leaves the HUD in place.
            if (self && self->m_hideGeneration == generation) self->done();
        });
}

void ProgressHUD::hide(bool animated, Duration afterDelay) {
    auto weak = platform::weakFrom<ProgressHUD>(this);
    // Reads the generation without advancing it: e.g. hide after 2 s followed by show at 1 s makes
    // the delayed hide find a newer generation and do nothing.
    std::uint64_t generation = m_hideGeneration;
    RunLoop::main().postAfterDetached(afterDelay, [weak, animated, generation] {
        auto self = weak.lock();
        if (self && self->m_hideGeneration == generation) self->hide(animated);
    });
}

void ProgressHUD::done() {
    // Holds a strong reference so the HUD outlives its removal from the superview until didDismiss
    // has run.
    auto keep = weak_from_this().lock();
    setAlpha(0);
    if (m_removeOnHide) removeFromSuperview();
    if (m_didDismiss) m_didDismiss(*this);
}

void ProgressHUD::layoutSubviews() {
    Rect b = bounds();
    // Leaves two margins on each side of the content, e.g. 320 wide with margin 20 gives 240.
    double maxWidth = std::max(0.0, b.width - 4 * m_margin);
    Size indicator{};
    if (m_mode == ProgressHUDMode::indeterminate)
        indicator = {kSpinnerSize, kSpinnerSize};
    else if (m_mode == ProgressHUDMode::customView && m_customView)
        indicator = m_customView->frame().size();
    Size label = m_label->sizeThatFits({maxWidth, 0});
    label.width = std::min(label.width, maxWidth);
    Size details = m_detailsLabel->sizeThatFits({maxWidth, 0});
    details.width = std::min(details.width, maxWidth);

    // The box is the widest piece plus one margin on each side, e.g. spinner 37 and label 100 give
    // 140.
    double width = std::max({indicator.width, label.width, details.width}) + 2 * m_margin;
    double height = 2 * m_margin + indicator.height;
    // The padding goes between indicator and label only when both are present.
    if (label.height > 0) height += (indicator.height > 0 ? kPadding : 0) + label.height;
    if (details.height > 0) height += kPadding + details.height;
    // Centred in the bounds, then moved by the offset.
    m_box = {b.midX() - width / 2 + m_offset.x, b.midY() - height / 2 + m_offset.y, width, height};

    double y = m_box.y + m_margin;
    // The indicator slot: the spinner is drawn here and the custom view is given the same frame.
    m_spinner = {m_box.midX() - indicator.width / 2, y, indicator.width, indicator.height};
    if (m_customView) {
        // The custom view stays a subview in other modes but is hidden there.
        m_customView->setHidden(m_mode != ProgressHUDMode::customView);
        m_customView->setFrame(m_spinner);
    }
    y += indicator.height;
    if (label.height > 0 && indicator.height > 0) y += kPadding;
    m_label->setFrame({m_box.midX() - label.width / 2, y, label.width, label.height});
    y += label.height;
    if (details.height > 0) y += kPadding;
    m_detailsLabel->setFrame({m_box.midX() - details.width / 2, y, details.width, details.height});
}

void ProgressHUD::draw(Canvas& canvas, const Rect& rect) {
    if (m_dim) canvas.fillRect(rect, Color::black().withAlpha(0.4));
    canvas.fillRoundedRect(m_box, 10, m_boxColor);
    // Only the indeterminate mode draws a spinner; the other modes show just the box.
    if (m_mode != ProgressHUDMode::indeterminate) return;
    Point c = m_spinner.center();
    canvas.save();
    canvas.setLineWidth(3);
    canvas.setLineCap(LineCap::round);
    for (int i = 0; i < 12; ++i) {
        // Twelve spokes 30 degrees apart, each a stroke from radius 9 to radius 16.
        double a = i * std::numbers::pi / 6;
        canvas.beginPath();
        canvas.moveTo({c.x + 9 * std::cos(a), c.y + 9 * std::sin(a)});
        canvas.lineTo({c.x + 16 * std::cos(a), c.y + 16 * std::sin(a)});
        // Alpha rises from 0.25 on the first spoke to 1.0 on the twelfth.
        canvas.strokePath(Color::white().withAlpha(0.25 + 0.75 * i / 11.0));
    }
    canvas.restore();
}

} // namespace platform
