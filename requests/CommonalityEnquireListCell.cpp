/*
 * Builds the enquiry card from the shared comment-row views, plus a status label and a picture
 * grid, all placed by constraints. setModel fills them and sets two heights: the question's
 * measured height and the grid's rows. getHeightFromModel computes the matching row height without
 * a cell, so the two must stay in step when the layout changes.
 */
#include "requests/CommonalityEnquireListCell.h"

#include "core/KZQBaseViewController.h"
#include "platform/ui/LayoutConstraints.h"
#include "posts/CommentRowViews.h"
#include "posts/RowLook.h"
#include "uikit/DateHelper.h"
#include "uikit/NSStringCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIImageViewCommon.h"

#include <cmath>

namespace vuvar {

using namespace platform;

namespace {
// A placeholder height for the grid until setModel calls fitRows.
constexpr double kGridHeightUntilModel = 50;

// The question is measured wrapped to the screen width, less the text's left inset and 10 on the
// right, with no practical height limit.
double contentHeight(const std::string& content) {
    return NSStringCommon::getHeightWithFont(
        content, Font::system(CommentRowViews::kContentFontSize),
        {UIDeviceCommon::screenWidth() - CommentRowViews::kTextLeft - 10, 99999});
}
} // namespace

std::shared_ptr<CommonalityEnquireListCell>
CommonalityEnquireListCell::create(const std::string& reuseIdentifier) {
    return platform::make<CommonalityEnquireListCell>(reuseIdentifier);
}

CommonalityEnquireListCell::CommonalityEnquireListCell(platform::CreateKey key,
                                                       const std::string& reuseIdentifier)
    : SwipeableTableViewCell(key, TableViewCellStyle::defaultStyle, reuseIdentifier) {
    addviews();
}

double CommonalityEnquireListCell::pictureSizeForScreen() {
    // The side is floored so four pictures and their gaps fit: on a 375 screen, (375 - 110) / 4 =
    // 66.25 gives 66.
    return std::floor((UIDeviceCommon::screenWidth() - 60 - 50) / 4);
}

void CommonalityEnquireListCell::addviews() {
    const auto& content = contentView();
    auto views = CommentRowViews::addTo(*content);
    m_headImageView = views.head;
    m_nameLabel = views.name;
    m_timeLabel = views.time;
    m_contentLabel = views.content;
    // The text's height is 0 until setModel measures the question.
    m_contentLabel->constraints().height(0);

    m_statuslabel = Label::create("", Font::system(12));
    m_statuslabel->setTextColor(RowLook::kStewardBlue);
    content->addSubview(m_statuslabel);
    // The status label sits at the right edge, centred on the name's row.
    m_statuslabel->constraints().rightTo(nullptr, -10).width(40).height(15).centerYTo(m_nameLabel);

    m_grid = TopicPictureGrid::create(pictureSizeForScreen(), TopicPictureGrid::Shows::fullPicture);
    content->addSubview(m_grid->pictureView());
    m_grid->pictureView()
        ->constraints()
        .topTo(m_contentLabel, Edge::bottom, 10)
        .leftTo(nullptr, kPictureLeft)
        .rightTo(nullptr, 0)
        .height(kGridHeightUntilModel);
}

void CommonalityEnquireListCell::setSuperVC(const std::shared_ptr<KZQBaseViewController>& superVC) {
    m_superVC = superVC;
    // The grid gets the same screen, so a tapped picture opens the browser over it.
    m_grid->setSuperVC(superVC);
}

void CommonalityEnquireListCell::setModel(const CommunityEnquireListItemModel& model) {
    m_model = model;
    UIImageViewCommon::loadHeadImageWithUrl(*m_headImageView, model.portrait.value_or(""));
    m_nameLabel->setText(model.utterer.value_or(""));
    m_timeLabel->setText(
        DateHelper::dateFromServerTime(model.createTime.value_or(0), DateHelper::kDayMinute));
    m_contentLabel->setText(model.content.value_or(""));
    // The height is set from the measurement rather than left to the label, because the grid hangs
    // from the label's bottom.
    m_contentLabel->constraints().height(contentHeight(model.content.value_or("")));
    m_statuslabel->setText(model.answered() ? kReplied : kNotReplied);

    // A missing list still resets the grid, so a reused cell does not keep the previous enquiry's
    // pictures.
    m_grid->setPictures(model.images.value_or(std::vector<ImageModel>{}));
    const std::size_t n = model.pictureCount();
    m_grid->fitRows(n);
    setNeedsLayout();
}

double CommonalityEnquireListCell::getHeightFromModel(const CommunityEnquireListItemModel& model) {
    // A fixed 70 is added around the question: a 40-high question with no pictures gives 110.
    double height = contentHeight(model.content.value_or("")) + 60 + 10;
    const std::size_t n = model.pictureCount();
    if (n > 0)
        height += TopicPictureGrid::heightForRows(n, (UIDeviceCommon::screenWidth() - 50) / 4 +
                                                         TopicPictureGrid::kSpacing);
    return height;
}

} // namespace vuvar
