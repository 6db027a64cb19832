#pragma once
// The keyboard as it is drawn and touched: the edited input's accessory view (a subview) on top,
// under it the 216 points of keys, each drawn with its label. A key types when the finger leaves
// it, into the keyboard's input: letters (with shift), digits and punctuation on the "123" and
// "#+=" pages, the space bar, delete and the return key, labelled for the input's return key
// type. Number pads show digits only.
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class KeyboardView : public View {
  public:
    struct Key {
        enum class Kind { character, shift, backspace, page, space, returnKey };
        Kind kind = Kind::character;
        std::string label; // as drawn; "shift" and "delete" for the two drawn as symbols
        std::string text;  // what a character key types
        Rect frame;        // in this view's coordinates
    };

    static std::shared_ptr<KeyboardView> create();
    KeyboardView(CreateKey);

    // The view over the keys (nullptr: none).
    void setAccessoryView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& accessoryView() const { return m_accessory; }
    // Back to the first page of the keyboard type, shift off (a new input is edited).
    void resetPage();

    // The keys as they are laid out now.
    std::vector<Key> keys() const;
    // The key drawn with that label ("a", "A" when shifted, "123", "空格", "完成" ...).
    std::optional<Key> keyLabeled(const std::string& label) const;
    // The key under a point of this view, if any.
    std::optional<Key> keyAt(Point point) const;

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

  private:
    enum class Page { letters, numbers, symbols, digits };
    // The rectangle of the keys (below the accessory view).
    Rect keysRect() const;
    void press(const Key& key);
    void drawKey(Canvas& canvas, const Key& key, bool pressed) const;

    std::shared_ptr<View> m_accessory;
    Page m_page = Page::letters;
    bool m_shift = false;
    std::optional<Key> m_pressed;
};

} // namespace platform
