// The app's pasteboard on the desktop's clipboard, as the window puts it: each case the clipboard
// tells of shows the steward its tip, on a display of the test's own against stand-in owners.
#include "host/DesktopPasteboard.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "tests/support/PlatformState.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowTest.h"
#include "uikit/ZIZAlertView.h"

#include <gtest/gtest.h>

// After the test framework and the platform: Xlib's None would stand for their own.
#include "host/X11Library.h"
#include "tests/host_display/StandIn.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

using support::StandIn;
using vuvar::DesktopClipboard;
using vuvar::DesktopPasteboard;
using vuvar::ZIZAlertView;

// A read's bound short enough that a test that waits it out is quick (the code is the same).
constexpr double kShortRead = 0.5;

class DesktopPasteboardTest : public support::WindowTest {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on a display (tests/support/with-display.sh)";
        WindowTest::SetUp();
        // A window gone before a request reaches it is an error the display reports to whoever asked
        // (the app's handler writes it down and goes on): Xlib's own would end the test.
        vuvar::x11Library()->XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // Xvfb refuses a connection now and then while it is busy (EAGAIN): it is asked again.
        ASSERT_TRUE(support::waitUntil(
            [&] {
                pasteboard = DesktopPasteboard::open("", kShortRead);
                return pasteboard != nullptr;
            },
            "a connection to the display"));
    }
    void TearDown() override {
        pasteboard.reset();
        WindowTest::TearDown();
    }
    void resetState() override {
        ZIZAlertView::reset();
        support::resetPlatformState();
    }

    std::unique_ptr<DesktopPasteboard> pasteboard;
};

// An owner that answers TARGETS with UTF8_STRING and a request for it with `give(request)`.
StandIn::Handler owner(std::function<void(StandIn&, const XSelectionRequestEvent&)> give) {
    return [give = std::move(give)](StandIn& self, XEvent& event) {
        if (event.type != SelectionRequest) return;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        if (request.target == self.atom("TARGETS")) {
            self.holdsText(request);
        } else if (request.target == self.atom("UTF8_STRING")) {
            give(self, request);
        } else {
            self.reply(request, None);
        }
    };
}

// Each case the clipboard tells of shows its tip once the paste's answer is in (or the copy was
// asked): an owner that never answers, a text longer than the clipboard takes (announced so in
// parts, with an empty last part), a paste cut at the inputs' bound, a copy longer than the
// clipboard takes.
TEST_F(DesktopPasteboardTest, ThePastesAndCopiesTheClipboardCannotCarryWholeAreToldWithTheirTips) {
    const std::string longerThanAnInput(platform::kPasteLimit + 100, 'a');
    // Whether the paste's answer is in.
    std::optional<std::string> answer;
    // Where the owner gives a text in parts.
    std::optional<std::pair<::Window, Atom>> inParts;
    auto paste = [&] {
        platform::Pasteboard::general().readString([&](std::string text) { answer = std::move(text); });
        return std::function<bool()>([&] { return answer.has_value(); });
    };
    // Announces a text longer than the clipboard takes, to be given in parts, and gives the empty
    // last part once the announcement is taken.
    const StandIn::Handler announce = owner([&](StandIn& self, const XSelectionRequestEvent& request) {
        self.x->XSelectInput(self.display, request.requestor, PropertyChangeMask);
        const long size = long(DesktopClipboard::kLongestText + 1);
        self.x->XChangeProperty(self.display, request.requestor, request.property, self.atom("INCR"), 32,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
        inParts = {request.requestor, request.property};
        self.reply(request, request.property);
    });
    auto announcedTooLong = [&](StandIn& self, XEvent& event) {
        announce(self, event);
        if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete && inParts &&
            event.xproperty.window == inParts->first && event.xproperty.atom == inParts->second)
            self.x->XChangeProperty(self.display, inParts->first, inParts->second, self.atom("UTF8_STRING"),
                                    8, PropModeReplace, nullptr, 0);
    };
    const struct {
        const char* what;
        StandIn::Handler owner; // none: the clipboard as it is
        std::function<std::function<bool()>()> act;
        const char* tip;
    } cases[] = {
        {"an owner that never answers", [](StandIn&, XEvent&) {}, paste, DesktopPasteboard::kNoAnswerToPaste},
        {"a paste longer than the clipboard takes", announcedTooLong, paste,
         DesktopPasteboard::kTooLongToPaste},
        {"a paste longer than an input holds",
         owner([&](StandIn& self, const XSelectionRequestEvent& request) {
             self.give(request, longerThanAnInput);
         }),
         [&] {
             auto field = platform::TextField::create({20, 300, 300, 40});
             window->addSubview(field);
             field->becomeFirstResponder();
             field->pasteFromPasteboard();
             return std::function<bool()>([field] { return !field->text().empty(); });
         },
         DesktopPasteboard::kPasteCut},
        {"a copy longer than the clipboard takes", nullptr,
         [&] {
             platform::Pasteboard::general().setString(std::string(DesktopClipboard::kLongestText + 1, 'a'));
             return std::function<bool()>([] { return true; });
         },
         DesktopPasteboard::kTooLongToCopy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZIZAlertView::reset();
        answer.reset();
        std::optional<StandIn> standIn;
        if (c.owner) standIn.emplace("CLIPBOARD", c.owner);
        const auto done = c.act();
        ASSERT_TRUE(support::waitUntil(done, "the paste's answer"));
        const auto alert = ZIZAlertView::loadAlertView();
        EXPECT_TRUE(alert->isShowingAlert());
        EXPECT_EQ(alert->tipsStr().value_or(""), c.tip);
    }
}

} // namespace
