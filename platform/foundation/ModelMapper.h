#pragma once
// The key-value model mapper. A model or request bean lists its fields once:
//
//     static constexpr auto fields() {
//         return std::tuple{ platform::field("id", &Model::ID), platform::field("name", &Model::name) };
//     }
//
// (a derived bean returns std::tuple_cat(Base::fields(), std::tuple{...}), so its ancestors'
// fields come first). From that list come fromJson and toJson; no model parses by hand.
//
// How a member's type decides what happens:
//  - std::optional<X>, Json: an object field; absent or null in a reply leaves it unset, and
//    toJson leaves it out while it has no value (Json: while it is null).
//  - integers, floating numbers, bool: primitives; absent or null leaves them as they are, and
//    toJson always writes them, 0 included. Numeric strings are read as numbers.
//  - std::string: text; a number in a reply becomes its decimal text; toJson leaves an empty
//    text out (empty stands for absent).
//  - std::vector<X>: an array whose elements are read and written by the same rules; the
//    element type is the vector's.
//  - a type with its own fields(): a nested object.
// A field may also be a getter/setter pair, for a setter that computes (such as a clock offset).
#include "platform/foundation/Json.h"
#include "platform/foundation/Strings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace platform {

template <typename C, typename M> struct MemberField {
    const char* name;
    M C::*member;
    using Value = M;
    template <typename O> const M& get(const O& o) const { return static_cast<const C&>(o).*member; }
    template <typename O> void set(O& o, M v) const { static_cast<C&>(o).*member = std::move(v); }
    template <typename O> M current(const O& o) const { return get(o); }
};

template <typename C, typename G, typename S> struct AccessorField {
    const char* name;
    G (C::*getter)() const;
    void (C::*setter)(S);
    using Value = std::remove_cvref_t<S>;
    template <typename O> Value get(const O& o) const { return (static_cast<const C&>(o).*getter)(); }
    template <typename O> void set(O& o, Value v) const { (static_cast<C&>(o).*setter)(std::move(v)); }
    template <typename O> Value current(const O& o) const { return get(o); }
};

template <typename C, typename M> constexpr MemberField<C, M> field(const char* name, M C::*member) {
    return {name, member};
}

template <typename C, typename G, typename S>
constexpr AccessorField<C, G, S> field(const char* name, G (C::*getter)() const, void (C::*setter)(S)) {
    return {name, getter, setter};
}

template <typename T>
concept Model = requires {
    T::fields();
};

template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T> struct IsVector : std::false_type {};
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <Model T> void fillFromJson(T& object, const Json& json);
template <Model T> Json toJson(const T& object);

namespace mapper {

// Reads one value; false when the JSON holds nothing usable (the member then stays as it is).
template <typename T> bool read(const Json& j, T& out) {
    if (j.is_null()) return false;
    if constexpr (std::is_same_v<T, Json>) {
        out = j;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean())
            out = j.get<bool>();
        else if (j.is_number())
            out = j.get<double>() != 0.0;
        else if (j.is_string()) {
            auto s = j.get<std::string>();
            out = intValue(s) != 0 || s == "true" || s == "YES" || s == "yes" || s == "TRUE";
        } else
            return false;
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        std::int64_t v = 0;
        // (nlohmann counts unsigned numbers as integers too, so ask about unsigned first.)
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            v = u > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                    ? std::numeric_limits<std::int64_t>::max()
                    : std::int64_t(u);
        } else if (j.is_number_integer())
            v = j.get<std::int64_t>();
        else if (j.is_number_float()) {
            double d = j.get<double>();
            if (!std::isfinite(d)) return false;
            d = std::trunc(d);
            v = d >= 9.2e18    ? std::numeric_limits<std::int64_t>::max()
                : d <= -9.2e18 ? std::numeric_limits<std::int64_t>::min()
                               : std::int64_t(d);
        } else if (j.is_boolean())
            v = j.get<bool>() ? 1 : 0;
        else if (j.is_string())
            v = intValue(j.get_ref<const std::string&>());
        else
            return false;
        // Narrow without undefined behaviour: clamp into the member's range.
        if (v > std::int64_t(std::numeric_limits<T>::max())) v = std::int64_t(std::numeric_limits<T>::max());
        if constexpr (std::is_signed_v<T>) {
            if (v < std::int64_t(std::numeric_limits<T>::min()))
                v = std::int64_t(std::numeric_limits<T>::min());
        } else if (v < 0) {
            v = 0;
        }
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_number())
            out = static_cast<T>(j.get<double>());
        else if (j.is_boolean())
            out = j.get<bool>() ? T(1) : T(0);
        else if (j.is_string())
            out = static_cast<T>(doubleValue(j.get_ref<const std::string&>()));
        else
            return false;
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string())
            out = j.get<std::string>();
        else if (j.is_boolean())
            out = j.get<bool>() ? "1" : "0";
        else if (auto text = jsonText(j))
            out = *text;
        else
            return false;
        return true;
    } else if constexpr (IsOptional<T>::value) {
        typename T::value_type v{};
        if (!read(j, v)) return false;
        out = std::move(v);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T items;
        items.reserve(j.size());
        for (const auto& e : j) {
            typename T::value_type v{};
            read(e, v);
            items.push_back(std::move(v));
        }
        out = std::move(items);
        return true;
    } else if constexpr (Model<T>) {
        if (!j.is_object()) return false;
        T v{};
        fillFromJson(v, j);
        out = std::move(v);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "the mapper does not know this member type");
    }
}

// Writes one value; nullopt leaves the member out.
template <typename T> std::optional<Json> write(const T& v) {
    if constexpr (std::is_same_v<T, Json>) {
        if (v.is_null()) return std::nullopt;
        return v;
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T>) {
        return Json(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.empty()) return std::nullopt;
        return Json(v);
    } else if constexpr (IsOptional<T>::value) {
        if (!v) return std::nullopt;
        if constexpr (std::is_same_v<typename T::value_type, std::string>)
            return Json(*v); // a set text is sent even when empty
        else
            return write(*v);
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (const auto& e : v) {
            if constexpr (std::is_same_v<typename T::value_type, std::string>)
                array.push_back(e);
            else if (auto w = write(e))
                array.push_back(std::move(*w));
            else
                array.push_back(nullptr);
        }
        return array;
    } else if constexpr (Model<T>) {
        return toJson(v);
    } else {
        static_assert(sizeof(T) == 0, "the mapper does not know this member type");
    }
}

} // namespace mapper

// Fills the object's fields from a dictionary; members absent or null in it are left as they are.
template <Model T> void fillFromJson(T& object, const Json& json) {
    if (!json.is_object()) return;
    std::apply(
        [&](const auto&... f) {
            (
                [&](const auto& fld) {
                    auto it = json.find(fld.name);
                    if (it == json.end()) return;
                    using V = typename std::remove_cvref_t<decltype(fld)>::Value;
                    V value = fld.current(object);
                    if (mapper::read(*it, value)) fld.set(object, std::move(value));
                }(f),
                ...);
        },
        T::fields());
}

template <Model T> T fromJson(const Json& json) {
    T object{};
    fillFromJson(object, json);
    return object;
}

// An array of dictionaries as models; anything else gives an empty list.
template <Model T> std::vector<T> arrayFromJson(const Json& json) {
    std::vector<T> items;
    mapper::read(json, items);
    return items;
}

// The bean-to-parameters rule: every field becomes a member under its name (ancestors' first);
// object fields without a value are left out, numbers are always present.
template <Model T> Json toJson(const T& object) {
    Json out = Json::object();
    std::apply(
        [&](const auto&... f) {
            (
                [&](const auto& fld) {
                    if (auto w = mapper::write(fld.get(object))) out[fld.name] = std::move(*w);
                }(f),
                ...);
        },
        T::fields());
    return out;
}

// A plain dictionary given in place of a bean passes unchanged.
inline Json toJson(const Json& dictionary) {
    return dictionary;
}

} // namespace platform
