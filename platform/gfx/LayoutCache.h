#pragma once
// Internal to platform/gfx: the texts laid out on a thread, kept for the frames that draw them
// again.
#include "platform/gfx/Font.h"
#include "platform/gfx/LaidOutText.h"
#include "platform/gfx/TextStyle.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// Laid-out texts kept between frames: a screen draws the same texts in the same places frame after
// frame, and laying a long one out again each time would hold the main thread.
struct LayoutKey {
    std::size_t hash = 0;
    // The caller's text during a look-up (a long text is not copied for each caret or point asked
    // of it); its entry's own copy once kept.
    std::string_view text;
    Font font;
    TextAlignment alignment = TextAlignment::left;
    LineBreakMode mode = LineBreakMode::truncateTail;
    std::vector<TextRun> runs;
    int width = -1; // in pango units; -1 unbounded

    bool sameAs(const LayoutKey& other) const;
};

struct CachedLayout {
    std::string text; // what key.text views
    LayoutKey key;
    int limit = 0;
    std::shared_ptr<const LaidOutText> laid;
};

class LayoutCache {
  public:
    // Enough for the texts of a screen full of table rows, with room to scroll.
    static constexpr std::size_t capacity = 256;

    // The text laid out for the key under the line limit, now the most recently used; null when
    // there is none.
    std::shared_ptr<const LaidOutText> find(const LayoutKey& key, int limit);
    // Keeps a laid-out text (a copy of the key's text with it), dropping the least recently used
    // beyond the capacity.
    void add(LayoutKey key, int limit, std::shared_ptr<const LaidOutText> laid);

  private:
    std::list<CachedLayout> m_entries; // the most recently used first
};

// This thread's cache.
LayoutCache& layoutCache();

} // namespace platform::detail
