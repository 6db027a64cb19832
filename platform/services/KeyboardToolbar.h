#pragma once
// The toolbar the keyboard manager puts above the keyboard while a text input is edited: the
// previous and next arrows on the left, the input's placeholder as a title in the middle and
// "完成" (done) on the right. The arrows are greyed out where there is no input to go to.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class KeyboardToolbar : public View {
  public:
    static constexpr double kHeight = 44;
    static constexpr const char* kDoneTitle = "完成";
    // The arrows show no text: scripts find them by these identifiers.
    static constexpr const char* kPreviousIdentifier = "keyboard-previous";
    static constexpr const char* kNextIdentifier = "keyboard-next";

    static std::shared_ptr<KeyboardToolbar> create();
    KeyboardToolbar(CreateKey);

    void setTitle(const std::string& title) { m_title->setText(title); }
    const std::string& title() const { return m_title->text(); }
    void setCanMove(bool previous, bool next);
    // The colour of the arrows and of "完成".
    void setItemColor(Color color);

    const std::shared_ptr<Button>& previousButton() const { return m_previous; }
    const std::shared_ptr<Button>& nextButton() const { return m_next; }
    const std::shared_ptr<Button>& doneButton() const { return m_done; }

    std::function<void()> onPrevious;
    std::function<void()> onNext;
    std::function<void()> onDone;

    void layoutSubviews() override;
    void drawOverSubviews(Canvas& canvas, const Rect& rect) override;

  private:
    std::shared_ptr<Button> m_previous;
    std::shared_ptr<Button> m_next;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Button> m_done;
    Color m_itemColor = Color::black();
};

} // namespace platform
