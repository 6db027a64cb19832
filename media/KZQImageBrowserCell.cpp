/*
 * Builds the browser's cell: a clear cell whose content view holds one page at its origin, sized
 * to the frame given at creation, so the page fills the cell.
 */
#include "media/KZQImageBrowserCell.h"

namespace vuvar {

std::shared_ptr<KZQImageBrowserCell> KZQImageBrowserCell::create(const platform::Rect& frame) {
    return platform::make<KZQImageBrowserCell>(frame);
}

KZQImageBrowserCell::KZQImageBrowserCell(platform::CreateKey key, const platform::Rect& frame)
    : platform::CollectionViewCell(key, frame) {
    setBackgroundColor(platform::Color::clear());
    m_imageItem = KZQImageItem::create({0, 0, frame.width, frame.height});
    contentView()->addSubview(m_imageItem);
}

} // namespace vuvar
