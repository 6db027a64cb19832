#pragma once
// A table row with utility buttons behind its right edge: a swipe to the left slides the content
// aside and reveals them, a swipe to the right (or a tap on the content while they show) slides
// it back. A tap on a revealed button is reported to the delegate with the button's index; with no
// delegate it does nothing.
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class SwipeableTableViewCell;

class SwipeableTableViewCellDelegate {
  public:
    virtual ~SwipeableTableViewCellDelegate() = default;
    virtual void swipeableTableViewCell_didTriggerRightUtilityButtonWithIndex(SwipeableTableViewCell&,
                                                                              int /*index*/) {}
};

class SwipeableTableViewCell : public TableViewCell, public GestureRecognizerDelegate {
  public:
    static constexpr double kDefaultButtonWidth = 90;

    static std::shared_ptr<SwipeableTableViewCell>
    create(TableViewCellStyle style = TableViewCellStyle::defaultStyle,
           const std::string& reuseIdentifier = {});
    SwipeableTableViewCell(CreateKey, TableViewCellStyle style, const std::string& reuseIdentifier);

    // The buttons, left to right, each `buttonWidth` wide; they replace any earlier ones and the
    // cell closes.
    void setRightUtilityButtons(std::vector<std::shared_ptr<Button>> buttons,
                                double buttonWidth = kDefaultButtonWidth);
    const std::vector<std::shared_ptr<Button>>& rightUtilityButtons() const { return m_rightButtons; }
    double utilityButtonWidth() const { return m_buttonWidth; }

    void setDelegate(std::weak_ptr<SwipeableTableViewCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<SwipeableTableViewCellDelegate> delegate() const { return m_delegate.lock(); }

    bool isShowingRightUtilityButtons() const { return m_revealed; }
    void showRightUtilityButtons();
    void hideUtilityButtons();

    void prepareForReuse() override;
    void layoutSubviews() override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

  private:
    void onPan(GestureRecognizer& recognizer);
    double revealWidth() const { return m_buttonWidth * static_cast<double>(m_rightButtons.size()); }

    std::weak_ptr<SwipeableTableViewCellDelegate> m_delegate;
    std::vector<std::shared_ptr<Button>> m_rightButtons;
    std::shared_ptr<View> m_utilityView;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<GestureRecognizer> m_tapToClose;
    double m_buttonWidth = kDefaultButtonWidth;
    bool m_revealed = false;
};

} // namespace platform
