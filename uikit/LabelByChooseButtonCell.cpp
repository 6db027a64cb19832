/*
 * Builds a table row with a title label and two picture buttons that act as a pair of radio
 * choices. The constructor adds the label. create then calls buildButtons, because the button
 * actions capture a weak pointer to the cell, and that needs the cell to be shared already. Each
 * action updates both buttons' pictures and reports its index through the choose block.
 * layoutSubviews places the label and the two buttons side by side in that order.
 */
#include "uikit/LabelByChooseButtonCell.h"

#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "uikit/PictureNames.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"
#include "uikit/UILabelCommon.h"

namespace vuvar {

using namespace platform;

namespace {
constexpr const char* kSelected = Pictures::kRadioSelected;
constexpr const char* kUnselected = Pictures::kRadioUnselected;
} // namespace

std::shared_ptr<LabelByChooseButtonCell> LabelByChooseButtonCell::create(TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier) {
    auto cell = platform::make<LabelByChooseButtonCell>(style, reuseIdentifier);
    cell->buildButtons();
    return cell;
}

LabelByChooseButtonCell::LabelByChooseButtonCell(platform::CreateKey key, TableViewCellStyle style,
                                                 const std::string& reuseIdentifier)
    : TableViewCell(key, style, reuseIdentifier) {
    setSelectionStyle(TableViewCellSelectionStyle::none);
    if (!m_infoLabel) {
        m_infoLabel =
            UILabelCommon::labelWithFrame({}, "", UIColorCommon::colorForTextPrincipalColor(),
                                          UIFontCommon::fontForTextContentFont(), TextAlignment::left);
        contentView()->addSubview(m_infoLabel);
    }
}

// The buttons' actions refer to the cell weakly, so they are made once the cell is shared.
void LabelByChooseButtonCell::buildButtons() {
    auto weak = platform::weakFrom<LabelByChooseButtonCell>(this);
    // The buttons are built with a member-function pointer, so both buttons share one construction
    // path and differ only in picture and action.
    auto make = [&](const char* picture, void (LabelByChooseButtonCell::*action)()) {
        auto button =
            UIButtonCommon::buttonWithFrame_title_titleColor_hTitleColor_font_image_highlightImage_action(
                {}, std::string(), UIColorCommon::colorForTextDuplicateBlackColor(), std::nullopt,
                UIFontCommon::fontForTextContentFont(), Image::named(picture), nullptr, [weak, action] {
                    // The weak capture keeps the button's action from owning the cell; a tap after
                    // the cell is gone is ignored.
                    if (auto self = weak.lock()) ((*self).*action)();
                });
        button->setContentHorizontalAlignment(ControlContentHorizontalAlignment::left);
        contentView()->addSubview(button);
        return button;
    };
    // The first button starts with the selected picture and the second with the unselected one,
    // which sets the initial choice.
    if (!m_oneButton) m_oneButton = make(kSelected, &LabelByChooseButtonCell::oneButtonAction);
    if (!m_twoButton) m_twoButton = make(kUnselected, &LabelByChooseButtonCell::twoButtonAction);
}

// Both pictures are set on every tap, so only one shows as chosen; tapping the chosen button again
// reports it again.
void LabelByChooseButtonCell::oneButtonAction() {
    m_oneButton->setImage(Image::named(kSelected), ControlStateNormal);
    m_twoButton->setImage(Image::named(kUnselected), ControlStateNormal);
    // With no block set, a tap only updates the pictures.
    if (m_didChooseBlock) m_didChooseBlock(0);
}

void LabelByChooseButtonCell::twoButtonAction() {
    m_oneButton->setImage(Image::named(kUnselected), ControlStateNormal);
    m_twoButton->setImage(Image::named(kSelected), ControlStateNormal);
    if (m_didChooseBlock) m_didChooseBlock(1);
}

void LabelByChooseButtonCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    double height = bounds().height;
    // In a 44-point row, the label spans x 20 to 100 at y 12. The first button spans 105 to 205 at
    // y 7, and the second spans 210 to 310.
    Rect label{20, (height - 20) / 2, 80, 20};
    if (m_infoLabel) m_infoLabel->setFrame(label);
    Rect one{label.maxX() + 5, (height - 30) / 2, 100, 30};
    if (m_oneButton) m_oneButton->setFrame(one);
    if (m_twoButton) m_twoButton->setFrame({one.maxX() + 5, (height - 30) / 2, 100, 30});
}

} // namespace vuvar
