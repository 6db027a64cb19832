#include "home/FrontpageSatisfyRatioCell.h"

namespace vuvar {

std::shared_ptr<FrontpageSatisfyRatioCell>
FrontpageSatisfyRatioCell::create(const std::string& reuseIdentifier) {
    return platform::make<FrontpageSatisfyRatioCell>(reuseIdentifier);
}

FrontpageSatisfyRatioCell::FrontpageSatisfyRatioCell(platform::CreateKey key,
                                                     const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    m_ratioView = SatisfyRationView::create(contentView()->bounds().insetBy(5, 5));
    contentView()->addSubview(m_ratioView);
}

void FrontpageSatisfyRatioCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    m_ratioView->setFrame(contentView()->bounds().insetBy(5, 5));
}

void FrontpageSatisfyRatioCell::setModel(const std::optional<QuestionOptionModel>& model) {
    if (!model) return;
    if (model->answerOption) m_ratioView->setDataArray(*model->answerOption);
    if (model->timeRange)
        m_ratioView->timeLabel()->setText(model->timeRange->firstDayOfMonth + "-" +
                                          model->timeRange->lastDayOfMonth);
}

} // namespace vuvar
