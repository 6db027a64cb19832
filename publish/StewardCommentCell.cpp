/*
 * Draws one reply line and measures it with the same text and font. lineText builds the string,
 * and getCellHeight sizes it at deviceWidth - 90 for the reply table's row heights. setDataModel
 * sizes the label at the content width minus 10, then colours only the name's range.
 */
#include "publish/StewardCommentCell.h"

#include "uikit/NSStringCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIFontCommon.h"

#include <climits>

namespace vuvar {

namespace {

// INT_MAX stands in for an unbounded height, so only the width wraps the text.
double textHeight(const std::string& text, double width) {
    return NSStringCommon::getHeightWithFont(text, UIFontCommon::fontForTextContentFont(),
                                             {width, double(INT_MAX)});
}

} // namespace

std::shared_ptr<StewardCommentCell> StewardCommentCell::create(const std::string& reuseIdentifier) {
    return platform::make<StewardCommentCell>(reuseIdentifier);
}

StewardCommentCell::StewardCommentCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    setBackgroundColor(platform::Color::clear());
    m_commentLabel = platform::Label::create();
    m_commentLabel->setFont(UIFontCommon::fontForTextContentFont());
    m_commentLabel->setTextColor(UIColorCommon::colorForTextDuplicateColor());
    m_commentLabel->setNumberOfLines(0);
    contentView()->addSubview(m_commentLabel);
}

std::string StewardCommentCell::lineText(const StewardReplyModel& model) {
    return (model.isStaff ? "" : "回复") + model.replyName + ":" + model.content;
}

double StewardCommentCell::getCellHeight(const StewardReplyModel& model) {
    // The added 5 covers the label's 2-point top offset and leaves 3 below it.
    return textHeight(lineText(model), UIDeviceCommon::deviceWidth() - 90) + 5;
}

void StewardCommentCell::setDataModel(const StewardReplyModel& model) {
    m_dataModel = model;
    const std::string text = lineText(model);
    // A 295-wide line (the reply table on a 375-point device) gives 285, the width getCellHeight
    // measures at.
    const double width = contentView()->bounds().width - 10;
    m_commentLabel->setFrame({5, 2, width, textHeight(text, width)});
    // Only the name stands out: after "回复" for a resident's line.
    m_commentLabel->setText(text, {{.start = model.isStaff ? 0 : std::string("回复").size(),
                                    .length = model.replyName.size(),
                                    .color = UIColorCommon::colorForDefaultColor()}});
}

} // namespace vuvar
