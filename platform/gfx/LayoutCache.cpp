#include "platform/gfx/LayoutCache.h"

#include <algorithm>
#include <utility>

namespace platform::detail {

bool LayoutKey::sameAs(const LayoutKey& other) const {
    auto sameRun = [](const TextRun& a, const TextRun& b) {
        return a.start == b.start && a.length == b.length && a.color == b.color && a.fontSize == b.fontSize;
    };
    return hash == other.hash && width == other.width && font == other.font && alignment == other.alignment &&
           mode == other.mode && text == other.text &&
           std::equal(runs.begin(), runs.end(), other.runs.begin(), other.runs.end(), sameRun);
}

std::shared_ptr<const LaidOutText> LayoutCache::find(const LayoutKey& key, int limit) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        // A text shown whole under one limit is the same under any limit it does not reach.
        const bool fits = it->limit == limit || (it->laid->whole && limit >= it->laid->lines);
        if (!fits || !it->key.sameAs(key)) continue;
        m_entries.splice(m_entries.begin(), m_entries, it);
        return m_entries.front().laid;
    }
    return nullptr;
}

void LayoutCache::add(LayoutKey key, int limit, std::shared_ptr<const LaidOutText> laid) {
    m_entries.push_front({std::string(key.text), std::move(key), limit, std::move(laid)});
    // The entry's node never moves (the list only relinks it), so the view stays good.
    m_entries.front().key.text = m_entries.front().text;
    if (m_entries.size() > capacity) m_entries.pop_back();
}

LayoutCache& layoutCache() {
    thread_local LayoutCache cache;
    return cache;
}

} // namespace platform::detail
