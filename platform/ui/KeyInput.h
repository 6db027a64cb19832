#pragma once
// What the keyboard talks to: a view that takes typed text (text fields and text views), with the
// traits that choose the keyboard. Besides the phone's keys it takes the editing keys of a desktop
// keyboard (the window host): the caret keys, forward delete, select all and the clipboard.
#include "platform/foundation/Strings.h"
#include "platform/gfx/Geometry.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class View;

enum class KeyboardType {
    defaultType,
    asciiCapable,
    numbersAndPunctuation,
    url,
    numberPad,
    phonePad,
    namePhonePad,
    emailAddress,
    decimalPad
};
enum class ReturnKeyType { defaultKey, go, google, join, next, route, search, send, done, emergencyCall };
enum class KeyboardAppearance { defaultAppearance, dark, light };
enum class AutocapitalizationType { none, words, sentences, allCharacters };
enum class AutocorrectionType { defaultType, no, yes };

// Where a caret key moves the caret: a character, a line up or down (the start or the end of a
// single line), the start or the end of the line.
enum class CaretMovement { left, right, up, down, lineStart, lineEnd };

class KeyInput {
  public:
    virtual ~KeyInput() = default;
    virtual bool hasText() const = 0;
    // Text typed at the cursor (replacing marked text, if any).
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // Provisional input-method text at the cursor, replacing the previous provisional text.
    virtual void setMarkedText(const std::string& text) = 0;
    // Commits the provisional text as it stands.
    virtual void unmarkText() = 0;
    // The keyboard's return key.
    virtual void returnKeyPressed() = 0;
    virtual KeyboardType keyboardType() const = 0;
    virtual ReturnKeyType returnKeyType() const { return ReturnKeyType::defaultKey; }
    // What the keyboard shows above its keys while this input is edited (a toolbar), if anything.
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
    // Where the text being edited is, in the input's own coordinates, when that is only part of
    // the input (a web page's focused field): what the keyboard must leave in sight. Nothing for
    // the whole input.
    virtual std::optional<Rect> editedRect() const { return std::nullopt; }

    // ---- desktop editing keys ----
    // The character after the cursor (or the selection).
    virtual void deleteForward() = 0;
    // Moves the cursor; extending keeps the selection's other end where it is.
    virtual void moveCaret(CaretMovement movement, bool extendSelection) = 0;
    virtual void selectAll() = 0;
    // Puts the selected text on the pasteboard, as the edit menu's copy and cut do; cutting
    // removes it as a deletion would. Nothing is copied when nothing is selected or the input
    // hides its text (secure entry). Whether the input took the command: one whose text lives
    // elsewhere (a web page's field) fills the pasteboard once that text has answered.
    virtual bool copy() = 0;
    virtual bool cut() = 0;
    // Text from the clipboard in place of the selection, in one change; at most kPasteLimit of it,
    // made valid UTF-8 (pastedText), and a paste cut so is told (Pasteboard::tellPasteCut).
    virtual void paste(const std::string& text) = 0;
    // The pasteboard's text in place of the selection, as the paste key and the edit menu's paste
    // do: read first (the pasteboard may have to ask another program), put in when it comes, if the
    // input is still being edited then.
    virtual void pasteFromPasteboard() = 0;
};

// The most text an input of the app takes, and one paste puts into any input (a web page's field
// too), in bytes of UTF-8 (some 21,000 Chinese characters, a long letter many times over): the app's
// own inputs hold and show all of it, and the fields of web pages take a paste this long within a
// fraction of a second; a longer one (a whole file copied by mistake) would hold them for seconds to
// minutes.
constexpr std::size_t kPasteLimit = 64 * 1024;

struct PastedText {
    std::string text;
    // The text was longer than the room it had: only its start is in `text`.
    bool cut = false;
};

// What a paste of the text puts in, given `room` bytes: valid UTF-8 (U+FFFD for what is not), all of
// it when it fits, else as many whole characters from its start as fit.
inline PastedText pastedText(std::string_view text, std::size_t room = kPasteLimit) {
    room = std::min(room, kPasteLimit);
    // Only the start that can fit is mended: mending never shortens a text, so what lies beyond
    // (a character split at that point included) falls past the room.
    const std::size_t considered = std::min(text.size(), room + 4);
    PastedText pasted{validUtf8(text.substr(0, considered)), considered < text.size()};
    if (pasted.text.size() > room) {
        pasted.cut = true;
        std::size_t end = room;
        // Back to the start of the character the room ends in (its continuation bytes are 10xxxxxx).
        while (end > 0 && (static_cast<unsigned char>(pasted.text[end]) & 0xC0) == 0x80)
            --end;
        pasted.text.resize(end);
    }
    return pasted;
}

} // namespace platform
