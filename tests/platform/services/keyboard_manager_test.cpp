#include "ServicesFixture.h"

#include <string>
#include <utility>
#include <vector>

using namespace platform;
using services_test::ServicesTest;

using KeyboardSwitches = ServicesTest;

TEST_F(KeyboardSwitches, EachSetterMovesItsOwnSwitchAndEveryCallIsRecorded) {
    auto& keyboard = KeyboardManager::shared();
    struct Switch {
        const char* name;
        void (KeyboardManager::*set)(bool);
        bool (KeyboardManager::*get)() const;
    };
    const std::vector<Switch> switches = {
        {"enable", &KeyboardManager::setEnable, &KeyboardManager::enable},
        {"enableAutoToolbar", &KeyboardManager::setEnableAutoToolbar, &KeyboardManager::enableAutoToolbar},
        {"shouldResignOnTouchOutside", &KeyboardManager::setShouldResignOnTouchOutside,
         &KeyboardManager::shouldResignOnTouchOutside},
        {"shouldToolbarUsesTextFieldTintColor", &KeyboardManager::setShouldToolbarUsesTextFieldTintColor,
         &KeyboardManager::shouldToolbarUsesTextFieldTintColor},
    };
    auto state = [&] {
        std::vector<bool> values;
        for (const auto& s : switches)
            values.push_back((keyboard.*s.get)());
        return values;
    };
    // The launch turns all four off, a screen turns them on, then off again.
    std::vector<std::pair<std::string, bool>> expected;
    for (bool on : {false, true, false}) {
        for (std::size_t i = 0; i < switches.size(); ++i) {
            auto before = state();
            (keyboard.*switches[i].set)(on);
            before[i] = on;
            EXPECT_EQ(state(), before) << switches[i].name << " set to " << on;
            expected.emplace_back(switches[i].name, on);
        }
    }
    keyboard.setEnableAutoToolbar(false); // the same value again is still a call
    expected.emplace_back("enableAutoToolbar", false);
    EXPECT_EQ(keyboard.changes(), expected);

    keyboard.reset();
    EXPECT_EQ(state(), (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(keyboard.changes().empty());
}
