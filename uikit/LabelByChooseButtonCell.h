#pragma once
// A form row with a title and a choice of two: two picture buttons of which one shows as chosen.
// A new row shows the first chosen; a tap on either chooses it and reports 0 or 1.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

namespace vuvar {

class LabelByChooseButtonCell : public platform::TableViewCell {
  public:
    using ChooseBlock = std::function<void(int index)>;

    static std::shared_ptr<LabelByChooseButtonCell>
    create(platform::TableViewCellStyle style = platform::TableViewCellStyle::defaultStyle,
           const std::string& reuseIdentifier = {});
    explicit LabelByChooseButtonCell(
        platform::CreateKey, platform::TableViewCellStyle style = platform::TableViewCellStyle::defaultStyle,
        const std::string& reuseIdentifier = {});

    const std::shared_ptr<platform::Label>& infoLabel() const { return m_infoLabel; }
    void setInfoLabel(std::shared_ptr<platform::Label> label) { m_infoLabel = std::move(label); }
    const std::shared_ptr<platform::Button>& oneButton() const { return m_oneButton; }
    void setOneButton(std::shared_ptr<platform::Button> button) { m_oneButton = std::move(button); }
    const std::shared_ptr<platform::Button>& twoButton() const { return m_twoButton; }
    void setTwoButton(std::shared_ptr<platform::Button> button) { m_twoButton = std::move(button); }
    const ChooseBlock& didChooseBlock() const { return m_didChooseBlock; }
    void setDidChooseBlock(ChooseBlock block) { m_didChooseBlock = std::move(block); }

    // The buttons' actions: choose the first (0) or the second (1).
    void oneButtonAction();
    void twoButtonAction();

    void layoutSubviews() override;

  private:
    void buildButtons();

    std::shared_ptr<platform::Label> m_infoLabel;
    std::shared_ptr<platform::Button> m_oneButton;
    std::shared_ptr<platform::Button> m_twoButton;
    ChooseBlock m_didChooseBlock;
};

} // namespace vuvar
