/*
 * Checks the object-lifetime helpers: objects are built through make, which supplies the CreateKey
 * their constructors demand, and weakCall binds a member function so that a call reaches the
 * object only while a shared_ptr still owns it. Screen derives from Base, which carries
 * enable_shared_from_this, so calls through a Base pointer and Base methods on a Screen are
 * covered too. Each test records into the calls vector and compares it afterwards.
 */
#include "platform/foundation/Lifetime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class Base : public std::enable_shared_from_this<Base> {
  public:
    // The CreateKey parameter means this constructor cannot be called with a key made by hand,
    // since CreateKey is not default constructible.
    explicit Base(platform::CreateKey) {}
    virtual ~Base() = default;
    void note(const std::string& what) { calls.push_back("base:" + what); }
    std::vector<std::string> calls;
};

class Screen : public Base {
  public:
    // create hands id to make, which adds the key; Screen cannot be built from an int alone.
    static std::shared_ptr<Screen> create(int id) { return platform::make<Screen>(id); }
    Screen(platform::CreateKey key, int id) : Base(key), id(id) {}
    void onReply(int code, const std::string& msg) {
        calls.push_back(std::to_string(id) + ":" + std::to_string(code) + msg);
    }
    int answer() const { return id * 2; }
    int id;
};

TEST(Lifetime, CreateKeyOnlyComesFromMake) {
    static_assert(!std::is_default_constructible_v<platform::CreateKey>);
    static_assert(!std::is_constructible_v<Screen, int>);
    auto screen = Screen::create(7);
    // sharedFrom recovers the owning shared_ptr from a plain Base pointer, so it must equal the
    // one make returned.
    EXPECT_EQ(platform::sharedFrom<Screen>(static_cast<Base*>(screen.get())), screen);
}

TEST(Lifetime, WeakCallReachesTheLivingObjectOnlyAndNeverKeepsItAlive) {
    auto screen = Screen::create(3);
    std::function<void(int, const std::string&)> reply = platform::weakCall(screen.get(), &Screen::onReply);
    std::function<void()> bound = platform::weakCall(screen, &Screen::onReply, 5, std::string("!"));
    std::function<void()> inherited = platform::weakCall(screen.get(), &Base::note, std::string("x"));
    // A use_count of 1 after three bindings shows that a weak callable holds no strong reference.
    EXPECT_EQ(screen.use_count(), 1);

    reply(200, "ok");
    bound();
    inherited();
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"3:200ok", "3:5!", "base:x"}));

    std::weak_ptr<Screen> watch = screen;
    screen.reset();
    EXPECT_TRUE(watch.expired());
    reply(1, "gone"); // must not touch the destroyed object (ASan would report it)
    // With watch expired, each callable returns without calling anything.
    bound();
    inherited();
}

// A callback taker with two forms, like Control::addTarget: the weak callable must pick the one
// its method fits, and ignoreArgs lets a method that takes nothing serve a callback that reports.
[[maybe_unused]] int take(std::function<void()>) {
    return 0;
}
[[maybe_unused]] int take(std::function<void(int)>) {
    return 1;
}

TEST(Lifetime, WeakCallFitsOnlyTheArgumentsItsMethodTakesAndIgnoreArgsDropsThem) {
    auto screen = Screen::create(4);
    // With every argument bound, the callable fits only std::function<void()>, so overload 0 is
    // chosen; the static_assert shows that an extra int is rejected rather than dropped.
    EXPECT_EQ(take(platform::weakCall(screen, &Base::note, std::string("a"))), 0);
    EXPECT_EQ(take(platform::weakCall(screen, &Screen::onReply, 1, std::string("b"))), 0);
    static_assert(
        !std::is_invocable_v<decltype(platform::weakCall(screen, &Base::note, std::string())), int>);

    // ignoreArgs accepts the int and the string that report passes and calls the wrapped callable
    // with none of them.
    std::function<void(int, const std::string&)> report =
        platform::ignoreArgs(platform::weakCall(screen, &Base::note, std::string("tap")));
    report(3, "ignored");
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"base:tap"}));
}

// Binds itself while it is being made, before any shared_ptr owns it.
class EarlyBinder : public std::enable_shared_from_this<EarlyBinder> {
  public:
    // weakCall(this, ...) runs here while no shared_ptr owns the object yet.
    explicit EarlyBinder(platform::CreateKey) : early(platform::weakCall(this, &EarlyBinder::hit)) {}
    void hit() { ++hits; }
    std::function<void()> early;
    int hits = 0;
};

TEST(Lifetime, ABindingMadeBeforeTheObjectIsOwnedIsInertAsWithWeakFromThis) {
    auto binder = platform::make<EarlyBinder>();
    // The call does nothing even though binder is alive, while weakFrom, used after ownership,
    // does find the owner.
    binder->early();
    EXPECT_EQ(binder->hits, 0);
    EXPECT_TRUE(platform::weakFrom<EarlyBinder>(binder.get()).lock() == binder);
}

} // namespace
