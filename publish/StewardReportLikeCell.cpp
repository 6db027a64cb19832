/*
 * Builds the like row's views once, at construction, and refills them from outside. A tap turns
 * the button's selected state over and reports the new state to the delegate. setLikeList replaces
 * the drawn heads and the count. m_like follows the button's selected state, and setLike changes
 * both together. The heads are placed by hand inside a clipping container whose right edge stops
 * at the count label, so heads past that edge are cut off, not wrapped.
 */
#include "publish/StewardReportLikeCell.h"

#include "platform/gfx/Image.h"
#include "platform/ui/LayoutConstraints.h"
#include "posts/RowLook.h"
#include "uikit/PictureNames.h"
#include "uikit/UIFontCommon.h"
#include "uikit/UIImageViewCommon.h"

namespace vuvar {

using namespace platform;

std::shared_ptr<StewardReportLikeCell> StewardReportLikeCell::create(const std::string& reuseIdentifier) {
    return platform::make<StewardReportLikeCell>(reuseIdentifier);
}

StewardReportLikeCell::StewardReportLikeCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, TableViewCellStyle::defaultStyle, reuseIdentifier) {
    addviews();
}

void StewardReportLikeCell::addviews() {
    const auto& content = contentView();
    m_likeButton = Button::create(ButtonType::custom);
    // With one image for each state, setSelected alone switches the picture between off and on.
    m_likeButton->setImage(Image::named(Pictures::kPraiseOff), ControlStateNormal);
    m_likeButton->setImage(Image::named(Pictures::kPraiseOn), ControlStateSelected);
    m_likeButton->titleLabel()->setFont(UIFontCommon::fontForTextContentFont());
    // The button lives inside the row, so the row outlives its action.
    m_likeButton->addTarget([this] { onLikeButtonClick(); }, ControlEventTouchUpInside);
    content->addSubview(m_likeButton);
    m_likeButton->constraints().rightTo(nullptr, -10).topTo(nullptr, 10).bottomTo(nullptr, -10).width(60);

    auto separator = View::create();
    separator->setBackgroundColor(RowLook::kLightGray);
    content->addSubview(separator);
    separator->constraints().size({0.3, 35}).centerYTo(nullptr).rightTo(m_likeButton, Edge::left);

    m_likeNumLabel = Label::create("0", Font::system(12));
    m_likeNumLabel->setTextColor(RowLook::kLightGray);
    m_likeNumLabel->setNumberOfLines(1);
    m_likeNumLabel->setTextAlignment(TextAlignment::center);
    content->addSubview(m_likeNumLabel);
    m_likeNumLabel->constraints()
        .width(40)
        .topTo(nullptr, 10)
        .bottomTo(nullptr, -10)
        .rightTo(m_likeButton, Edge::left);

    m_likePicContainerView = View::create();
    // Clipping hides any head that runs past the container's right edge, which is the count
    // label's left edge.
    m_likePicContainerView->setClipsToBounds(true);
    content->addSubview(m_likePicContainerView);
    m_likePicContainerView->constraints().leftTo(nullptr).topTo(nullptr).bottomTo(nullptr).rightTo(
        m_likeNumLabel, Edge::left);
}

void StewardReportLikeCell::setLike(bool like) {
    m_like = like;
    m_likeButton->setSelected(like);
}

void StewardReportLikeCell::onLikeButtonClick() {
    // The new state is the opposite of what the button shows; setLike stores it in m_like and on
    // the button before the delegate hears it.
    setLike(!m_likeButton->isSelected());
    // If the delegate is gone, the tap still turns the button over but nothing is sent.
    if (auto delegate = m_delegate.lock()) delegate->onLikeChangeIsLike(m_like);
}

void StewardReportLikeCell::setLikeList(const std::vector<StewardReportLikeModel>& likeList) {
    m_likeList = likeList;
    // Old heads come off first, so a second call replaces the heads instead of stacking them; an
    // empty list still clears them before the count shows 0.
    for (const auto& head : m_likeHeadViews)
        head->removeFromSuperview();
    m_likeHeadViews.clear();
    if (likeList.empty()) {
        m_likeNumLabel->setText("0");
        return;
    }
    for (std::size_t i = 0; i < likeList.size(); ++i) {
        auto head = ImageView::create({0, 0, kHeadSide, kHeadSide});
        head->layer().setCornerRadius(kHeadSide / 2);
        head->setClipsToBounds(true);
        // A liker with no portrait passes an empty url to the head loader.
        UIImageViewCommon::loadHeadImageWithUrl(*head, likeList[i].portrait.value_or(""));
        // Heads step right by kHeadStep from x 25: head 0 at 25, head 1 at 63, head 2 at 101, all
        // at y 30, the middle of the 60-point row.
        head->setCenter({25 + kHeadStep * static_cast<double>(i), 30});
        m_likePicContainerView->addSubview(head);
        m_likeHeadViews.push_back(head);
    }
    m_likeNumLabel->setText(std::to_string(likeList.size()));
}

} // namespace vuvar
