/*
 * Builds and fills a community-window card: a white bordered card, a container with three picture
 * buttons, a title label, a time label and a picture-count button that takes no touches. fill
 * copies a post into the views and records the side and how many places are in use. arrange turns
 * the container's current bounds into frames for the three places and hides the unused ones.
 * layoutSubviews sizes the card and the container first and then calls arrange again, so the
 * frames follow the real width.
 */
#include "publish/CommunityWindowListCell.h"

#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "publish/ListLabels.h"
#include "uikit/DateHelper.h"
#include "uikit/PictureNames.h"
#include "uikit/UIImageCommon.h"
#include "uikit/UIImageViewCommon.h"

#include <algorithm>

namespace vuvar {

std::shared_ptr<CommunityWindowListCell> CommunityWindowListCell::create(const std::string& reuseIdentifier) {
    return platform::make<CommunityWindowListCell>(reuseIdentifier);
}

CommunityWindowListCell::CommunityWindowListCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    // The subviews exist from construction on, so fill and layoutSubviews can use them on any cell
    // the table hands out.
    addviews();
}

void CommunityWindowListCell::addviews() {
    setBackgroundColor(platform::Color::clear());
    contentView()->setBackgroundColor(platform::Color::clear());
    setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    m_card = platform::View::create();
    m_card->setBackgroundColor(platform::Color::white());
    m_card->layer().setBorderWidth(0.5);
    m_card->layer().setBorderColor(platform::Color::fromRGB255(200, 200, 200));
    contentView()->addSubview(m_card);
    m_picturesContainer = platform::View::create();
    contentView()->addSubview(m_picturesContainer);
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        m_places[i] = WindowImageViewButton::create();
        // Each place keeps its index, 0 to 2, which becomes the photo browser's starting picture;
        // the list screen sets the place's section on every dequeue.
        m_places[i]->setIndex(static_cast<std::int64_t>(i));
        m_places[i]->setAccessibilityIdentifier("window-picture-" + std::to_string(i));
        m_picturesContainer->addSubview(m_places[i]);
    }
    m_titleLabel = listLabel(16, platform::Color::black());
    contentView()->addSubview(m_titleLabel);
    m_timeLabel = listLabel(12, kListLightGray);
    contentView()->addSubview(m_timeLabel);
    m_imageNumButton = platform::Button::create(platform::ButtonType::custom);
    m_imageNumButton->setImage(platform::Image::named(Pictures::kPictureIcon));
    m_imageNumButton->setTitle(" 0");
    m_imageNumButton->titleLabel()->setFont(platform::Font::system(10));
    m_imageNumButton->setTitleColor(kListLightGray);
    // The count only shows a number, so taps on it are not taken.
    m_imageNumButton->setUserInteractionEnabled(false);
    contentView()->addSubview(m_imageNumButton);
}

void CommunityWindowListCell::setLeftStyleModel(const CommunityWindowListItemModel& model) {
    fill(model, true);
}

void CommunityWindowListCell::setRightStyleModel(const CommunityWindowListItemModel& model) {
    fill(model, false);
}

void CommunityWindowListCell::fill(const CommunityWindowListItemModel& model, bool leftStyle) {
    m_model = model;
    m_titleLabel->setText(model.title);
    m_timeLabel->setText(DateHelper::dateFromServerTime(model.createTime, DateHelper::kDayMinute));
    const auto& urls = model.viewImgKeyUrls;
    m_imageNumButton->setTitle(" " + std::to_string(urls.size()));
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        auto& imageView = *m_places[i]->backgroundImageView();
        // Places past the post's last picture get an empty address and no placeholder, so they
        // keep nothing from an earlier post.
        if (i < urls.size())
            UIImageViewCommon::loadImageWithUrl(imageView, urls[i], UIImageCommon::imageForPlaceholder());
        else
            UIImageViewCommon::loadImageWithUrl(imageView, "", nullptr);
    }
    m_leftStyle = leftStyle;
    if (!urls.empty()) m_shown = std::min<std::size_t>(urls.size(), m_places.size());
    // arrange runs here to set the hidden states even if the container has no size yet;
    // setNeedsLayout then makes layoutSubviews redo the frames with the real width.
    arrange();
    setNeedsLayout();
}

void CommunityWindowListCell::arrange() {
    const auto box = m_picturesContainer->bounds();
    const double width = box.width, height = box.height;
    // With a 355-point container (a 375-point content view less 20), big = 0.666 × 355 ≈ 236.4 and
    // small = 355 − 236.4 − 5 ≈ 113.6. Each small place is 200 / 2 − 2.5 = 97.5 high, and the
    // lower one starts at 102.5, which leaves a 5-point gap.
    const double big = kBigShare * width;
    const double small = std::max(0.0, width - big - kGap);
    const double smallHeight = 0.5 * height - 2.5;
    // In the left style the big place is at x 0 and the small ones at 241.4; in the right style
    // the small ones are at 0 and the big one at 355 − 236.4 = 118.6.
    const double bigX = m_leftStyle ? 0 : width - big;
    const double smallX = m_leftStyle ? big + kGap : 0;
    m_places[0]->setFrame({bigX, 0, big, height});
    m_places[1]->setFrame({smallX, 0, small, smallHeight});
    m_places[2]->setFrame({smallX, height - smallHeight, small, smallHeight});
    // A post with fewer than three pictures fills the card with those it has rather than leave
    // empty places: one picture takes all of it, a second the whole height beside the first.
    if (m_shown == 1) m_places[0]->setFrame({0, 0, width, height});
    if (m_shown == 2) m_places[1]->setFrame({smallX, 0, small, height});
    for (std::size_t i = 0; i < m_places.size(); ++i)
        m_places[i]->setHidden(i >= m_shown);
}

void CommunityWindowListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto box = contentView()->bounds();
    m_card->setFrame({10, 0, std::max(0.0, box.width - 20), box.height});
    m_picturesContainer->setFrame({10, 0, std::max(0.0, box.width - 20), kPicturesHeight});
    arrange();
    // The title at 210 and the time at 236 sit below the 200-point pictures; the time ends at 248,
    // inside the 260-point row.
    m_titleLabel->setFrame({20, kPicturesHeight + 10, std::max(0.0, box.width - 40), 16});
    m_timeLabel->setFrame({20, kPicturesHeight + 36, std::max(0.0, box.width - 40), 12});
    // The button is 50 by 25, 20 points from the right edge and centred on the time label, whose
    // middle is 236 + 6 = 242, so it starts at 229.5.
    m_imageNumButton->setFrame({box.width - 20 - 50, m_timeLabel->frame().midY() - 12.5, 50, 25});
}

} // namespace vuvar
