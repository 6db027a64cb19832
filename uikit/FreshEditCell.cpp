/*
 * Builds a form row with a title label and an editable field in the cell's content view, and lays
 * them out side by side on each layout pass. setTitle fills both texts.
 */
#include "uikit/FreshEditCell.h"

namespace vuvar {

using namespace platform;

std::shared_ptr<FreshEditCell> FreshEditCell::create(TableViewCellStyle style,
                                                     const std::string& reuseIdentifier) {
    return platform::make<FreshEditCell>(style, reuseIdentifier);
}

FreshEditCell::FreshEditCell(platform::CreateKey key, TableViewCellStyle style,
                             const std::string& reuseIdentifier)
    : TableViewCell(key, style, reuseIdentifier) {
    // The views exist from construction on, so setTitle can be called right after create.
    addViews();
}

void FreshEditCell::addViews() {
    m_label = Label::create();
    m_label->setFont(Font::system(14));
    contentView()->addSubview(m_label);

    m_editField = TextField::create();
    m_editField->setContentVerticalAlignment(ControlContentVerticalAlignment::center);
    m_editField->setReturnKeyType(ReturnKeyType::done);
    m_editField->setClearButtonMode(TextFieldViewMode::whileEditing);
    m_editField->setFont(Font::system(14));
    m_editField->setTextColor(Color{1.0 / 3, 1.0 / 3, 1.0 / 3, 1}); // dark grey
    contentView()->addSubview(m_editField);
}

void FreshEditCell::setTitle(const std::string& title, const std::string& editPlaceHolder) {
    m_label->setText(title);
    m_editField->setPlaceholder(editPlaceHolder);
}

void FreshEditCell::layoutSubviews() {
    // The base layout runs first so the content view's bounds are settled before they are read.
    TableViewCell::layoutSubviews();
    Rect content = contentView()->bounds();
    Rect label{15, 0, 85, content.height};
    // Either setter can leave its view null, hence the checks.
    if (m_label) m_label->setFrame(label);
    // The field starts where the label ends, at 15 + 85 = 100, and takes the rest of the row: in a
    // 320-point row it is 220 wide.
    if (m_editField) m_editField->setFrame({label.maxX(), 0, content.width - label.maxX(), content.height});
}

} // namespace vuvar
