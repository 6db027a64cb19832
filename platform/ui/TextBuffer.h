#pragma once
// The editing state a text input keeps: the text, the selection (a cursor when empty) and the
// provisional input-method (marked) range, all in UTF-16 units.
#include "platform/ui/TextRange.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class TextBuffer {
  public:
    TextRange selection;
    std::optional<TextRange> marked;

    const std::string& text() const { return m_text; }
    // UTF-16 positions in the text as it stands, each found without walking the whole text.
    const Utf16Positions& positions() const { return m_positions; }

    // Programmatic text: the cursor goes to the end, nothing stays marked.
    void setText(const std::string& t) {
        setTextOnly(t);
        selection = {m_positions.utf16Length(), 0};
        marked.reset();
    }
    // Where typed text goes: over the marked text if any, else over the selection.
    TextRange insertionRange() const { return marked ? *marked : selection; }
    void replace(TextRange range, const std::string& replacement) {
        replaceRange(range, replacement);
        selection = {range.location + utf16Length(replacement), 0};
        marked.reset();
    }
    void setMarked(const std::string& t) {
        TextRange range = insertionRange();
        replaceRange(range, t);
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
        return m_positions.characterRangeBefore(m_text, selection.location);
    }
    // The bytes of a UTF-16 range (clamped; never splitting a character).
    std::string_view bytesOf(TextRange range) const {
        const std::size_t start = m_positions.utf8OffsetForUtf16(m_text, range.location);
        const std::size_t end = std::max(start, m_positions.utf8OffsetForUtf16(m_text, range.end()));
        return std::string_view(m_text).substr(start, end - start);
    }
    std::string markedText() const { return marked ? std::string(bytesOf(*marked)) : std::string(); }

  private:
    void setTextOnly(std::string t) {
        m_text = std::move(t);
        m_positions = Utf16Positions(m_text);
    }
    void replaceRange(TextRange range, std::string_view replacement) {
        const std::string_view replaced = bytesOf(range);
        const std::size_t start = static_cast<std::size_t>(replaced.data() - m_text.data());
        std::string result;
        result.reserve(m_text.size() - replaced.size() + replacement.size());
        result.append(m_text, 0, start).append(replacement).append(m_text, start + replaced.size());
        setTextOnly(std::move(result));
    }

    std::string m_text;
    Utf16Positions m_positions;
};

} // namespace platform
