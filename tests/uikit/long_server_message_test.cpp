// A server message of any length (a megabyte, twenty thousand lines) comes through the real HTTP
// client to the screen's caution alert, which shows only its beginning.
#include "tests/core/BaseScreenFixture.h"

#include "platform/gfx/TextLayout.h"
#include "uikit/TextCountLimit.h"

#include <string>

using namespace vuvar;
using vuvar::test::BaseScreenTest;
using vuvar::test::Outcome;

class LongServerMessage : public BaseScreenTest {};

TEST_F(LongServerMessage, ReachesTheAlertCutToWhatItShows) {
    auto lines = [] {
        std::string text;
        for (int i = 0; i < 20'000; ++i)
            text += "第" + std::to_string(i) + "行：设备检修\n";
        return text;
    };
    struct Case {
        const char* name;
        std::string msg;
    };
    const Case cases[] = {
        {"a megabyte", std::string(1 << 20, 'x')},
        {"twenty thousand lines", lines()},
    };
    auto screen = show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZIZAlertView::reset();
        answer("test.long", 2001, c.msg);
        Outcome o;
        // A one-off request without a data-error block of its own: the server's message is shown.
        screen->requestGetWithUrl(url("test.long"), nullptr, false, {.success = o.success()});
        ASSERT_TRUE(support::waitUntil([] { return ZIZAlertView::loadAlertView()->isShowingAlert(); },
                                       "the caution alert with the server's message"));
        auto alert = ZIZAlertView::loadAlertView();
        ASSERT_TRUE(alert->tipsStr());
        const std::string& shown = *alert->tipsStr();
        const std::string kept = TextCountLimit::prefix(c.msg, ZIZAlertView::kMaxShownLength);
        EXPECT_EQ(shown, kept + "…") << "the message's beginning";
        EXPECT_LE(shown.size(), platform::TextLayout::maxLayoutBytes) << "what is measured is bounded";
        EXPECT_TRUE(window->findViewWithText(shown));
        EXPECT_LE(alert->groundHeight(), platform::Screen::main().applicationFrame().height + 20);
        letAlertGo();
    }
}
