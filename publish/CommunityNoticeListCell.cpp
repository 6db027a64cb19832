/*
 * Builds a notice list row. The constructor makes the four labels once. setModel fills them from a
 * list item and asks for layout. layoutSubviews places them by hand from the content view's width.
 */
#include "publish/CommunityNoticeListCell.h"

#include "platform/foundation/Lifetime.h"
#include "publish/ListLabels.h"
#include "uikit/DateHelper.h"

namespace vuvar {

std::shared_ptr<CommunityNoticeListCell> CommunityNoticeListCell::create(const std::string& reuseIdentifier) {
    return platform::make<CommunityNoticeListCell>(reuseIdentifier);
}

CommunityNoticeListCell::CommunityNoticeListCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    addviews();
}

void CommunityNoticeListCell::addviews() {
    m_titleLabel = listLabel(14, kListDarkGray);
    m_timeLabel = listLabel(12, kListLightGray);
    m_timeLabel->setTextAlignment(platform::TextAlignment::right);
    m_descLabel = listLabel(12, kListLightGray, 2);
    m_readNumLabel = listLabel(10, kListLightGray);
    m_readNumLabel->setTextAlignment(platform::TextAlignment::right);
    contentView()->addSubview(m_titleLabel);
    contentView()->addSubview(m_timeLabel);
    contentView()->addSubview(m_descLabel);
    contentView()->addSubview(m_readNumLabel);
}

void CommunityNoticeListCell::setModel(const CommunityNoticeListItemModel& model) {
    m_model = model;
    // createTime comes as text; serverMilliseconds turns it into the value that dateFromServerTime
    // formats as month and day.
    m_timeLabel->setText(DateHelper::dateFromServerTime(DateHelper::serverMilliseconds(model.createTime),
                                                        DateHelper::kMonthDay));
    m_titleLabel->setText(model.title);
    m_descLabel->setText(model.contentThumb);
    // A missing count shows as 0.
    m_readNumLabel->setText("浏览数:" + std::to_string(model.browseTimes.value_or(0)));
    setNeedsLayout();
}

void CommunityNoticeListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto box = contentView()->bounds();
    // The title leaves 80 points at the right for the date. Widths are clamped at 0 so that a
    // narrow row gives no negative frame.
    const platform::Rect title{10, 18, std::max(0.0, box.width - 80), 14};
    m_titleLabel->setFrame(title);
    const double timeWidth = m_timeLabel->sizeThatFits({box.width, 12}).width;
    // The date is right-aligned 10 points in from the edge and centred on the title: the title's
    // midY of 25, less half of the date's 12-point height, gives y 19.
    m_timeLabel->setFrame({box.width - 10 - timeWidth, title.midY() - 6, timeWidth, 12});
    const platform::Rect desc{10, title.maxY() + 10, std::max(0.0, box.width - 110), 34};
    m_descLabel->setFrame(desc);
    // The view count fills from the end of the description to 10 points from the edge. At width
    // 375 the description ends at 275, so the count gets 90.
    m_readNumLabel->setFrame({desc.maxX(), desc.y, std::max(0.0, box.width - 10 - desc.maxX()), 34});
}

} // namespace vuvar
