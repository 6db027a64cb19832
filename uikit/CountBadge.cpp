/*
 * Holds a badge's count text and its red label in the parent view. The label is created on the
 * first nonzero count, takes a scale bounce when the text changes, is resized to fit its text
 * inside an animation block, and shrinks away when the count is cleared. setBadgeValue drives
 * everything: it stores the clamped text, then either removes the badge or calls
 * updateBadgeValueAnimated, which in turn calls updateBadgeFrame.
 */
#include "uikit/CountBadge.h"
#include "platform/foundation/Lifetime.h"

#include <algorithm>
#include <charconv>

namespace vuvar {

namespace {
constexpr const char* kBounceKey = "bounceAnimation";

// The integer at the start of the text, as a number reader of the phone does (0 when none).
long long integerValue(const std::string& text) {
    auto begin = text.data();
    auto end = text.data() + text.size();
    while (begin != end && *begin == ' ')
        ++begin;
    // from_chars rejects a leading plus sign, so it is skipped here together with the leading
    // spaces.
    if (begin != end && *begin == '+') ++begin;
    long long value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // An overflowing number such as "99999999999999999999" gives 1000000, which the caller clamps
    // to "999"; an overflowing negative number gives -1, which keeps the text as given.
    if (ec == std::errc::result_out_of_range) return ptr != begin && *begin == '-' ? -1 : 1000000;
    // Text with no leading digits, such as "new", gives 0 and is therefore stored unchanged.
    return ec == std::errc() ? value : 0;
}
} // namespace

void CountBadge::setBadgeValue(const std::string& value) {
    // "1500" is stored as "999", while "12a" reads as 12 and is kept as "12a".
    m_badgeValue = integerValue(value) > 999 ? "999" : value;
    // The test uses the raw text, so only "" and exactly "0" remove the badge; "00" still shows
    // one.
    if (value.empty() || value == "0") {
        removeBadge();
        return;
    }
    if (!m_badge) {
        m_badge = platform::Label::create(m_newBadgeFrame);
        m_badge->setUserInteractionEnabled(false);
        m_badge->setBackgroundColor(platform::Color::fromRGB255(255, 0, 0));
        m_badge->setTextColor(platform::Color::white());
        m_badge->setFont(platform::Font::system(11));
        m_badge->setTextAlignment(platform::TextAlignment::center);
        m_parent.addSubview(m_badge);
        // A new badge is sized without the bounce.
        updateBadgeValueAnimated(false);
    } else {
        updateBadgeValueAnimated(true);
    }
}

void CountBadge::updateBadgeValueAnimated(bool animated) {
    if (!m_badge) return;
    // The bounce runs only when the shown text actually changes.
    if (animated && m_badge->text() != m_badgeValue) {
        platform::LayerAnimation bounce;
        bounce.keyPath = "transform.scale";
        bounce.duration = platform::Duration(0.2);
        bounce.description = "from 1.5 to 1.0, timing (0.4, 1.3) (1.0, 1.0)";
        m_badge->layer().addAnimation(kBounceKey, bounce);
    }
    m_badge->setText(m_badgeValue);
    // Even without animation, the frame update goes through an animation block, with a negligible
    // duration.
    platform::View::animateWithDuration(platform::Duration(animated ? 0.2 : 0.000001),
                                        [this] { updateBadgeFrame(); });
}

void CountBadge::updateBadgeFrame() {
    if (!m_badge) return;
    // The measurement is made on a copy, so sizeToFit never changes the live label's frame.
    auto copy = duplicateLabel(*m_badge);
    copy->sizeToFit();
    const platform::Size fitted = copy->frame().size();
    const double minHeight = std::max(fitted.height, 8.0);
    platform::Rect frame = m_badge->frame();
    // Text measuring 7 by 13 gives a 19 by 19 frame with radius 9.5, which is a circle; text 20
    // wide gives 26 by 19, which is a pill.
    frame.width = std::max(fitted.width, minHeight) + 6;
    frame.height = minHeight + 6;
    m_badge->setFrame(frame);
    m_badge->layer().setCornerRadius(frame.height / 2);
    m_badge->layer().setMasksToBounds(true);
}

std::shared_ptr<platform::Label> CountBadge::duplicateLabel(const platform::Label& labelToCopy) {
    auto copy = platform::Label::create(labelToCopy.frame());
    copy->setText(labelToCopy.text());
    copy->setFont(labelToCopy.font());
    return copy;
}

void CountBadge::removeBadge() {
    if (!m_badge) return;
    // Forgotten at once, so a count that comes during the shrinking gets a badge of its own; the
    // completion only touches the label, as the owner may be gone by then.
    platform::View::animateWithDuration(
        platform::Duration(0.2),
        [badge = m_badge] { badge->setTransform(platform::AffineTransform::scale(0, 0)); },
        platform::ignoreArgs(platform::weakCall(m_badge, &platform::Label::removeFromSuperview)));
    m_badge.reset();
}

} // namespace vuvar
