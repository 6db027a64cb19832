/*
 * Exercises a JSON mapper that reads and writes plain structs through each struct's static
 * fields() tuple, which pairs a JSON key with either a member pointer or a getter and setter.
 * fromJson builds a fresh model, fillFromJson writes into an existing one, and toJson goes the
 * other way. The tests cover renamed keys, numbers given as text, nested models and arrays, null
 * or absent keys, clamping of out-of-range numbers, inherited field lists and computed properties.
 */
#include "platform/foundation/ModelMapper.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct Inner {
    std::optional<std::string> title;
    static constexpr auto fields() { return std::tuple{field("title", &Inner::title)}; }
};

struct Sample {
    // The member is ID but its key is id: the mapper matches the key given in fields(), not the
    // member's name.
    std::optional<std::int64_t> ID;
    std::optional<std::string> name;
    std::int32_t count = 0;
    double ratio = 0;
    bool flag = false;
    std::string text;
    // A Json member takes the value as given, nested array included, as extra shows.
    Json extra;
    std::vector<Inner> items;
    std::optional<Inner> one;
    std::vector<std::string> tags;
    static constexpr auto fields() {
        return std::tuple{field("id", &Sample::ID),       field("name", &Sample::name),
                          field("count", &Sample::count), field("ratio", &Sample::ratio),
                          field("flag", &Sample::flag),   field("text", &Sample::text),
                          field("extra", &Sample::extra), field("items", &Sample::items),
                          field("one", &Sample::one),     field("tags", &Sample::tags)};
    }
};

struct MappedBase {
    std::int32_t communityId = 7;
    static constexpr auto fields() { return std::tuple{field("communityId", &MappedBase::communityId)}; }
};
struct MappedDerived : MappedBase {
    std::int32_t appId = 2;
    std::optional<std::string> note;
    static constexpr auto fields() {
        // tuple_cat puts the base's fields first, so a derived model maps its inherited members
        // along with its own; this fields() hides MappedBase's.
        return std::tuple_cat(MappedBase::fields(), std::tuple{field("appId", &MappedDerived::appId),
                                                               field("note", &MappedDerived::note)});
    }
};

// A setter that computes: the value kept is an offset from a reference, not the value given.
struct Offset {
    double delta = 0;
    double reference = 100;
    double value() const { return reference - delta; }
    // Worked: with reference 100, setValue(40) stores delta 60; raising reference to 200 makes
    // value() read 140.
    void setValue(double v) { delta = reference - v; }
    static constexpr auto fields() { return std::tuple{field("value", &Offset::value, &Offset::setValue)}; }
};

} // namespace

TEST(ModelMapper, ReadsRenamedNestedAndNumericStringMembers) {
    // Most values differ in type from their member: text for numbers, a number for text, 1 for a
    // bool, and a non-object inside items.
    auto json = *parseJson(R"({"id":"12","name":"王","count":"34abc","ratio":"0.5","flag":1,"text":99,
        "extra":{"k":[1]},"items":[{"title":"a"},{"title":5},"junk"],"one":{"title":"x"},"tags":["p",3]})");
    auto s = fromJson<Sample>(json);
    EXPECT_EQ(s.ID, 12);
    EXPECT_EQ(s.name, "王");
    // The leading digits of "34abc" give 34; the letters after them are dropped.
    EXPECT_EQ(s.count, 34);
    EXPECT_DOUBLE_EQ(s.ratio, 0.5);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.text, "99");
    EXPECT_EQ(s.extra, (Json{{"k", {1}}}));
    ASSERT_EQ(s.items.size(), 3u);
    EXPECT_EQ(s.items[0].title, "a");
    EXPECT_EQ(s.items[1].title, "5");
    EXPECT_FALSE(s.items[2].title); // a non-object element gives an empty model
    ASSERT_TRUE(s.one);
    EXPECT_EQ(s.one->title, "x");
    // The number 3 in tags becomes the text "3", as 99 did for text.
    EXPECT_EQ(s.tags, (std::vector<std::string>{"p", "3"}));
}

TEST(ModelMapper, AbsentOrNullLeavesMembersUnset) {
    Sample s;
    s.count = 5;
    // A null counts as absent: id stays empty, and count keeps the 5 set beforehand rather than
    // falling to 0.
    fillFromJson(s, *parseJson(R"({"id":null,"count":null})"));
    EXPECT_FALSE(s.ID);
    EXPECT_EQ(s.count, 5);
    fillFromJson(s, Json::array()); // not a dictionary: nothing changes
    EXPECT_EQ(s.count, 5);
}

TEST(ModelMapper, HostileValuesClampInsteadOfOverflowing) {
    // 1e300 does not fit int32 and 18446744073709551615 does not fit int64; each clamps to its
    // type's maximum.
    auto s = fromJson<Sample>(*parseJson(R"({"count":1e300,"id":18446744073709551615})"));
    EXPECT_EQ(s.count, INT32_MAX);
    EXPECT_EQ(s.ID, INT64_MAX);
}

TEST(ModelMapper, BeanToParametersLeavesOutUnsetObjectsAndKeepsNumbers) {
    MappedDerived d;
    auto params = toJson(d);
    // The unset optional note is left out, while plain numbers appear even at their defaults.
    EXPECT_EQ(params, (Json{{"communityId", 7}, {"appId", 2}}));
    d.note = "";
    EXPECT_EQ(toJson(d)["note"], ""); // a set text is sent even when empty

    Sample s;
    s.items = {Inner{"a"}, Inner{}};
    auto out = toJson(s);
    // An empty optional (id) is omitted, and so is the empty std::string text, while count 0 and
    // flag false are kept.
    EXPECT_FALSE(out.contains("id"));
    EXPECT_FALSE(out.contains("text"));
    EXPECT_EQ(out["count"], 0);
    EXPECT_EQ(out["flag"], false);
    // Each element of items becomes an object; Inner{} with no title gives an empty object, not
    // null.
    EXPECT_EQ(out["items"], (Json{{{"title", "a"}}, Json::object()}));
}

TEST(ModelMapper, ComputingSetterIsHonouredBothWays) {
    // The string "40" is read as the number 40 and passed to setValue.
    auto o = fromJson<Offset>(Json{{"value", "40"}});
    EXPECT_DOUBLE_EQ(o.delta, 60);
    o.reference = 200;
    EXPECT_EQ(toJson(o)["value"].get<double>(), 140);
}

TEST(ModelMapper, PlainDictionaryPassesUnchanged) {
    Json dict = {{"a", 1}, {"nested", {{"b", nullptr}}}};
    // A Json value given to toJson comes back as it was, null members included.
    EXPECT_EQ(toJson(dict), dict);
}
