/*
 * Creates the row's six views once and refills their text from a list item on each setModel.
 * layoutSubviews then places them by hand from the content view's bounds. setModel only stores the
 * model, sets texts and marks layout as needed; the frames are worked out on the next layout pass.
 * In the 90-point row the picture comes out 85 by 70 and the text column starts at x 105.
 */
#include "publish/StewardReportListCell.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Strings.h"
#include "publish/ListLabels.h"
#include "uikit/DateHelper.h"
#include "uikit/UIImageCommon.h"
#include "uikit/UIImageViewCommon.h"

namespace vuvar {

std::shared_ptr<StewardReportListCell> StewardReportListCell::create(const std::string& reuseIdentifier) {
    return platform::make<StewardReportListCell>(reuseIdentifier);
}

StewardReportListCell::StewardReportListCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    addviews();
}

void StewardReportListCell::addviews() {
    m_reportImageView = platform::ImageView::create();
    UIImageViewCommon::doContentModeToAspectFill(*m_reportImageView);
    m_titleLabel = listLabel(15, platform::Color::black());
    m_auditLabel = listLabel(13, platform::Color::fromHex(0xFF0000));
    // The audit text is set once here; setModel only shows or hides the label.
    m_auditLabel->setText(kAwaitingApproval);
    m_descLabel = listLabel(12, kListDarkGray, 2);
    m_subDescLabel = listLabel(10, kListLightGray);
    m_readNumLabel = listLabel(10, kListLightGray);
    m_readNumLabel->setTextAlignment(platform::TextAlignment::right);
    for (const auto& view : {std::static_pointer_cast<platform::View>(m_reportImageView),
                             std::static_pointer_cast<platform::View>(m_titleLabel),
                             std::static_pointer_cast<platform::View>(m_auditLabel),
                             std::static_pointer_cast<platform::View>(m_descLabel),
                             std::static_pointer_cast<platform::View>(m_readNumLabel),
                             std::static_pointer_cast<platform::View>(m_subDescLabel)})
        contentView()->addSubview(view);
}

void StewardReportListCell::setModel(const StewardReportListItemModel& model) {
    m_model = model;
    m_titleLabel->setText(model.title);
    UIImageViewCommon::loadImageWithUrl(*m_reportImageView, model.imgThumbUrl,
                                        UIImageCommon::imageForPlaceholder());
    m_descLabel->setText(model.contentThumb);
    const std::string date = DateHelper::dateFromServerTime(model.createTime, DateHelper::kDay);
    m_subDescLabel->setText(model.reportUserPositon + " " + date);
    // A missing view count shows as 0.
    m_readNumLabel->setText("浏览数:" + std::to_string(model.browseTimes.value_or(0)));
    // Every fill decides, so a reused row never keeps another report's state.
    m_auditLabel->setHidden(platform::intValue(model.isAudited) == 1);
    // The frames depend on the label texts, such as the measured audit width, so layout runs again
    // after each fill.
    setNeedsLayout();
}

void StewardReportListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto box = contentView()->bounds();
    // Inset 10 from the top and left, 85 wide, with the row's height less 20: in a 90-point row
    // that is 85 by 70, with its bottom at y 80.
    const platform::Rect picture{10, 10, 85, box.height - 20};
    m_reportImageView->setFrame(picture);
    const double textLeft = picture.maxX() + 10;
    // The title leaves 35 at the right for the audit label, and max(0) keeps the width from going
    // negative on a narrow row; for a width of 375 it is 375 − 35 − 105 = 235.
    m_titleLabel->setFrame({textLeft, picture.y, std::max(0.0, box.width - 35 - textLeft), 15});
    const double auditWidth = m_auditLabel->sizeThatFits({box.width, 15}).width;
    // The audit label is as wide as its text and ends 10 from the right edge, on the title's line.
    m_auditLabel->setFrame({box.width - 10 - auditWidth, picture.y, auditWidth, 15});
    // Starts 22 below the picture's top (15 for the title plus a 7 gap); 30 high for its two
    // lines.
    m_descLabel->setFrame({textLeft, picture.y + 15 + 7, std::max(0.0, box.width - 10 - textLeft), 30});
    m_subDescLabel->setFrame({textLeft, picture.maxY() - 10, std::max(0.0, box.width - 10 - textLeft), 10});
    // The read count spans the row from 10 to width − 10 on the same line as the position and
    // date. Because it is right-aligned, its text sits at the right end.
    m_readNumLabel->setFrame({10, picture.maxY() - 10, std::max(0.0, box.width - 20), 10});
}

} // namespace vuvar
