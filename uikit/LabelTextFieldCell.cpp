/*
 * Builds a form row with a title label and a text field, both added to the content view in the
 * constructor. layoutSubviews centres both vertically and places the field from the label's right
 * edge to 10 points inside the row's right edge.
 */
#include "uikit/LabelTextFieldCell.h"

#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"
#include "uikit/UILabelCommon.h"

namespace vuvar {

using namespace platform;

std::shared_ptr<LabelTextFieldCell> LabelTextFieldCell::create(TableViewCellStyle style,
                                                               const std::string& reuseIdentifier) {
    return platform::make<LabelTextFieldCell>(style, reuseIdentifier);
}

LabelTextFieldCell::LabelTextFieldCell(platform::CreateKey key, TableViewCellStyle style,
                                       const std::string& reuseIdentifier)
    : TableViewCell(key, style, reuseIdentifier) {
    setSelectionStyle(TableViewCellSelectionStyle::none);
    if (!m_infoLabel) {
        m_infoLabel =
            UILabelCommon::labelWithFrame({}, "", UIColorCommon::colorForTextPrincipalColor(),
                                          UIFontCommon::fontForTextTitleFont(), TextAlignment::left);
        contentView()->addSubview(m_infoLabel);
    }
    if (!m_infoTextField) {
        m_infoTextField = TextField::create();
        m_infoTextField->setBackgroundColor(Color::clear());
        m_infoTextField->setTextColor(UIColorCommon::colorForTextDuplicateBlackColor());
        m_infoTextField->setFont(UIFontCommon::fontForTextContentFont());
        // The clear button appears only while the field is being edited.
        m_infoTextField->setClearButtonMode(TextFieldViewMode::whileEditing);
        contentView()->addSubview(m_infoTextField);
    }
}

void LabelTextFieldCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    Rect cell = bounds();
    Rect label{20, (cell.height - 20) / 2, 80, 20};
    if (m_infoLabel) {
        m_infoLabel->setFrame(label);
        // The label's frame is read back so that the field starts at the frame the label actually
        // holds.
        label = m_infoLabel->frame();
    }
    if (m_infoTextField)
        m_infoTextField->setFrame({label.maxX(), (cell.height - 20) / 2, cell.width - 10 - label.maxX(), 20});
}

} // namespace vuvar
