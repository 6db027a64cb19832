/*
 * Builds a cell whose content view fills its bounds and resizes with it, and swaps in an optional
 * background view that also fills the cell and stays behind every other subview.
 */
#include "platform/ui/CollectionViewCell.h"

namespace platform {

std::shared_ptr<CollectionViewCell> CollectionViewCell::create(const Rect& frame) {
    return make<CollectionViewCell>(frame);
}

CollectionViewCell::CollectionViewCell(CreateKey key, const Rect& frame) : View(key, frame) {
    m_contentView = View::create(bounds());
    m_contentView->setAutoresizingMask(AutoresizingFlexibleSize);
    addSubview(m_contentView);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (m_backgroundView) m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (!m_backgroundView) return;
    m_backgroundView->setFrame(bounds());
    m_backgroundView->setAutoresizingMask(AutoresizingFlexibleSize);
    // Index 0 puts the background behind the content view. Passing null only removes the old
    // background.
    insertSubview(m_backgroundView, 0);
}

} // namespace platform
