/*
 * Builds the steward's reply row as a mirror of the comment row, using layout constraints. The
 * head picture is pinned to the top right, and the name, time and text are right-aligned and
 * chained down its left side. The text's bottom is tied to the content view, so the row's height
 * decides the text's room. setModel copies the reply and fills the views, and getHeightFromModel
 * borrows the comment cell's height rule for the same text.
 */
#include "requests/CommonalityEnquireKeeperCell.h"

#include "platform/ui/LayoutConstraints.h"
#include "posts/CommentRowViews.h"
#include "posts/RowLook.h"
#include "posts/RunForVoteCommentCell.h"
#include "uikit/DateHelper.h"
#include "uikit/UIImageViewCommon.h"

namespace vuvar {

using namespace platform;

std::shared_ptr<CommonalityEnquireKeeperCell>
CommonalityEnquireKeeperCell::create(const std::string& reuseIdentifier) {
    return platform::make<CommonalityEnquireKeeperCell>(reuseIdentifier);
}

CommonalityEnquireKeeperCell::CommonalityEnquireKeeperCell(platform::CreateKey key,
                                                           const std::string& reuseIdentifier)
    : TableViewCell(key, TableViewCellStyle::defaultStyle, reuseIdentifier) {
    // The cell and its content view both get the steward ground, so no other colour shows at the
    // edges.
    setBackgroundColor(RowLook::kStewardGround);
    contentView()->setBackgroundColor(RowLook::kStewardGround);
    addviews();
}

void CommonalityEnquireKeeperCell::addviews() {
    const auto& content = contentView();
    constexpr double side = CommentRowViews::kHeadSide;
    m_headImageView = ImageView::create();
    // A corner radius of half the side turns the square head picture into a circle.
    UIImageViewCommon::doBorderWidth(*m_headImageView, 0, std::nullopt, side / 2);
    content->addSubview(m_headImageView);
    // The head picture is pinned 10 in from the right and top edges, at the comment row's head
    // size.
    m_headImageView->constraints().rightTo(nullptr, -10).topTo(nullptr, 10).size({side, side});

    m_nameLabel = Label::create("", Font::system(15));
    m_nameLabel->setTextColor(RowLook::kStewardBlue);
    m_nameLabel->setTextAlignment(TextAlignment::right);
    m_nameLabel->setNumberOfLines(1);
    content->addSubview(m_nameLabel);
    // The name runs from 10 on the left to 8 short of the head picture.
    m_nameLabel->constraints()
        .leftTo(nullptr, 10)
        .topTo(nullptr, 13)
        .rightTo(m_headImageView, Edge::left, -8)
        .height(15);

    m_timeLabel = Label::create("", Font::system(12));
    m_timeLabel->setTextColor(RowLook::kLightGray);
    content->addSubview(m_timeLabel);
    // Only the right edge is pinned here. setModel fixes the width from the text, so the label
    // ends at the head picture and its left side follows.
    m_timeLabel->constraints()
        .topTo(m_nameLabel, Edge::bottom, 10)
        .rightTo(m_headImageView, Edge::left, -8)
        .height(12);

    m_contentLabel = Label::create("", Font::system(CommentRowViews::kContentFontSize));
    m_contentLabel->setTextColor(RowLook::kDarkGray);
    m_contentLabel->setTextAlignment(TextAlignment::right);
    // Zero lines lets the reply wrap to any length.
    m_contentLabel->setNumberOfLines(0);
    content->addSubview(m_contentLabel);
    m_contentLabel->constraints()
        .leftTo(nullptr, 10)
        .topTo(m_timeLabel, Edge::bottom, 10)
        .rightTo(m_headImageView, Edge::left, -8)
        .bottomTo(nullptr, 0);
}

void CommonalityEnquireKeeperCell::setModel(const CommunityEnquireReplyModel& model) {
    m_model = model;
    UIImageViewCommon::loadImageWithUrl(*m_headImageView, model.portrait.value_or(""));
    // A missing replyer still shows "(管家)".
    m_nameLabel->setText(model.replyer.value_or("") + "(管家)");
    m_timeLabel->setText(
        DateHelper::dateFromServerTime(model.createTime.value_or(0), DateHelper::kDayMinute));
    // The time keeps its own width, ending at the head picture.
    m_timeLabel->constraints().width(m_timeLabel->sizeThatFits({99999, 12}).width);
    m_contentLabel->setText(model.content.value_or(""));
    setNeedsLayout();
}

double CommonalityEnquireKeeperCell::getHeightFromModel(const CommunityEnquireReplyModel& model) {
    // Only the text is measured; the comment cell's rule fits because this row mirrors that
    // layout.
    return RunForVoteCommentCell::getHeightFromModelContent(model.content.value_or(""));
}

} // namespace vuvar
