/*
 * Hosts a SatisfyRationView inset 5 points inside the cell's content view and feeds it a
 * question's answer options and period. The inset frame is set at construction and again on every
 * layout, so the chart follows the row height the table gives. Each call to setModel replaces both
 * the chart's data and the period label's text.
 */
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
    // At construction the content view has not yet been sized to the row, so the inset is taken
    // again from the bounds at layout time.
    m_ratioView->setFrame(contentView()->bounds().insetBy(5, 5));
}

void FrontpageSatisfyRatioCell::setModel(const std::optional<QuestionOptionModel>& model) {
    // The chart shows exactly the question given: no question, or one without options, leaves
    // an empty plot without a period.
    if (!model || !model->answerOption || model->answerOption->empty()) {
        m_ratioView->setDataArray({});
        m_ratioView->timeLabel()->setText("");
        return;
    }
    // With options but no time range, the chart is drawn and the period label is emptied.
    m_ratioView->setDataArray(*model->answerOption);
    m_ratioView->timeLabel()->setText(
        model->timeRange ? model->timeRange->firstDayOfMonth + "-" + model->timeRange->lastDayOfMonth : "");
}

} // namespace vuvar
