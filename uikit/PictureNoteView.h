#pragma once
// A picture with a short note under it, the look of the loading view's empty, failure and
// no-network states. Built once at creation: the picture at its own size, horizontally centred
// with its centre 100 points above the view's middle; the note (secondary colour, content font,
// centred) as wide as the view was made, 30 points high, 10 points under the picture. Both follow
// the view's size by constraints, so setFrame only sets the frame.
#include "platform/gfx/Geometry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <string_view>

namespace vuvar {

class PictureNoteView : public platform::View {
  public:
    const std::shared_ptr<platform::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<platform::Label>& reasonLabel() const { return m_reasonLabel; }

  protected:
    PictureNoteView(platform::CreateKey, const platform::Rect& frame, std::string_view pictureName,
                    const std::string& text);

  private:
    std::shared_ptr<platform::ImageView> m_imageView;
    std::shared_ptr<platform::Label> m_reasonLabel;
};

} // namespace vuvar
