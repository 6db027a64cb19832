/*
 * Keeps every stored value in one JSON object, filled from the file at construction and rewritten
 * whole by save() after each change. Every setter goes through setObject, which checks the value's
 * nesting depth and written size before touching the object, then saves. The typed getters read
 * the object and coerce whatever type they find, falling back to zero, false or nothing.
 * standard() holds one process-wide instance and rebuilds it in place when appDataGeneration()
 * changes, so a reference a caller already holds reads the new file. A file that could not be
 * loaded makes the store read-only: changes stay in memory and every save returns false.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"

#include <cmath>
#include <limits>
#include <memory>

namespace platform {

namespace {

// Casting a double outside int64's range is undefined, so the out-of-range cases are settled
// first: NaN gives 0, 1e19 gives the int64 maximum, and -3.9 truncates to -3. The bound is 2^63
// because it is exact as a double while the int64 maximum is not; -2^63 itself still converts.
std::int64_t truncateToInt(double v) {
    if (std::isnan(v)) return 0;
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (v >= limit) return std::numeric_limits<std::int64_t>::max();
    if (v < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Only ASCII letters are folded, so "YES" matches "yes" but any other bytes must be equal.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// An empty or all-blank view gives an empty one; "  Yes\n" gives "Yes".
std::string_view trimmed(std::string_view s) {
    const char* blanks = " \t\r\n\f\v";
    auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

} // namespace

UserDefaults& UserDefaults::standard() {
    static std::unique_ptr<UserDefaults> instance;
    static unsigned generation = 0;
    if (!instance) {
        // The generation is recorded as the store opens, so a later change is seen on the next
        // call.
        generation = appDataGeneration();
        instance = std::make_unique<UserDefaults>(appDataDir() / "defaults.json");
    } else if (generation != appDataGeneration()) {
        // Reopen in place so references handed out earlier see the new directory's store.
        generation = appDataGeneration();
        *instance = UserDefaults(appDataDir() / "defaults.json");
    }
    return *instance;
}

UserDefaults::UserDefaults(std::filesystem::path file) : m_file(std::move(file)) {
    load();
}

void UserDefaults::load() {
    auto values = loadStoreFile(m_file);
    // An absent result leaves the store empty and read-only, so save() never writes over a file it
    // could not load.
    m_readOnly = !values;
    m_values = values ? std::move(*values) : Json::object();
}

bool UserDefaults::save() {
    if (m_readOnly) return false;
    return writeFileAtomically(m_file, storeFileText(m_values), 0644);
}

Json UserDefaults::objectForKey(const std::string& key) const {
    auto it = m_values.find(key);
    // Returned by value, so changing the result does not change the store.
    return it == m_values.end() ? Json() : *it;
}

bool UserDefaults::setObject(const std::string& key, const Json& value) {
    assertMainThread("UserDefaults::setObject");
    if (!value.is_null()) {
        // The file holds the value one level down, and is read back through the same bound.
        if (jsonDepth(value) >= kMaxJsonDepth) {
            debugLog("UserDefaults: refused the value of " + key + ": nested deeper than " +
                     std::to_string(kMaxJsonDepth - 1) + " levels");
            return false;
        }
        // Measured as the value's own serialized text, so the bound counts written bytes, not
        // memory held.
        if (std::size_t bytes = writeJson(value).size(); bytes > kMaxValueBytes) {
            debugLog("UserDefaults: refused the value of " + key + ": " + std::to_string(bytes) +
                     " bytes, over the bound of " + std::to_string(kMaxValueBytes));
            return false;
        }
    }
    // A null value erases the key even if it was never set, and save() still runs; when that save
    // fails the change stays in memory and false is returned.
    if (value.is_null())
        m_values.erase(key);
    else
        m_values[key] = value;
    return save();
}

bool UserDefaults::removeObjectForKey(const std::string& key) {
    return setObject(key, nullptr);
}

bool UserDefaults::setString(const std::string& key, const std::optional<std::string>& v) {
    // An empty optional removes the key rather than storing an empty string.
    return v ? setObject(key, *v) : removeObjectForKey(key);
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto it = m_values.find(key);
    // A number under the key gives nullopt; it is never turned into text.
    if (it == m_values.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return 0;
    // Values above the int64 maximum clamp to it: 2^64-1 gives 9223372036854775807.
    if (it->is_number_unsigned()) {
        auto u = it->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) return truncateToInt(it->get<double>());
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    // Arrays, objects and null give 0.
    if (it->is_string()) return intValue(it->get_ref<const std::string&>());
    return 0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    // Integers and floats alike are true unless equal to zero.
    if (it->is_number()) return it->get<double>() != 0.0;
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        auto word = trimmed(s);
        // intValue gets the untrimmed text while the words are matched after trimming, so " TRUE "
        // is true.
        return intValue(s) != 0 || equalsIgnoringCase(word, "yes") || equalsIgnoringCase(word, "true");
    }
    return false;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return 0.0;
    if (it->is_number()) return it->get<double>();
    if (it->is_boolean()) return it->get<bool>() ? 1.0 : 0.0;
    if (it->is_string()) return doubleValue(it->get_ref<const std::string&>());
    return 0.0;
}

// A read-only store returns false every time; otherwise the file is rewritten even when nothing
// changed.
bool UserDefaults::synchronize() {
    // Every setter already wrote through; only a store whose last write failed has anything left.
    return save();
}

} // namespace platform
