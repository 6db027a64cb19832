/*
 * A fixed 70-point table row that builds its four subviews once, in the constructor, and fills
 * them from a VisitorListModel in setDataModel. layoutSubviews places only the status picture; the
 * labels keep the frames initViews gave them. The name and validity labels each take half the time
 * label's width, 10 points below it. The status picture comes from statusPictureName, which maps
 * the numeric status text to a picture name.
 */
#include "visitor/AuthorizationListCell.h"

#include "platform/foundation/Strings.h"
#include "platform/gfx/Image.h"
#include "uikit/DateHelper.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIFontCommon.h"
#include "uikit/UILabelCommon.h"
#include "visitor/VisitorTexts.h"

#include <algorithm>

namespace vuvar {

std::shared_ptr<AuthorizationListCell> AuthorizationListCell::create(const std::string& reuseIdentifier) {
    auto cell = platform::make<AuthorizationListCell>(reuseIdentifier);
    // The row spans the device width at kHeight; initViews has already sized the labels from the
    // same device width.
    cell->setFrame({0, 0, UIDeviceCommon::deviceWidth(), kHeight});
    return cell;
}

AuthorizationListCell::AuthorizationListCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : platform::TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    initViews();
}

void AuthorizationListCell::initViews() {
    const double width = UIDeviceCommon::deviceWidth();
    // Each null check keeps a second call of initViews from adding duplicate subviews.
    if (!m_statusImageView) {
        m_statusImageView = platform::ImageView::create();
        contentView()->addSubview(m_statusImageView);
    }
    if (!m_timeLabel) {
        m_timeLabel = UILabelCommon::labelWithFrame(
            {20, 15, width - 40, 15}, "", UIColorCommon::colorForTextDuplicateColor(),
            UIFontCommon::fontForTextTipsFont(), platform::TextAlignment::left);
        contentView()->addSubview(m_timeLabel);
    }
    // With a 375-point width the time label is 335 wide at y 15, height 15. So half is 167.5 and
    // below is 40: the name starts at x 20 and the validity at x 187.5, and the validity ends at
    // 355, 20 from the edge.
    const auto time = m_timeLabel->frame();
    const double half = time.width / 2;
    const double below = time.y + time.height + 10;
    if (!m_nameLabel) {
        m_nameLabel = UILabelCommon::labelWithFrame(
            {20, below, half, 20}, "", UIColorCommon::colorForTextPrincipalColor(),
            UIFontCommon::fontForTextTitleFont(), platform::TextAlignment::left);
        contentView()->addSubview(m_nameLabel);
    }
    if (!m_countLabel) {
        m_countLabel = UILabelCommon::labelWithFrame(
            {half + 20, below, half, 20}, "", UIColorCommon::colorForTextPrincipalColor(),
            UIFontCommon::fontForTextTitleFont(), platform::TextAlignment::right);
        contentView()->addSubview(m_countLabel);
    }
}

void AuthorizationListCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    // Right edge 20 points inside the content view, centred vertically, but never over the
    // validity beneath it, which ends at the same right edge: there it rises just above it.
    const auto bounds = contentView()->bounds();
    // With a 70-point content view, centred is 15, but the validity at y 40 allows at most 40 - 40
    // = 0. The picture therefore sits at the top; max keeps it from going above the row.
    const double centred = (bounds.height - kStatusSide) / 2;
    // initViews runs in the constructor, so m_countLabel exists by the time layout reads it.
    const double top = std::max(0.0, std::min(centred, m_countLabel->frame().y - kStatusSide));
    m_statusImageView->setFrame({bounds.width - 20 - kStatusSide, top, kStatusSide, kStatusSide});
}

const char* AuthorizationListCell::statusPictureName(const std::string& statusEnum) {
    const auto status = platform::intValue(statusEnum);
    // Texts 1 to 5 are the only ones with a picture; anything else returns nullptr.
    if (status < 1 || status > 5) return nullptr;
    // Status "3" reads entry 2 of the five-entry table.
    return Pictures::kVisitorStatusSmall[status - 1];
}

void AuthorizationListCell::setDataModel(const std::optional<VisitorListModel>& model) {
    // An absent model returns before storing, so the row keeps its previous data and texts.
    if (!model) return;
    m_dataModel = model;
    m_timeLabel->setText("到访时间:" +
                         DateHelper::dateFromServerTime(model->visitDate.value_or(0), DateHelper::kDay));
    m_nameLabel->setText("访客姓名:" + model->visitorName);
    // Only validPeriodType 1 reads as one entry and one exit; every other value shows the same-day
    // text.
    const bool oneEntry = visitor::integerValue(model->validPeriodType) == 1;
    m_countLabel->setText(std::string("有效期:") + (oneEntry ? "一进一出" : "当天"));
    const char* picture = statusPictureName(model->statusEnum);
    // An unknown status sets a null image, clearing the picture a reused row may still hold.
    m_statusImageView->setImage(picture ? platform::Image::named(picture) : nullptr);
}

} // namespace vuvar
