// The app's handler of X errors against the other libraries that set one, in every order they can
// set theirs: SDL sets one on the main thread that hands each error on to the handler it found,
// GTK sets its own on the engine's thread for good or for each of its error traps, and puts back
// what it found afterwards; either may reach the X library itself rather than the app. Whatever
// the order, an error goes round no handler twice, ends up judged by the app where no library takes
// it, and the process-wide handler stays the app's.
#include "host/DisplayErrors.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's None would stand for its own.
#include "host/X11Library.h"

#include <cstdlib>
#include <functional>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace {

using vuvar::DisplayErrors;
using vuvar::x11Library;

constexpr const char* kAppsJudgement = "the X display reported an error, and the app goes on";

// What the libraries' handlers heard. A handler that reaches itself again gives up at once, so that
// a loop is counted instead of overflowing the stack.
struct Heard {
    int sdl = 0;
    int gtk = 0;
    int depth = 0;
    bool looped = false;
};
Heard heard;
// What SDL's handler hands an error on to: the handler it found when it set its own.
XErrorHandler sdlFound = nullptr;

int sdlLike(Display* display, XErrorEvent* error) {
    ++heard.sdl;
    if (heard.depth > 0) {
        heard.looped = true;
        return 0;
    }
    ++heard.depth;
    const int result = sdlFound ? sdlFound(display, error) : 0;
    --heard.depth;
    return result;
}

// GTK takes the errors of its display and hands on none.
int gtkLike(Display*, XErrorEvent*) {
    ++heard.gtk;
    return 0;
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// An error on a connection of this thread's own, read before this returns: a request about an atom
// that does not exist, answered by the round trip of the next request.
void makeError() {
    const auto* x = x11Library();
    Display* display = x->XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    x->XGetSelectionOwner(display, Atom(0x1fffffff));
    x->XCloseDisplay(display);
}

void onThread(const std::function<void()>& steps) {
    std::thread(steps).join();
}

struct Order {
    const char* name;
    // The libraries' steps, each list on a thread of its own, one after the other; the error is
    // made on the last one, after its steps.
    std::vector<std::vector<std::function<void()>>> threads;
    int sdl;
    int gtk;
    int judged;
};

// SDL's, set through the app (SDL calls the X library's XSetErrorHandler, which the app answers).
void sdlSets() {
    sdlFound = XSetErrorHandler(sdlLike);
}
// GTK's, set for good.
void gtkSets() {
    XSetErrorHandler(gtkLike);
}
// A GTK error trap around `inside`: its handler set, and what it found put back afterwards.
std::function<void()> gtkTrap(std::function<void()> inside) {
    return [inside] {
        const XErrorHandler found = XSetErrorHandler(gtkLike);
        inside();
        XSetErrorHandler(found);
    };
}
// SDL's, set through the X library itself, and the app's taken back afterwards.
void sdlSetsBehindTheAppsBack() {
    sdlFound = x11Library()->XSetErrorHandler(sdlLike);
    DisplayErrors::takeBack();
}
// The X library's own handler asked back (null).
void defaultAskedBack() {
    XSetErrorHandler(nullptr);
}

class DisplayErrorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on a display (tests/support/with-display.sh)";
        ASSERT_TRUE(DisplayErrors::install());
        heard = {};
        sdlFound = nullptr;
    }

    // The handler the X library itself calls for every error of the process.
    static XErrorHandler standing() {
        const XErrorHandler handler = x11Library()->XSetErrorHandler(nullptr);
        x11Library()->XSetErrorHandler(handler);
        return handler;
    }
};

TEST_F(DisplayErrorsTest, NoOrderOfTheLibrariesHandlersLoopsOrLosesTheAppsOwn) {
    const XErrorHandler apps = standing();
    const auto nothing = [] {};
    const Order orders[] = {
        // SDL's hands the error on to the app's, which then judges it itself.
        {"SDL's", {{sdlSets}}, 1, 0, 1},
        {"GTK's for good", {{gtkSets}}, 0, 1, 0},
        // GTK reads some of its trapped errors only after the trap is taken down.
        {"GTK's trap, taken down", {{gtkTrap(nothing)}}, 0, 1, 0},
        {"GTK's trap, the error inside it", {{gtkTrap(makeError)}}, 0, 2, 0},
        {"SDL's, then GTK's trap", {{sdlSets, gtkTrap(nothing)}}, 1, 0, 1},
        {"GTK's trap, then SDL's", {{gtkTrap(nothing), sdlSets}}, 1, 0, 1},
        {"GTK's for good, then SDL's", {{gtkSets, sdlSets}}, 1, 1, 0},
        {"SDL's, then GTK's for good", {{sdlSets, gtkSets}}, 0, 1, 0},
        {"SDL's through the X library, taken back", {{sdlSetsBehindTheAppsBack}}, 1, 0, 1},
        {"SDL's, then the X library's own asked back", {{sdlSets, defaultAskedBack}}, 1, 0, 1},
        // A thread whose library set nothing: the app's judges its errors.
        {"GTK's on another thread", {{gtkSets}, {}}, 0, 0, 1},
        {"SDL's on another thread", {{sdlSets}, {}}, 0, 0, 1},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        heard = {};
        sdlFound = nullptr;
        testing::internal::CaptureStderr();
        for (std::size_t i = 0; i < order.threads.size(); ++i)
            onThread([&, i] {
                for (const auto& step : order.threads[i])
                    step();
                if (i + 1 == order.threads.size()) makeError();
            });
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(heard.looped) << "an error went round";
        EXPECT_EQ(heard.sdl, order.sdl);
        EXPECT_EQ(heard.gtk, order.gtk);
        EXPECT_EQ(occurrences(said, kAppsJudgement), order.judged) << said;
        EXPECT_EQ(standing(), apps) << "the app's handler was replaced";
    }
}

// The main thread's SDL and the engine's GTK each set a handler for a moment and put back what they
// found, interleaved: the last one put back is the other's. The app's stays, and a thread whose
// library set nothing has its errors judged by the app.
TEST_F(DisplayErrorsTest, HandlersSwappedOnTwoThreadsAtOnceLeaveTheAppsOwn) {
    const XErrorHandler apps = standing();
    std::binary_semaphore engineSets(0), mainPutsBack(0), enginePutsBack(0);
    std::thread mainThread([&] {
        const XErrorHandler found = XSetErrorHandler(sdlLike);
        engineSets.release();
        mainPutsBack.acquire();
        XSetErrorHandler(found);
        enginePutsBack.release();
    });
    std::thread engine([&] {
        engineSets.acquire();
        const XErrorHandler found = XSetErrorHandler(gtkLike);
        mainPutsBack.release();
        enginePutsBack.acquire();
        XSetErrorHandler(found);
    });
    mainThread.join();
    engine.join();
    EXPECT_EQ(standing(), apps);
    testing::internal::CaptureStderr();
    onThread(makeError);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(said, kAppsJudgement), 1) << said;
    EXPECT_EQ(heard.sdl + heard.gtk, 0);
}

} // namespace
