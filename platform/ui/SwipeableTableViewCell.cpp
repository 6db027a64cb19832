/*
 * A table cell whose right utility buttons sit in a clipping container behind the content. A
 * finished swipe of more than 20 points opens or closes them, and a tap on the content closes
 * them. One revealed flag drives everything: show and hide set it, enable or disable the
 * tap-to-close recogniser, and lay out at once. layoutSubviews then sizes the container, shifts
 * the content and orders the subviews. Button taps reach the delegate only while the cell is open.
 */
#include "platform/ui/SwipeableTableViewCell.h"

#include <cmath>

namespace platform {

namespace {

// How far the finger must have gone to the side for the swipe to open or close the buttons.
constexpr double kSwipeThreshold = 20;

} // namespace

std::shared_ptr<SwipeableTableViewCell> SwipeableTableViewCell::create(TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier) {
    return make<SwipeableTableViewCell>(style, reuseIdentifier);
}

SwipeableTableViewCell::SwipeableTableViewCell(CreateKey key, TableViewCellStyle style,
                                               const std::string& reuseIdentifier)
    : TableViewCell(key, style, reuseIdentifier) {
    m_utilityView = View::create();
    m_utilityView->setClipsToBounds(true);
    // At index 0 the container sits beneath every other subview, so the content covers it while
    // the cell is closed.
    insertSubview(m_utilityView, 0);
    // The recognisers belong to the cell, so their actions may refer to it directly.
    m_pan = PanGestureRecognizer::create([this](GestureRecognizer& recognizer) { onPan(recognizer); });
    addGestureRecognizer(m_pan);
    m_tapToClose = TapGestureRecognizer::create([this](GestureRecognizer&) { hideUtilityButtons(); });
    m_tapToClose->setEnabled(false);
    contentView()->addGestureRecognizer(m_tapToClose);
}

void SwipeableTableViewCell::setRightUtilityButtons(std::vector<std::shared_ptr<Button>> buttons,
                                                    double buttonWidth) {
    // Here the cell becomes the pan's delegate, so the sideways-only test in
    // gestureRecognizerShouldBegin applies from the first call on.
    m_pan->setDelegate(weakFrom<SwipeableTableViewCell>(this));
    for (auto& button : m_rightButtons)
        button->removeFromSuperview();
    m_rightButtons = std::move(buttons);
    m_buttonWidth = buttonWidth;
    for (std::size_t i = 0; i < m_rightButtons.size(); ++i) {
        auto& button = m_rightButtons[i];
        button->addTarget(
            [this, index = static_cast<int>(i)] {
                // A button tapped while the cell is closed reports nothing.
                if (!m_revealed) return;
                if (auto d = delegate())
                    d->swipeableTableViewCell_didTriggerRightUtilityButtonWithIndex(*this, index);
            },
            ControlEventTouchUpInside);
        m_utilityView->addSubview(button);
    }
    m_revealed = false;
    setNeedsLayout();
}

void SwipeableTableViewCell::showRightUtilityButtons() {
    if (m_rightButtons.empty()) return;
    m_revealed = true;
    m_tapToClose->setEnabled(true);
    setNeedsLayout();
    layoutIfNeeded();
}

void SwipeableTableViewCell::hideUtilityButtons() {
    m_revealed = false;
    m_tapToClose->setEnabled(false);
    setNeedsLayout();
    layoutIfNeeded();
}

void SwipeableTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    hideUtilityButtons();
}

void SwipeableTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect b = bounds();
    const double width = revealWidth();
    // The container is as wide as all the buttons together and pinned to the right edge. For
    // example, three 90-point buttons give a container 270 wide, with the buttons at x 0, 90 and
    // 180 inside it.
    m_utilityView->setFrame({b.width - width, 0, width, b.height});
    for (std::size_t i = 0; i < m_rightButtons.size(); ++i)
        m_rightButtons[i]->setFrame({m_buttonWidth * static_cast<double>(i), 0, m_buttonWidth, b.height});
    m_utilityView->setHidden(!m_revealed);
    // While open, the content slides left by that same width, so its right edge meets the buttons.
    if (m_revealed) {
        Rect content = contentView()->frame();
        content.x -= width;
        contentView()->setFrame(content);
    }
    // Whichever side is active comes to the front. While open, the buttons are above the content
    // and take the taps.
    bringSubviewToFront(m_revealed ? m_utilityView : contentView());
}

bool SwipeableTableViewCell::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    // Only a sideways swipe is the cell's; an upright one scrolls the table.
    const Point moved = static_cast<PanGestureRecognizer&>(recognizer).rawTranslation();
    // The pan begins only for a mostly sideways move. A drag of (-30, 10) begins the cell's pan,
    // while (5, 20) is left to the table. With no buttons the pan never begins.
    return !m_rightButtons.empty() && std::abs(moved.x) > std::abs(moved.y);
}

void SwipeableTableViewCell::onPan(GestureRecognizer& recognizer) {
    // Only the finished gesture counts: the content does not follow the finger while it moves.
    if (recognizer.state() != GestureRecognizer::State::ended) return;
    const double dx = m_pan->rawTranslation().x;
    // A drag to -25 opens the cell and +25 closes it. Any drag strictly between -20 and +20 leaves
    // the state as it was.
    if (dx <= -kSwipeThreshold)
        showRightUtilityButtons();
    else if (dx >= kSwipeThreshold)
        hideUtilityButtons();
}

} // namespace platform
