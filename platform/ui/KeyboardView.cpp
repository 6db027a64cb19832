/*
 * Builds the keyboard's keys from scratch on each call of keys(), from the current page and shift
 * and from the shared Keyboard's type, return key type and Chinese flag, so drawing and hit
 * testing see the same frames. A touch tracks the key under the finger in m_pressed; when the
 * finger lifts on a key with the same label, press either changes the page or shift or sends text,
 * delete or return to Keyboard::shared().input(). drawKey paints each key, shift and delete as
 * paths and the rest as centred text. The accessory view sits at the top and keysRect is what lies
 * under it.
 */
#include "platform/ui/KeyboardView.h"

#include "platform/gfx/TextLayout.h"
#include "platform/ui/Keyboard.h"

#include <cctype>

namespace platform {

namespace {

using Key = KeyboardView::Key;
using Kind = Key::Kind;

const Color kBackground = Color::fromRGB255(209, 213, 219);
const Color kInputMethodBar = Color::fromRGB255(236, 238, 241);
const Color kKey = Color::white();
const Color kSpecialKey = Color::fromRGB255(172, 179, 188);
const Color kPressedKey = Color::fromRGB255(150, 157, 166);
const Color kLabel = Color::black();

// Gaps around each key, as on the phone.
constexpr double kKeyGapX = 3;
constexpr double kKeyGapY = 5;

// google and search share one label; the return after the switch covers values outside the enum.
std::string returnKeyLabel(ReturnKeyType type) {
    switch (type) {
    case ReturnKeyType::defaultKey:
        return "换行";
    case ReturnKeyType::go:
        return "前往";
    case ReturnKeyType::google:
    case ReturnKeyType::search:
        return "搜索";
    case ReturnKeyType::join:
        return "加入";
    case ReturnKeyType::next:
        return "下一项";
    case ReturnKeyType::route:
        return "路线";
    case ReturnKeyType::send:
        return "发送";
    case ReturnKeyType::done:
        return "完成";
    case ReturnKeyType::emergencyCall:
        return "紧急";
    }
    return "换行";
}

// These three types get the digit page and nothing else.
bool isDigitPad(KeyboardType type) {
    return type == KeyboardType::numberPad || type == KeyboardType::decimalPad ||
           type == KeyboardType::phonePad;
}

// Lays keys out along one row: each entry is a key and its width in key units.
class RowBuilder {
  public:
    // The area is cut into `rows` bands of equal height: with a height of 216 and 4 rows, row 2
    // starts 108 down and is 54 high. The unit is the width of one key in keys-units, a tenth of
    // the area's width there.
    RowBuilder(const Rect& area, int row, int rows, double unit)
        : m_y(area.y + row * area.height / rows), m_height(area.height / rows), m_x(area.x), m_unit(unit) {}
    RowBuilder& skip(double units) {
        m_x += units * m_unit;
        return *this;
    }
    RowBuilder& add(std::vector<Key>& keys, Kind kind, std::string label, double units,
                    std::string text = {}) {
        Key key;
        key.kind = kind;
        key.label = std::move(label);
        key.text = std::move(text);
        // The gaps come off each side, so keys next to each other are 6 points apart across and 10
        // apart down. With a unit of 32, a one-unit key is 26 wide.
        key.frame = {m_x + kKeyGapX, m_y + kKeyGapY, units * m_unit - 2 * kKeyGapX, m_height - 2 * kKeyGapY};
        keys.push_back(std::move(key));
        m_x += units * m_unit;
        return *this;
    }
    // One character key per character of a plain ASCII row, one unit each.
    RowBuilder& characters(std::vector<Key>& keys, const std::string& row, bool upper = false,
                           double units = 1) {
        for (char c : row) {
            // One byte per key, so this is only for ASCII rows; upper case comes from toupper.
            std::string s(1, upper ? char(std::toupper(static_cast<unsigned char>(c))) : c);
            add(keys, Kind::character, s, units, s);
        }
        return *this;
    }
    // Several characters that may be longer than one byte.
    RowBuilder& characters(std::vector<Key>& keys, const std::vector<std::string>& row, double units = 1) {
        for (const auto& s : row)
            add(keys, Kind::character, s, units, s);
        return *this;
    }

  private:
    double m_y, m_height, m_x, m_unit;
};

} // namespace

std::shared_ptr<KeyboardView> KeyboardView::create() {
    return platform::make<KeyboardView>();
}

KeyboardView::KeyboardView(CreateKey key) : View(key) {
    setBackgroundColor(kBackground);
}

void KeyboardView::setAccessoryView(std::shared_ptr<View> view) {
    // Setting the same view again does nothing. The old accessory is removed only while it is
    // still this view's subview.
    if (m_accessory == view) return;
    if (m_accessory && m_accessory->superviewPtr() == this) m_accessory->removeFromSuperview();
    m_accessory = std::move(view);
    if (m_accessory) addSubview(m_accessory);
    setNeedsLayout();
}

void KeyboardView::resetPage() {
    // Called by Keyboard::show after it has stored the new input's type. Clearing m_pressed keeps
    // a key held for the previous input from typing into the new one.
    const KeyboardType type = Keyboard::shared().type();
    m_page = isDigitPad(type)                              ? Page::digits
             : type == KeyboardType::numbersAndPunctuation ? Page::numbers
                                                           : Page::letters;
    m_shift = false;
    m_pressed.reset();
}

Rect KeyboardView::keysRect() const {
    Rect b = bounds();
    // The accessory keeps its own height; the keys get whatever height remains.
    double top = m_accessory ? m_accessory->frame().height : 0;
    return {b.x, b.y + top, b.width, b.height - top};
}

// Only the accessory is placed here: it is stretched to the full width and keeps its height. The
// keys are not subviews; they are drawn and hit-tested from keys().
void KeyboardView::layoutSubviews() {
    if (!m_accessory) return;
    Rect b = bounds();
    m_accessory->setFrame({b.x, b.y, b.width, m_accessory->frame().height});
}

std::vector<Key> KeyboardView::keys() const {
    std::vector<Key> keys;
    Rect area = keysRect();
    // The input-method bar takes the top 36 points of the keys' area, and the four rows share what
    // is left.
    if (Keyboard::shared().isChinese()) {
        area.y += Keyboard::kInputMethodBarHeight;
        area.height -= Keyboard::kInputMethodBarHeight;
    }
    // Ten units span the width: on a view 320 wide, a unit is 32 points.
    const double unit = area.width / 10;
    const KeyboardType type = Keyboard::shared().type();
    const std::string returnLabel = returnKeyLabel(Keyboard::shared().returnKeyType());

    if (m_page == Page::digits) {
        // Three keys of 10/3 units fill each row. row * 3 + column gives 1, 2, 3 on row 0 and 7,
        // 8, 9 on row 2.
        const double third = 10.0 / 3;
        for (int row = 0; row < 3; ++row) {
            RowBuilder r(area, row, 4, unit);
            for (int column = 1; column <= 3; ++column) {
                std::string digit = std::to_string(row * 3 + column);
                r.add(keys, Kind::character, digit, third, digit);
            }
        }
        RowBuilder last(area, 3, 4, unit);
        // Left of 0 is "." for decimal pads and "+" for phone pads; number pads leave that place
        // empty, and a touch there hits no key.
        if (type == KeyboardType::decimalPad)
            last.add(keys, Kind::character, ".", third, ".");
        else if (type == KeyboardType::phonePad)
            last.add(keys, Kind::character, "+", third, "+");
        else
            last.skip(third);
        last.add(keys, Kind::character, "0", third, "0").add(keys, Kind::backspace, "delete", third);
        return keys;
    }

    if (m_page == Page::letters) {
        // Each row adds up to 10 units: the middle row is 0.5 + 9, so it is shifted half a key to
        // the right.
        RowBuilder(area, 0, 4, unit).characters(keys, "qwertyuiop", m_shift);
        RowBuilder(area, 1, 4, unit).skip(0.5).characters(keys, "asdfghjkl", m_shift);
        // 1.4 + 0.1 + 7 + 0.1 + 1.4 = 10 units.
        RowBuilder(area, 2, 4, unit)
            .add(keys, Kind::shift, "shift", 1.4)
            .skip(0.1)
            .characters(keys, "zxcvbnm", m_shift)
            .skip(0.1)
            .add(keys, Kind::backspace, "delete", 1.4);
    } else {
        const bool numbers = m_page == Page::numbers;
        RowBuilder(area, 0, 4, unit)
            .characters(keys,
                        numbers ? std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}
                                : std::vector<std::string>{"[", "]", "{", "}", "#", "%", "^", "*", "+", "="});
        RowBuilder(area, 1, 4, unit)
            .characters(
                keys, numbers ? std::vector<std::string>{"-", "/", ":", ";", "(", ")", "¥", "&", "@", "\""}
                              : std::vector<std::string>{"_", "\\", "|", "~", "<", ">", "€", "$", "£", "·"});
        // 1.4 + 5 × 1.44 + 1.4 = 10 units, the punctuation keys being wider to fill the row.
        RowBuilder(area, 2, 4, unit)
            .add(keys, Kind::page, numbers ? "#+=" : "123", 1.4)
            .characters(keys, std::vector<std::string>{".", ",", "?", "!", "'"}, 1.44)
            .add(keys, Kind::backspace, "delete", 1.4);
    }
    RowBuilder bottom(area, 3, 4, unit);
    // The bottom row also makes 10 units: 2.5 + 5 + 2.5 usually, 2.5 + 3 + 1 + 1 + 2.5 for email
    // and 2.5 + 1 + 1 + 3 + 2.5 for URLs.
    bottom.add(keys, Kind::page, m_page == Page::letters ? "123" : "ABC", 2.5);
    if (type == KeyboardType::emailAddress)
        bottom.add(keys, Kind::space, "空格", 3, " ")
            .add(keys, Kind::character, "@", 1, "@")
            .add(keys, Kind::character, ".", 1, ".");
    else if (type == KeyboardType::url)
        bottom.add(keys, Kind::character, ".", 1, ".")
            .add(keys, Kind::character, "/", 1, "/")
            .add(keys, Kind::character, ".com", 3, ".com");
    else
        bottom.add(keys, Kind::space, "空格", 5, " ");
    bottom.add(keys, Kind::returnKey, returnLabel, 2.5);
    return keys;
}

// A linear search over freshly built keys. Where two keys share a label (a "." on the numbers page
// of a URL keyboard), the first in layout order is returned.
std::optional<Key> KeyboardView::keyLabeled(const std::string& label) const {
    for (auto& key : keys())
        if (key.label == label) return key;
    return std::nullopt;
}

// Because each key's gaps reach its neighbour's, the first key in layout order wins a point on
// their shared edge. Skipped space, such as the half unit left of "a", hits nothing.
std::optional<Key> KeyboardView::keyAt(Point point) const {
    // A finger between two keys counts for the nearer one: the gaps belong to the keys.
    for (auto& key : keys())
        if (key.frame.insetBy(-kKeyGapX, -kKeyGapY).contains(point)) return key;
    return std::nullopt;
}

void KeyboardView::press(const Key& key) {
    KeyInput* input = Keyboard::shared().input();
    switch (key.kind) {
    case Kind::shift:
        m_shift = !m_shift;
        return;
    case Kind::page:
        // The page follows the label: "123" goes to numbers, "#+=" to symbols, and anything else
        // ("ABC") to letters.
        m_page = key.label == "123" ? Page::numbers : key.label == "#+=" ? Page::symbols : Page::letters;
        m_shift = false;
        return;
    case Kind::character:
    case Kind::space:
        // Shift is turned off even when there is no input to type into.
        if (input) input->insertText(key.text);
        // Shift holds for one letter.
        m_shift = false;
        return;
    case Kind::backspace:
        // Delete leaves shift as it is.
        if (input) input->deleteBackward();
        return;
    case Kind::returnKey:
        if (input) input->returnKeyPressed();
        return;
    }
}

void KeyboardView::touchesBegan(const std::vector<Touch>& touches) {
    if (touches.empty()) return;
    // Only the first touch counts; any others are ignored.
    m_pressed = keyAt(touches.front().locationInView(this));
}

void KeyboardView::touchesMoved(const std::vector<Touch>& touches) {
    // The key under the finger is the one that types when it lifts.
    if (touches.empty()) return;
    m_pressed = keyAt(touches.front().locationInView(this));
}

void KeyboardView::touchesEnded(const std::vector<Touch>& touches) {
    // m_pressed is cleared before anything can return. The key types only if the finger lifts on a
    // key with the same label as the last one tracked, so lifting off every key types nothing.
    auto pressed = std::move(m_pressed);
    m_pressed.reset();
    if (touches.empty() || !pressed) return;
    auto key = keyAt(touches.front().locationInView(this));
    if (key && key->label == pressed->label) press(*key);
}

void KeyboardView::touchesCancelled(const std::vector<Touch>&) {
    m_pressed.reset();
}

void KeyboardView::drawKey(Canvas& canvas, const Key& key, bool pressed) const {
    // Everything but character and space keys (shift, delete, page and return) is drawn darker.
    const bool special = key.kind != Kind::character && key.kind != Kind::space;
    // The shadow is the key's shape one point lower, so it shows along the bottom edge.
    canvas.fillRoundedRect(key.frame.offsetBy(0, 1), 5, kSpecialKey.withAlpha(0.8)); // the key's shadow
    canvas.fillRoundedRect(key.frame, 5, pressed ? kPressedKey : special ? kSpecialKey : kKey);
    const Point c = key.frame.center();
    canvas.setLineWidth(1.5);
    if (key.kind == Kind::shift) {
        // An outlined arrow, filled while shift is on.
        canvas.beginPath();
        // An arrow 16 points wide and 15 high around the centre, with a stem 8 points wide.
        canvas.moveTo({c.x, c.y - 8});
        canvas.lineTo({c.x + 8, c.y});
        canvas.lineTo({c.x + 4, c.y});
        canvas.lineTo({c.x + 4, c.y + 7});
        canvas.lineTo({c.x - 4, c.y + 7});
        canvas.lineTo({c.x - 4, c.y});
        canvas.lineTo({c.x - 8, c.y});
        canvas.closePath();
        if (m_shift)
            canvas.fillPath(kLabel);
        else
            canvas.strokePath(kLabel);
        return;
    }
    if (key.kind == Kind::backspace) {
        // A tag pointing left with a cross in it.
        canvas.beginPath();
        canvas.moveTo({c.x - 11, c.y});
        canvas.lineTo({c.x - 5, c.y - 7});
        canvas.lineTo({c.x + 10, c.y - 7});
        canvas.lineTo({c.x + 10, c.y + 7});
        canvas.lineTo({c.x - 5, c.y + 7});
        canvas.closePath();
        canvas.strokePath(kLabel);
        canvas.beginPath();
        canvas.moveTo({c.x - 1, c.y - 3});
        canvas.lineTo({c.x + 5, c.y + 3});
        canvas.moveTo({c.x + 5, c.y - 3});
        canvas.lineTo({c.x - 1, c.y + 3});
        canvas.strokePath(kLabel);
        return;
    }
    TextStyle style;
    // size() counts bytes, so only one-byte labels get the large font; "¥", the Chinese labels,
    // "123" and ".com" are drawn at 15.
    const bool letter = key.kind == Kind::character && key.label.size() == 1;
    style.font = Font::system(letter ? 22 : 15);
    style.color = kLabel;
    style.alignment = TextAlignment::center;
    style.lineBreakMode = LineBreakMode::clip;
    double lineHeight = TextLayout::lineHeight(style.font);
    // A one-line rectangle centred on the key's middle, clipped so that long labels do not spill
    // outside the key.
    canvas.drawText(key.label, {key.frame.x, c.y - lineHeight / 2, key.frame.width, lineHeight}, style);
}

void KeyboardView::draw(Canvas& canvas, const Rect&) {
    // The dirty rect is ignored and every key is redrawn; the background is filled only below the
    // accessory view.
    Rect area = keysRect();
    canvas.fillRect(area, kBackground);
    if (Keyboard::shared().isChinese())
        canvas.fillRect({area.x, area.y, area.width, Keyboard::kInputMethodBarHeight}, kInputMethodBar);
    // A key is drawn pressed by its label, so two keys sharing a label light up together.
    for (const auto& key : keys())
        drawKey(canvas, key, m_pressed && m_pressed->label == key.label);
}

} // namespace platform
