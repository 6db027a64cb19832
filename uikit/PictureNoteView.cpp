/*
 * Lays out the picture and its note once, in the constructor: each subview first gets a frame
 * computed from the creation frame, then constraints that keep the same relations, so the first
 * layout and later ones agree.
 */
#include "uikit/PictureNoteView.h"

#include "platform/gfx/Image.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"

namespace vuvar {

using platform::Edge;

PictureNoteView::PictureNoteView(platform::CreateKey key, const platform::Rect& frame,
                                 std::string_view pictureName, const std::string& text)
    : View(key, frame) {
    auto picture = platform::Image::named(pictureName);
    // A name with no picture gives a zero size, so the image view shrinks to a point and the note
    // sits 10 points under it.
    const platform::Size pictureSize = picture ? picture->size() : platform::Size{};
    m_imageView = platform::ImageView::create(picture);
    // Example: a 320 by 600 view and an 80 by 80 picture give {120, 160, 80, 80}, whose centre at
    // y 200 is 100 points above the middle.
    m_imageView->setFrame({(frame.width - pictureSize.width) / 2,
                           frame.height / 2 - 100 - pictureSize.height / 2, pictureSize.width,
                           pictureSize.height});
    addSubview(m_imageView);
    m_imageView->constraints().centerXTo(nullptr).centerYTo(nullptr, -100).size(pictureSize);

    // Placed from the image view's frame set above; in that example the note starts at y 240 + 10
    // = 250.
    m_reasonLabel =
        platform::Label::create(platform::Rect{0, m_imageView->frame().maxY() + 10, frame.width, 30});
    m_reasonLabel->setBackgroundColor(platform::Color::clear());
    m_reasonLabel->setTextAlignment(platform::TextAlignment::center);
    m_reasonLabel->setFont(UIFontCommon::fontForTextContentFont());
    m_reasonLabel->setTextColor(UIColorCommon::colorForTextDuplicateColor());
    m_reasonLabel->setText(text);
    addSubview(m_reasonLabel);
    m_reasonLabel->constraints()
        .centerXTo(nullptr)
        .width(frame.width)
        .height(30)
        .topTo(m_imageView, Edge::bottom, 10);
}

} // namespace vuvar
