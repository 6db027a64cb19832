/*
 * Builds and fills one row of the complaints and suggestions list. The constructor creates three
 * labels once, and setModel writes the model's type, time, reply status and text into them.
 * layoutSubviews places the labels against the content view's current width.
 */
#include "requests/AdviceTableCell.h"

#include "uikit/DateHelper.h"
#include "uikit/UIColorCommon.h"

#include <algorithm>

namespace vuvar {

std::shared_ptr<AdviceTableCell> AdviceTableCell::create(const std::string& reuseIdentifier) {
    auto cell = platform::make<AdviceTableCell>(reuseIdentifier);
    // The cell starts with a 375 by 90 frame until the table sizes it.
    cell->setFrame({0, 0, 375, 90});
    return cell;
}

AdviceTableCell::AdviceTableCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    initViews();
}

void AdviceTableCell::initViews() {
    // Each label is made only if it is still null, so a second call adds no duplicate subviews.
    if (!m_typeLabel) {
        m_typeLabel = platform::Label::create();
        m_typeLabel->setFont(platform::Font::system(14));
        m_typeLabel->setTextColor(platform::Color::black());
        contentView()->addSubview(m_typeLabel);
    }
    if (!m_statusLabel) {
        m_statusLabel = platform::Label::create();
        m_statusLabel->setFont(platform::Font::system(12));
        m_statusLabel->setTextColor(UIColorCommon::colorForDefaultColor());
        contentView()->addSubview(m_statusLabel);
    }
    if (!m_contentLabel) {
        m_contentLabel = platform::Label::create();
        m_contentLabel->setFont(platform::Font::system(14));
        m_contentLabel->setTextColor(platform::Color::fromHex(0x555555));
        m_contentLabel->setNumberOfLines(2);
        contentView()->addSubview(m_contentLabel);
    }
}

void AdviceTableCell::setModel(const AdviceModel& model) {
    // The time after the type name is smaller and grey; the type name keeps the label's black.
    const std::string time =
        DateHelper::dateFromServerTime(model.createTime.value_or(0), DateHelper::kDayMinute);
    const std::string text = model.typeName + " " + time;
    // start and length are byte counts of the std::string, so a multi-byte type name shifts them
    // by bytes. In UTF-8, a two-character Chinese name gives start 6.
    m_typeLabel->setText(text, {{.start = model.typeName.size(),
                                 .length = text.size() - model.typeName.size(),
                                 .color = platform::Color::fromHex(0x555555),
                                 .fontSize = 13}});
    m_statusLabel->setText(model.isReplied() ? kRepliedText : kNotRepliedText);
    m_contentLabel->setText(model.content);
}

void AdviceTableCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width;
    // The type label leaves 50 on the right for the 40-wide status label and its margin. On a
    // 375-wide row, the type label spans 10 to 325 and the status label 325 to 365. max clamps
    // narrow widths at 0.
    m_typeLabel->setFrame({10, 15, std::max(0.0, width - 10 - 50), 15});
    m_statusLabel->setFrame({width - 10 - 40, 15, 40, 15});
    m_contentLabel->setFrame({10, 40, std::max(0.0, width - 20), 35});
}

} // namespace vuvar
