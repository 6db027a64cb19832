#pragma once
// What the keyboard talks to: a view that takes typed text (text fields and text views), with the
// traits that choose the keyboard.
#include <string>

namespace platform {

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
};

} // namespace platform
