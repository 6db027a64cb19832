#pragma once
// Named entries that each expire at a time of their own. The entries are also kept in the order
// of their expiry, so that dropping the expired ones looks only at those, and every operation
// costs O(log n) however many entries are held.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace devserver {

template <class Value> class Expiring {
  public:
    // Adds the entry, or replaces the one of that name.
    void put(const std::string& name, Value value, std::int64_t expireTime) {
        erase(name);
        auto order = byExpiry_.emplace(expireTime, name);
        entries_.emplace(name, Entry{std::move(value), order});
    }
    // The value of the entry that has not expired at `now`, or null.
    const Value* find(std::string_view name, std::int64_t now) const {
        auto it = entries_.find(name);
        if (it == entries_.end() || it->second.order->first <= now) return nullptr;
        return &it->second.value;
    }
    void erase(std::string_view name) {
        auto it = entries_.find(name);
        if (it == entries_.end()) return;
        byExpiry_.erase(it->second.order);
        entries_.erase(it);
    }
    // Drops the entries that have expired at `now`, soonest first.
    void dropExpired(std::int64_t now) {
        while (!byExpiry_.empty() && byExpiry_.begin()->first <= now) {
            entries_.erase(byExpiry_.begin()->second);
            byExpiry_.erase(byExpiry_.begin());
        }
    }
    void clear() {
        entries_.clear();
        byExpiry_.clear();
    }
    std::size_t size() const { return entries_.size(); }

  private:
    using Order = std::multimap<std::int64_t, std::string>; // expire time -> name
    struct Entry {
        Value value;
        Order::iterator order;
    };
    std::map<std::string, Entry, std::less<>> entries_;
    Order byExpiry_;
};

} // namespace devserver
