#include "platform/foundation/Lifetime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class Base : public std::enable_shared_from_this<Base> {
  public:
    explicit Base(platform::CreateKey) {}
    virtual ~Base() = default;
    void note(const std::string& what) { calls.push_back("base:" + what); }
    std::vector<std::string> calls;
};

class Screen : public Base {
  public:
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
    EXPECT_EQ(platform::sharedFrom<Screen>(static_cast<Base*>(screen.get())), screen);
}

TEST(Lifetime, WeakCallReachesTheLivingObjectOnlyAndNeverKeepsItAlive) {
    auto screen = Screen::create(3);
    std::function<void(int, const std::string&)> reply = platform::weakCall(screen.get(), &Screen::onReply);
    std::function<void()> bound = platform::weakCall(screen, &Screen::onReply, 5, std::string("!"));
    std::function<void()> inherited = platform::weakCall(screen.get(), &Base::note, std::string("x"));
    EXPECT_EQ(screen.use_count(), 1);

    reply(200, "ok");
    bound();
    inherited();
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"3:200ok", "3:5!", "base:x"}));

    std::weak_ptr<Screen> watch = screen;
    screen.reset();
    EXPECT_TRUE(watch.expired());
    reply(1, "gone"); // must not touch the destroyed object (ASan would report it)
    bound();
    inherited();
}

} // namespace
