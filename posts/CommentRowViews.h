#pragma once
// The views a comment row and an enquiry card share: a round head picture (45 points, 10 in from
// the left and the top), and beside it the name (15 points, black, one line), the time (12, light
// grey) and the text (13, dark grey, any number of lines), each 10 below the one before. How high
// the text is, the row decides.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

namespace vuvar {

struct CommentRowViews {
    static constexpr double kHeadSide = 45;
    static constexpr double kTextLeft = 10 + kHeadSide + 8;
    static constexpr double kContentFontSize = 13;

    std::shared_ptr<platform::ImageView> head;
    std::shared_ptr<platform::Label> name;
    std::shared_ptr<platform::Label> time;
    std::shared_ptr<platform::Label> content;

    // Makes the four views and adds them to the row's content view.
    static CommentRowViews addTo(platform::View& contentView);
};

} // namespace vuvar
