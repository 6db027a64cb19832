/*
 * Builds the views a comment row shares in one pass. Each view is created, styled, added to the
 * content view and only then constrained, so each constraint that names an earlier view (head,
 * then name, then time) finds it already in the hierarchy. The text label gets a top, left and
 * right here but no bottom or height, so the caller of addTo decides how the row's height ends.
 */
#include "posts/CommentRowViews.h"

#include "platform/ui/LayoutConstraints.h"
#include "posts/RowLook.h"
#include "uikit/UIImageViewCommon.h"

namespace vuvar {

using namespace platform;

CommentRowViews CommentRowViews::addTo(View& contentView) {
    CommentRowViews v;
    v.head = ImageView::create();
    // A border width of 0 and half the 45-point side (22.5) as the last argument give the round
    // head the header describes.
    UIImageViewCommon::doBorderWidth(*v.head, 0, std::nullopt, kHeadSide / 2);
    contentView.addSubview(v.head);
    v.head->constraints().leftTo(nullptr, 10).topTo(nullptr, 10).size({kHeadSide, kHeadSide});

    v.name = Label::create("", Font::system(15));
    v.name->setTextColor(Color::black());
    v.name->setNumberOfLines(1);
    contentView.addSubview(v.name);
    // Name, time and text all start 8 right of the head, which is where kTextLeft (10 + 45 + 8 =
    // 63) comes from.
    v.name->constraints().leftTo(v.head, Edge::right, 8).topTo(nullptr, 13).rightTo(nullptr, -10).height(15);

    v.time = Label::create("", Font::system(12));
    v.time->setTextColor(RowLook::kLightGray);
    contentView.addSubview(v.time);
    v.time->constraints()
        .leftTo(v.head, Edge::right, 8)
        .topTo(v.name, Edge::bottom, 10)
        .rightTo(nullptr, -10)
        .height(12);

    v.content = Label::create("", Font::system(kContentFontSize));
    v.content->setTextColor(RowLook::kDarkGray);
    v.content->setNumberOfLines(0);
    contentView.addSubview(v.content);
    v.content->constraints()
        .leftTo(v.head, Edge::right, 8)
        .topTo(v.time, Edge::bottom, 10)
        .rightTo(nullptr, -10);
    return v;
}

} // namespace vuvar
