#pragma once
// What the keyboard talks to: a view that takes typed text (text fields and text views), with the
// traits that choose the keyboard. Besides the phone's keys it takes the editing keys of a desktop
// keyboard (the window host): the caret keys, forward delete, select all and the clipboard.
#include "platform/gfx/Geometry.h"

#include <memory>
#include <optional>
#include <string>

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
    // The selected text for the clipboard; nothing when nothing is selected or the input hides
    // its text (secure entry). Cutting removes it as a deletion would.
    virtual std::optional<std::string> copySelection() const = 0;
    virtual std::optional<std::string> cutSelection() = 0;
    // Text from the clipboard in place of the selection, in one change.
    virtual void paste(const std::string& text) = 0;
};

} // namespace platform
