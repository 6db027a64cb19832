/*
 * Implements the shared floating alert. Static show calls fetch the lazily made instance and route
 * through present, which settles any alert still showing, stores the blocks, sizes and builds the
 * box with loadAlertView and buildUI, and arms a timer for tips. Leaving goes through dismiss,
 * whose fade completion takes the view off the window and then runs the one block still owed. A
 * serial number, bumped by every present and reset, marks which alert a timer or fade belongs to,
 * so a stale callback returns without touching the newer alert. Icons are stroked point runs drawn
 * by a private view inside logoView.
 */
#include "uikit/ZIZAlertView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "uikit/TextCountLimit.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace vuvar {

namespace {
constexpr double kIconPi = 3.14159265358979323846;
}

using platform::Color;
using platform::Rect;
using platform::Size;
using platform::View;

namespace {

// One mutex guards the shared-instance slot in both loadAlertView and reset.
std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<ZIZAlertView>& instanceSlot() {
    static std::shared_ptr<ZIZAlertView> instance;
    return instance;
}

// True only for a present, non-empty text; an empty string counts as nothing to show.
bool shown(const ZIZAlertView::Text& text) {
    return text && !text->empty();
}

} // namespace

// ---- class operations ----

std::shared_ptr<ZIZAlertView> ZIZAlertView::loadAlertView() {
    std::lock_guard lock(instanceMutex());
    auto& instance = instanceSlot();
    if (!instance) {
        auto window = platform::Window::keyWindow();
        // Only the first call picks a frame, from the key window or else the main screen; later
        // calls return the same instance unchanged.
        const Rect frame = window ? window->bounds() : platform::Screen::main().bounds();
        instance = platform::make<ZIZAlertView>(frame);
    }
    return instance;
}

void ZIZAlertView::reset() {
    std::shared_ptr<ZIZAlertView> instance;
    {
        std::lock_guard lock(instanceMutex());
        // The slot is only read under the lock; the state changes below run on the copy after the
        // lock is released.
        instance = instanceSlot();
    }
    if (!instance) return;
    // Bumping the serial makes a pending tips timer or fade completion return early, and clearing
    // the blocks means none of them runs.
    instance->cancelTimer();
    ++instance->m_serial;
    instance->m_removeBlock = nullptr;
    instance->m_confirmBlock = nullptr;
    instance->m_showing = false;
    instance->m_dismissing = false;
    instance->setAlpha(1);
    instance->removeFromSuperview();
}

void ZIZAlertView::showAlertSuccess(Text tips, Block successBlock) {
    loadAlertView()->showAlert(successTips, std::move(tips), std::move(successBlock));
}

void ZIZAlertView::showAlertFailure(Text tips, Block failureBlock) {
    loadAlertView()->showAlert(failureTips, std::move(tips), std::move(failureBlock));
}

void ZIZAlertView::showAlertCaution(Text tips, Block cautionBlock) {
    loadAlertView()->showAlert(cautionTips, std::move(tips), std::move(cautionBlock));
}

void ZIZAlertView::showAlertSuccessTitle(Text title, Text tips, Block successBlock) {
    loadAlertView()->showAlert(successTitle, std::move(title), std::move(tips), std::move(successBlock));
}

void ZIZAlertView::showAlertFailureTitle(Text title, Text tips, Block failureBlock) {
    loadAlertView()->showAlert(failureTitle, std::move(title), std::move(tips), std::move(failureBlock));
}

void ZIZAlertView::showAlertCautionTitle(Text title, Text tips, Block cautionBlock) {
    loadAlertView()->showAlert(cautionTitle, std::move(title), std::move(tips), std::move(cautionBlock));
}

void ZIZAlertView::showChooseSuccessTitle(Text title, Text tips, Block okBlock, Block cancelBlock) {
    loadAlertView()->showAlert(successChoice, std::move(title), std::move(tips), std::move(okBlock),
                               std::move(cancelBlock));
}

void ZIZAlertView::showChooseFailureTitle(Text title, Text tips, Block okBlock, Block cancelBlock) {
    loadAlertView()->showAlert(failureChoice, std::move(title), std::move(tips), std::move(okBlock),
                               std::move(cancelBlock));
}

void ZIZAlertView::showChooseCautionTitle(Text title, Text tips, Block okBlock, Block cancelBlock) {
    loadAlertView()->showAlert(cautionChoice, std::move(title), std::move(tips), std::move(okBlock),
                               std::move(cancelBlock));
}

// ---- instance ----

ZIZAlertView::ZIZAlertView(platform::CreateKey key, const Rect& frame) : View(key, frame) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
}

void ZIZAlertView::showAlert(Kind kind, Text tips, Block block) {
    present(kind, std::nullopt, std::move(tips), std::move(block), nullptr);
}

void ZIZAlertView::showAlert(Kind kind, Text title, Text tips, Block block) {
    present(kind, std::move(title), std::move(tips), std::move(block), nullptr);
}

void ZIZAlertView::showAlert(Kind kind, Text title, Text tips, Block okBlock, Block cancelBlock) {
    // The cancel block becomes removeBlock, so a replacement or any dismissal without confirming
    // runs it; okBlock runs only through confirmAlertView.
    present(kind, std::move(title), std::move(tips), std::move(cancelBlock), std::move(okBlock));
}

void ZIZAlertView::present(Kind kind, Text title, Text tips, Block removeBlock, Block confirmBlock) {
    // The alert still showing (or fading) gives way at once; a block of it that has not run runs
    // once this alert is in place, so whatever that block shows wins in turn.
    Block replaced;
    // Only a still-showing alert hands over its removeBlock; during a confirmed fade that slot
    // already holds the ok block, since dismiss moved it there. An unanswered choice's ok block is
    // dropped.
    if (m_showing) replaced = std::exchange(m_removeBlock, nullptr);
    cancelTimer();
    // The new serial orphans the old alert's timer and fade completion.
    ++m_serial;
    m_kind = kind;
    m_showing = true;
    m_dismissing = false;
    m_removeBlock = std::move(removeBlock);
    m_confirmBlock = std::move(confirmBlock);

    loadAlertView(std::move(title), std::move(tips), kind);
    buildUI(kind);

    if (isTips(kind)) {
        // The captured serial makes a timer that fires after another alert or a reset return
        // without dismissing anything.
        const std::uint64_t serial = m_serial;
        m_timer = platform::RunLoop::main().postAfter(kTipsDuration, [this, serial] {
            if (m_serial != serial) return;
            m_timer.reset();
            removeAlertView();
        });
    }
    // Runs after the new alert is fully in place, so if the old block shows another alert, that
    // one replaces this one at once.
    if (replaced) replaced();
}

void ZIZAlertView::loadAlertView(Text title, Text tips, Kind kind) {
    auto self = shared_from_this();
    // Detaching first lets the same instance be added again on top, at alert level, for every new
    // alert.
    removeFromSuperview();
    if (auto window = platform::Window::keyWindow()) {
        setFrame(window->bounds());
        window->addOverlay(self, platform::Window::kAlertLevel);
    } else {
        // With no key window the alert is not attached, but its state, sizes and tips timer still
        // go ahead.
        platform::debugLog("ZIZAlertView: no key window to show the alert on");
    }
    setAlpha(1);

    // The substitute is chosen before cutting and measuring, so its own size sets the box.
    if (tips && tips->empty()) {
        const bool success = kind == successTips || kind == successTitle || kind == successChoice;
        tips = success ? std::string(kEmptySuccessText)
                       : platform::Bundle::main().localizedString("alert_failure");
    }
    m_titleStr = shownText(std::move(title));
    m_tipsStr = shownText(std::move(tips));
    // Set again for every alert, so a font given through the setters lasts only until the next
    // show.
    m_titleFont = platform::Font::system(16);
    m_tipsFont = platform::Font::system(14);

    m_titleWidth = getSize(m_titleStr, m_titleFont).width;
    const Size tipsSize = getSize(m_tipsStr, m_tipsFont);
    m_tipsWidth = tipsSize.width;
    m_tipsHeight = tipsSize.height;

    const Rect app = platform::Screen::main().applicationFrame();
    const double maxWidth = app.width - 60, maxHeight = app.height + 20;
    // Example: a tip 100 wide gives 115, raised to 160; on a 375-wide application frame a 400-wide
    // one becomes 415, capped at 315.
    auto clampWidth = [&](double width) { return width < 160 ? 160 : std::min(width, maxWidth); };
    // The max keeps the upper bound from falling below 50 on a very short frame, since std::clamp
    // needs the upper bound no lower than the lower one.
    auto clampHeight = [&](double height) { return std::clamp(height, 50.0, std::max(50.0, maxHeight)); };
    if (isTips(kind)) {
        m_groundWidth = clampWidth(m_tipsWidth + 15);
        m_otherHeight = 30;
        m_groundHeight = clampHeight(30 + m_tipsHeight);
    } else {
        m_groundWidth = clampWidth(std::max(m_titleWidth, m_tipsWidth) + 15);
        const bool hasTitle = shown(m_titleStr), hasTips = shown(m_tipsStr);
        // Fixed room for everything but the message, by which parts show: a title with a 34-high
        // message gives a box 130 + 34 = 164 high.
        m_otherHeight = hasTitle && hasTips ? 130 : hasTips ? 95 : hasTitle ? 115 : 80;
        m_groundHeight = clampHeight(m_otherHeight + (hasTips ? m_tipsHeight : 0));
    }
    // A message taller than that fixed room switches to a non-editable text view: a tip 40 high
    // exceeds 30, a titled message must exceed 130.
    m_didUseTextView = m_tipsHeight > m_otherHeight;
}

ZIZAlertView::Text ZIZAlertView::shownText(Text text) {
    if (!text) return text;
    std::string cut = TextCountLimit::prefix(*text, kMaxShownLength);
    // Equal byte sizes mean nothing was cut, so the text returns unchanged; otherwise the cut gets
    // an ellipsis appended.
    if (cut.size() == text->size()) return text;
    return cut + "\u2026";
}

Size ZIZAlertView::getSize(const Text& text, const platform::Font& font) {
    if (!shown(text)) return {};
    auto label = platform::Label::create();
    label->setNumberOfLines(0);
    label->setFont(font);
    label->setText(*text);
    // Height 0 leaves the label free to grow to as many lines as the text needs at that width.
    return label->sizeThatFits({platform::Screen::main().applicationFrame().width - 75, 0});
}

std::shared_ptr<View> ZIZAlertView::separator(const Rect& frame) const {
    auto line = View::create(frame);
    line->setBackgroundColor(m_currentColor);
    return line;
}

std::shared_ptr<View> ZIZAlertView::makeButton(const std::string& title, const Rect& frame, bool confirms) {
    auto button = platform::Button::create(platform::ButtonType::custom, frame);
    button->titleLabel()->setFont(platform::Font::boldSystem(18));
    button->setTitle(title, platform::ControlStateNormal);
    button->setTitleColor(Color::white(), platform::ControlStateNormal);
    button->setTitleColor(Color::white().withAlpha(0.5), platform::ControlStateHighlighted);
    // The action holds the alert weakly, so a button that outlives it does nothing on a tap.
    auto weak = platform::weakFrom<ZIZAlertView>(this);
    button->addTarget(
        [weak, confirms] {
            auto self = weak.lock();
            if (!self) return;
            // A titled alert's single "确定" is built with confirms false, so it runs removeBlock,
            // where showAlert stored that alert's block.
            if (confirms)
                self->confirmAlertView();
            else
                self->removeAlertView();
        },
        platform::ControlEventTouchUpInside);
    return button;
}

void ZIZAlertView::buildUI(Kind kind) {
    // Each alert rebuilds the box from scratch, dropping the previous one together with its labels
    // and buttons.
    if (m_groundView) m_groundView->removeFromSuperview();
    const Rect app = platform::Screen::main().applicationFrame();
    const double gw = m_groundWidth, gh = m_groundHeight;

    m_groundView = View::create({0, 0, gw, gh});
    // Centred at half the application frame's width and at half its height plus 20, matching the
    // height bound used in loadAlertView.
    m_groundView->setCenter({app.width / 2, (app.height + 20) / 2});
    m_groundView->setBackgroundColor(Color::black().withAlpha(0.8));
    m_groundView->layer().setCornerRadius(8);
    addSubview(m_groundView);

    const bool hasTitle = shown(m_titleStr);
    if (hasTitle) {
        auto label = platform::Label::create(Rect{(gw - m_titleWidth) / 2, 15, m_titleWidth, 20});
        label->setBackgroundColor(Color::clear());
        label->setTextAlignment(platform::TextAlignment::center);
        label->setTextColor(Color::white());
        label->setFont(m_titleFont);
        label->setText(*m_titleStr);
        m_groundView->addSubview(label);
    }
    if (shown(m_tipsStr)) {
        // The title sits at y 15 and is 20 high; the message starts at 50 below a title, or at 15
        // on its own.
        const double top = hasTitle ? 50 : 15;
        if (m_didUseTextView) {
            auto text =
                platform::TextView::create({(gw - m_tipsWidth) / 2, top, m_tipsWidth, gh - m_otherHeight});
            text->setBackgroundColor(Color::clear());
            text->setEditable(false);
            text->setTextColor(Color::white());
            text->setFont(m_tipsFont);
            text->setText(*m_tipsStr);
            m_groundView->addSubview(text);
        } else {
            auto label =
                platform::Label::create(Rect{(gw - m_tipsWidth) / 2, top, m_tipsWidth, m_tipsHeight});
            label->setNumberOfLines(0);
            label->setTextAlignment(platform::TextAlignment::center);
            label->setTextColor(Color::white());
            label->setFont(m_tipsFont);
            label->setText(*m_tipsStr);
            m_groundView->addSubview(label);
        }
    }

    // A zero-sized anchor at the top centre for the icon drawers, made for every alert whatever
    // its kind.
    m_logoView = View::create({gw / 2, 15, 0, 0});
    m_groundView->addSubview(m_logoView);

    if (isChoice(kind)) {
        // Example: gw 200 gives buttons 99.65 wide at x 0 and x 100.35, leaving a 0.7 gap that the
        // vertical separator at 99.65 fills; the horizontal separator sits just above the button
        // row.
        const double half = gw / 2 - 0.35;
        m_groundView->addSubview(makeButton("取消", {0, gh - 50, half, 50}, false));
        m_groundView->addSubview(makeButton("确定", {gw / 2 + 0.35, gh - 50, half, 50}, true));
        m_groundView->addSubview(separator({0, gh - 50.7, gw, 0.7}));
        m_groundView->addSubview(separator({half, gh - 50, 0.7, 50}));
    } else if (!isTips(kind)) {
        m_groundView->addSubview(makeButton("确定", {0, gh - 50, gw, 50}, false));
        m_groundView->addSubview(separator({0, gh - 50.7, gw, 0.7}));
    }
}

void ZIZAlertView::removeAlertView() {
    dismiss(false);
}

void ZIZAlertView::confirmAlertView() {
    dismiss(true);
}

void ZIZAlertView::dismiss(bool confirmed) {
    // A second tap, a timer after a tap or any dismiss during the fade is ignored, so the owed
    // block cannot run twice.
    if (!m_showing || m_dismissing) return;
    m_dismissing = true;
    cancelTimer();
    // From here on removeBlock is the one block this alert still owes.
    if (confirmed)
        m_removeBlock = std::exchange(m_confirmBlock, nullptr);
    else
        m_confirmBlock = nullptr;

    // The animation and its completion both hold a strong handle, so the view lives until the fade
    // ends.
    auto self = platform::sharedFrom<ZIZAlertView>(this);
    const std::uint64_t serial = m_serial;
    setAlpha(1);
    View::animateWithDuration(
        kFadeDuration, [self] { self->setAlpha(0); },
        [self, serial](bool) {
            // A newer alert took over meanwhile: it ran this one's block when it came.
            if (self->m_serial != serial || !self->m_showing) return;
            // The block is taken out before the view leaves, so a present or dismiss called from
            // inside it finds no block to run again.
            Block block = std::exchange(self->m_removeBlock, nullptr);
            self->m_showing = false;
            self->m_dismissing = false;
            // Alpha goes back to 1 so the next present starts fully visible.
            self->setAlpha(1);
            self->removeFromSuperview();
            // Last, so an alert the block shows is not taken away with this one.
            if (block) block();
        });
}

void ZIZAlertView::cancelTimer() {
    // Dropping the owned task cancels a pending tips timeout.
    m_timer.reset();
}

// Touches that begin, move or are cancelled do nothing here; only a touch that ends acts.
void ZIZAlertView::touchesBegan(const std::vector<platform::Touch>&) {}

void ZIZAlertView::touchesMoved(const std::vector<platform::Touch>&) {}

void ZIZAlertView::touchesEnded(const std::vector<platform::Touch>&) {
    // Titled and choice alerts ignore this tap, so only their buttons dismiss them.
    if (m_showing && isTips(m_kind)) removeAlertView();
}

void ZIZAlertView::touchesCancelled(const std::vector<platform::Touch>&) {}

namespace {

// A stroked path over its parent: what a shape layer with a clear fill draws.
class IconStrokeView : public platform::View {
  public:
    IconStrokeView(platform::CreateKey key, ZIZAlertView::IconPath path, platform::Color color)
        : View(key), m_path(std::move(path)), m_color(color) {
        setOpaque(false);
        // The stroke view takes no touches itself.
        setUserInteractionEnabled(false);
    }
    void draw(platform::Canvas& canvas, const platform::Rect&) override {
        canvas.save();
        canvas.setLineWidth(5);
        canvas.setLineCap(platform::LineCap::round);
        for (const auto& run : m_path) {
            // A run of fewer than two points has no segment to stroke and is skipped.
            if (run.size() < 2) continue;
            canvas.beginPath();
            canvas.moveTo(run.front());
            for (std::size_t i = 1; i < run.size(); ++i)
                canvas.lineTo(run[i]);
            canvas.strokePath(m_color);
        }
        canvas.restore();
    }

  private:
    ZIZAlertView::IconPath m_path;
    platform::Color m_color;
};

// A circle of radius r around c, as a run of points, from angle a0 to a1 (radians).
std::vector<platform::Point> arcRun(platform::Point c, double r, double a0, double a1) {
    std::vector<platform::Point> run;
    // 48 steps give 49 points with both ends included, so a run from 0 to 2π ends where it began
    // and closes the circle.
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        double a = a0 + (a1 - a0) * i / steps;
        run.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return run;
}

} // namespace

void ZIZAlertView::showLayerPath(const IconPath& path) {
    if (!m_logoView) return;
    // A new stroke view is added on every call, so earlier icons in logoView stay underneath it.
    auto stroke = platform::make<IconStrokeView>(path, m_currentColor);
    stroke->setFrame(m_logoView->bounds());
    m_logoView->addSubview(stroke);
    platform::LayerAnimation drawing;
    drawing.keyPath = "strokeEnd";
    drawing.duration = platform::Duration(0.5);
    drawing.description = "from 0 to 1";
    stroke->layer().addAnimation("strokeEnd", drawing);
}

void ZIZAlertView::drawSuccess() {
    if (!m_logoView) return;
    auto b = m_logoView->bounds();
    platform::Point c{b.midX(), b.midY()};
    // The 3-point inset keeps the 5-wide stroke's half width of 2.5 inside the bounds; a 60 by 60
    // logoView gives r = 27.
    double r = std::min(b.width, b.height) / 2 - 3;
    showLayerPath(
        {arcRun(c, r, 0, 2 * kIconPi),
         {{c.x - r * 0.45, c.y}, {c.x - r * 0.1, c.y + r * 0.35}, {c.x + r * 0.5, c.y - r * 0.35}}});
}

void ZIZAlertView::drawFailure() {
    if (!m_logoView) return;
    auto b = m_logoView->bounds();
    platform::Point c{b.midX(), b.midY()};
    double r = std::min(b.width, b.height) / 2 - 3;
    // With r 27, k is 9.45, so each arm of the cross reaches 9.45 from the centre along both axes.
    double k = r * 0.35;
    showLayerPath({arcRun(c, r, 0, 2 * kIconPi),
                   {{c.x - k, c.y - k}, {c.x + k, c.y + k}},
                   {{c.x + k, c.y - k}, {c.x - k, c.y + k}}});
}

void ZIZAlertView::drawCaution() {
    if (!m_logoView) return;
    auto b = m_logoView->bounds();
    platform::Point c{b.midX(), b.midY()};
    double r = std::min(b.width, b.height) / 2 - 3;
    // A bar from 0.5r above the centre to 0.15r below it, then a 0.03r run that the round caps
    // widen into a dot (0.81 long when r is 27).
    showLayerPath({arcRun(c, r, 0, 2 * kIconPi),
                   {{c.x, c.y - r * 0.5}, {c.x, c.y + r * 0.15}},
                   {{c.x, c.y + r * 0.42}, {c.x, c.y + r * 0.45}}});
}

} // namespace vuvar
