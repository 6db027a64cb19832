#pragma once
// The editing state a text input keeps: the text, the selection (a cursor when empty) and the
// provisional input-method (marked) range, all in UTF-16 units.
#include "platform/ui/TextRange.h"

#include <optional>
#include <string>

namespace platform {

struct TextBuffer {
    std::string text;
    TextRange selection;
    std::optional<TextRange> marked;

    // Programmatic text: the cursor goes to the end, nothing stays marked.
    void setText(const std::string& t) {
        text = t;
        selection = {utf16Length(text), 0};
        marked.reset();
    }
    // Where typed text goes: over the marked text if any, else over the selection.
    TextRange insertionRange() const { return marked ? *marked : selection; }
    void replace(TextRange range, const std::string& replacement) {
        text = replacingUtf16Range(text, range, replacement);
        selection = {range.location + utf16Length(replacement), 0};
        marked.reset();
    }
    void setMarked(const std::string& t) {
        TextRange range = insertionRange();
        text = replacingUtf16Range(text, range, t);
        std::size_t n = utf16Length(t);
        selection = {range.location + n, 0};
        if (n == 0)
            marked.reset();
        else
            marked = TextRange{range.location, n};
    }
    // What the delete key removes: the selection, else the character before the cursor.
    TextRange deletionRange() const {
        if (selection.length > 0) return selection;
        return characterRangeBefore(text, selection.location);
    }
    std::string markedText() const { return marked ? substringUtf16(text, *marked) : std::string(); }
};

} // namespace platform
