/*
 * Lays out and fills a live-room news row, and acts as both the data source and the delegate of
 * its own sideways picture strip. create makes the cell and then builds its views for the device
 * width. setDataModel only stores the news; layoutSubviews writes it into the views, sizes the
 * text and reloads the strip. getCellHeight computes the same height without a cell, so the list
 * can size a row before filling it.
 */
#include "publish/LiveTelecastListCell.h"

#include "media/TopicPictureCell.h"
#include "platform/foundation/Lifetime.h"
#include "publish/PostPhotoBrowser.h"
#include "uikit/DateHelper.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIFontCommon.h"
#include "uikit/UIImageCommon.h"
#include "uikit/UIImageViewCommon.h"
#include "uikit/UILabelCommon.h"

namespace vuvar {

namespace {

// The avatar spans y 15 to 60, being 45 high, and the text starts 10 below it, at 70.
constexpr double kAvatarBottom = 60;
constexpr double kTextTop = kAvatarBottom + 10;

} // namespace

std::shared_ptr<LiveTelecastListCell> LiveTelecastListCell::create(const std::string& reuseIdentifier) {
    // build needs sharedFrom(this), which the constructor can't give because no shared owner
    // exists yet, so the views are made here, after make.
    auto cell = platform::make<LiveTelecastListCell>(reuseIdentifier);
    cell->build(); // the strip reports to the cell, which must be owned by then
    return cell;
}

LiveTelecastListCell::LiveTelecastListCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::none);
}

void LiveTelecastListCell::build() {
    const double width = UIDeviceCommon::deviceWidth();
    m_headView = platform::ImageView::create({10, 15, 45, 45});
    // A radius of 22 on a 45-point view makes the avatar round.
    UIImageViewCommon::doBorderWidth(*m_headView, 0.5, UIColorCommon::colorForLineColor(), 22);
    contentView()->addSubview(m_headView);
    m_nameLabel =
        UILabelCommon::labelWithText("", UIColorCommon::colorForTextPrincipalColor(),
                                     UIFontCommon::fontForTextTitleFont(), platform::TextAlignment::left);
    m_nameLabel->setFrame({65, 15, width - 75, 20});
    contentView()->addSubview(m_nameLabel);
    m_timeLabel =
        UILabelCommon::labelWithText("", UIColorCommon::colorForTextDuplicateColor(),
                                     UIFontCommon::fontForTextTipsFont(), platform::TextAlignment::left);
    m_timeLabel->setFrame({65, 40, width - 75, 20});
    contentView()->addSubview(m_timeLabel);
    m_contentLabel =
        UILabelCommon::labelWithText("", UIColorCommon::colorForTextDuplicateBlackColor(),
                                     UIFontCommon::fontForTextContentFont(), platform::TextAlignment::left);
    m_contentLabel->setNumberOfLines(0);
    // The height stays 0 until a news arrives; layoutSubviews sets the real one.
    m_contentLabel->setFrame({10, kTextTop, width - 20, 0});
    contentView()->addSubview(m_contentLabel);

    auto layout = platform::CollectionViewFlowLayout::create();
    layout->scrollDirection = platform::CollectionViewScrollDirection::horizontal;
    // Items are 70 by 70 in one sideways row, with 10 points between them and 10 at each end.
    layout->itemSize = {kPictureSide, kPictureSide};
    layout->minimumLineSpacing = 10;
    layout->minimumInteritemSpacing = 0.1;
    layout->sectionInset = {0, 10, 0, 10};
    m_pictureView = platform::CollectionView::create({0, kTextTop + 10, width, 0}, layout);
    m_pictureView->setBackgroundColor(platform::Color::clear());
    m_pictureView->setShowsHorizontalScrollIndicator(false);
    m_pictureView->setShowsVerticalScrollIndicator(false);
    m_pictureView->registerClass<TopicPictureCell>(kPictureIdentifier);
    auto self = platform::sharedFrom<LiveTelecastListCell>(this);
    // The strip holds its data source and delegate weakly, so the cell that owns the strip forms
    // no cycle with it.
    m_pictureView->setDataSource(std::weak_ptr<platform::CollectionViewDataSource>(self));
    m_pictureView->setDelegate(std::weak_ptr<platform::CollectionViewDelegate>(self));
    contentView()->addSubview(m_pictureView);
}

double LiveTelecastListCell::getContentLabelHeight(const std::string& text) {
    auto label = platform::Label::create(platform::Rect{});
    label->setFont(UIFontCommon::fontForTextContentFont());
    label->setNumberOfLines(0);
    label->setText(text);
    // A throwaway label with the row's font and a width of device width − 20 wraps the text as the
    // real label does, and the 100000 bound leaves the height free. A change to the row's font or
    // margins needs the same change here.
    return label->sizeThatFits({UIDeviceCommon::deviceWidth() - 20, 100000}).height;
}

double LiveTelecastListCell::getCellHeight(const LiveTelecastModel& model) {
    // For example, a 40-point text with pictures gives 40 + 10 + 75 + 80 = 205: the text runs from
    // 70 to 110 and the strip from 120 to 190. Without pictures the row is 125.
    return getContentLabelHeight(model.content) + 10 + 75 + (model.newsImgKeyUrls.empty() ? 0 : 80);
}

void LiveTelecastListCell::setDataModel(const LiveTelecastModel& model) {
    m_dataModel = model;
    // All filling happens in layoutSubviews, so a reused cell refills every view in one place.
    setNeedsLayout();
}

void LiveTelecastListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // A cell without a model keeps its empty views.
    if (!m_dataModel) return;
    const auto& model = *m_dataModel;
    const double width = UIDeviceCommon::deviceWidth();
    UIImageViewCommon::loadHeadImageWithUrl(*m_headView, model.portrait);
    m_nameLabel->setText(model.title);
    m_timeLabel->setText(DateHelper::relativeFromServerTime(model.createTime));
    m_contentLabel->setText(model.content);
    m_contentLabel->setFrame({10, kTextTop, width - 20, getContentLabelHeight(model.content)});
    // A row without pictures keeps no strip of an earlier news.
    const bool pictures = !model.newsImgKeyUrls.empty();
    m_pictureView->setFrame({0, m_contentLabel->frame().maxY() + 10, width, pictures ? kPictureSide : 0});
    m_pictureView->setHidden(!pictures);
    // Reloading on each layout makes the strip ask again for the current news's count and
    // pictures.
    m_pictureView->reloadData();
}

int LiveTelecastListCell::collectionView_numberOfItemsInSection(platform::CollectionView&, int) {
    return m_dataModel ? static_cast<int>(m_dataModel->newsImgKeyUrls.size()) : 0;
}

std::shared_ptr<platform::CollectionViewCell>
LiveTelecastListCell::collectionView_cellForItemAtIndexPath(platform::CollectionView& view,
                                                            const platform::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TopicPictureCell>(
        view.dequeueReusableCellWithReuseIdentifier(kPictureIdentifier, indexPath));
    // If the dequeued cell isn't a picture cell, a fresh one is returned with no picture loaded.
    if (!cell) return TopicPictureCell::create({0, 0, kPictureSide, kPictureSide});
    cell->pictures()->setFrame({0, 0, kPictureSide, kPictureSide});
    const auto& urls = m_dataModel->newsImgKeyUrls;
    if (indexPath.item() >= 0 && static_cast<std::size_t>(indexPath.item()) < urls.size())
        UIImageViewCommon::loadImageWithUrl(*cell->pictures(), urls[indexPath.item()],
                                            UIImageCommon::imageForPlaceholder());
    return cell;
}

void LiveTelecastListCell::collectionView_didSelectItemAtIndexPath(platform::CollectionView& view,
                                                                   const platform::IndexPath& indexPath) {
    auto owner = m_superVC.lock();
    if (!owner || !m_dataModel) return;
    // Each picture names its own thumbnail in the strip, while that one is on screen.
    const auto& urls = m_dataModel->newsImgKeyUrls;
    std::vector<std::shared_ptr<platform::View>> thumbnails;
    // Items off screen have no cell and go in as null, so the list stays aligned with the pictures
    // by index.
    for (std::size_t i = 0; i < urls.size(); ++i) {
        auto item = std::dynamic_pointer_cast<TopicPictureCell>(view.cellForItemAtIndexPath(
            platform::IndexPath::forItem(static_cast<int>(i), indexPath.section)));
        thumbnails.push_back(item ? item->pictures() : nullptr);
    }
    // The browser is pushed rather than zoomed, with no source view; the thumbnails take that role
    // picture by picture.
    showPostPhotos(*owner, urls, indexPath.item(), nullptr, PostPhotoPresentation::push, thumbnails);
}

} // namespace vuvar
