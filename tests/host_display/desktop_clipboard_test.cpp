// The desktop's clipboard between the app and other X clients (xclip, and stand-ins of the test's
// own) on a display of the test's own: texts of every length the app takes cross whole both ways,
// a longer one is told apart, what comes in is valid UTF-8, the main thread never waits for an
// owner (one that stops answering or never stops sending is given up after the read's bound), and
// as an owner the app keeps to the selection protocol.
#include "host/DesktopClipboard.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

// After the test framework and the platform: Xlib's None would stand for their own.
#include "host/X11Library.h"
#include "tests/host_display/StandIn.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using support::displayTime;
using support::StandIn;
using vuvar::DesktopClipboard;

// A read's bound short enough that a test that waits it out is quick (the code is the same).
constexpr double kShortRead = 0.5;

// Read whole at once: what another client read is tens of megabytes, which a sanitized build takes
// seconds to read a character at a time.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One line of `bytes` letters.
std::string oneLine(std::size_t bytes) {
    return std::string(bytes, 'a');
}

// The type of a property of the window, None when it has none.
Atom propertyType(const vuvar::X11Library& x, Display* display, ::Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    x.XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &items,
                         &after, &data);
    if (data) x.XFree(data);
    return type;
}

// A property's value, taken off the window; Xlib gives 32-bit items as longs.
std::string takeProperty(const vuvar::X11Library& x, Display* display, ::Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    x.XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items,
                         &after, &data);
    std::string text(reinterpret_cast<const char*>(data),
                     data ? items * (format == 32 ? sizeof(long) : std::size_t(format / 8)) : 0);
    if (data) x.XFree(data);
    return text;
}

class DesktopClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on a display (tests/support/with-display.sh)";
        platform::RunLoop::main().reset();
        // A window gone before a request reaches it is an error the display reports to whoever asked
        // (the app's handler writes it down and goes on): Xlib's own would end the test.
        x->XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        open();
    }

    void TearDown() override {
        clipboard.reset();
        if (display) x->XCloseDisplay(display);
    }

    void open(double readSeconds = DesktopClipboard::kReadSeconds,
              std::size_t longestText = DesktopClipboard::kLongestText) {
        clipboard.reset();
        // Xvfb refuses a connection now and then while it is busy (EAGAIN): it is asked again.
        ASSERT_TRUE(support::waitUntil(
            [&] {
                clipboard = DesktopClipboard::open("", readSeconds, longestText);
                return clipboard != nullptr;
            },
            "a connection to the display"));
    }

    // What a read answers, the main loop running meanwhile.
    DesktopClipboard::Text read() {
        std::optional<DesktopClipboard::Text> answer;
        clipboard->read([&](DesktopClipboard::Text text) { answer = std::move(text); });
        EXPECT_TRUE(support::waitUntil([&] { return answer.has_value(); }, "the clipboard's answer"));
        return answer.value_or(DesktopClipboard::Text{});
    }

    // Whether the clipboard holds a text once it has heard what the owner says.
    ::testing::AssertionResult comesToHold(bool text) {
        return support::waitUntil([&] { return clipboard->hasText() == text; },
                                  text ? "a text on the clipboard" : "no text on the clipboard");
    }

    // The test's own connection to the display.
    Display* testDisplay() {
        if (!display) display = x->XOpenDisplay(nullptr);
        return display;
    }
    ::Window owner() {
        return x->XGetSelectionOwner(testDisplay(), x->XInternAtom(testDisplay(), "CLIPBOARD", False));
    }
    // The app owns the clipboard with the text once this returns.
    void appOwns(const std::string& text) {
        const ::Window before = owner();
        ASSERT_TRUE(clipboard->write(text));
        ASSERT_TRUE(support::waitUntil([&] { return owner() != before; }, "the app owning the clipboard"));
    }

    // xclip owns the clipboard with the file's bytes (offered as `type`) once this returns, and
    // serves them until another client owns it. (xclip goes on in the background before it owns
    // the clipboard: the owner is waited for.)
    void otherClientOwns(const std::string& bytes, const std::string& type = "UTF8_STRING") {
        writeFile(dir.path() / "owned", bytes);
        const ::Window before = owner();
        const std::string command =
            "xclip -selection clipboard -t " + type + " -i '" + (dir.path() / "owned").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(support::waitUntil([&] { return owner() != before && owner() != None; },
                                       "xclip owning the clipboard"));
    }

    // What another client (xclip) reads from the clipboard.
    std::string otherClientReads() {
        // xclip waits for ever for a part that never comes: a bound for a hang only.
        const std::string command =
            "timeout 300 xclip -selection clipboard -o > '" + (dir.path() / "read").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return readFile(dir.path() / "read");
    }

    // Asks the clipboard's owner for a target into a property of `window`, at `time`, and waits for
    // the answer: the property it names (None when refused). A request sent straight to the owner
    // reaches it whatever its time (the display passes on only those made while it owns).
    Atom convert(::Window window, Atom target, Atom property, Time time, bool straight = false) {
        Display* d = testDisplay();
        const Atom clipboard = x->XInternAtom(d, "CLIPBOARD", False);
        if (straight) {
            XEvent request;
            std::memset(&request, 0, sizeof request);
            request.xselectionrequest = {SelectionRequest, 0,         True,   d,        owner(),
                                         window,           clipboard, target, property, time};
            x->XSendEvent(d, owner(), False, NoEventMask, &request);
        } else {
            x->XConvertSelection(d, clipboard, target, property, window, time);
        }
        x->XFlush(d);
        std::optional<Atom> answered;
        EXPECT_TRUE(support::waitUntil(
            [&] {
                while (x->XPending(d) > 0) {
                    XEvent event;
                    x->XNextEvent(d, &event);
                    if (event.type == SelectionNotify && event.xselection.target == target)
                        answered = event.xselection.property;
                }
                return answered.has_value();
            },
            "the owner's answer"));
        return answered.value_or(None);
    }

    // A text given in parts into `property` of the test's `window` (which reports its property
    // changes), taken as a requestor takes it: the announcement, then each part, whose deletion
    // asks for the next, to the empty last one.
    std::string takeInParts(::Window window, Atom property) {
        Display* d = testDisplay();
        takeProperty(*x, d, window, property);
        std::string text;
        for (;;) {
            bool came = false;
            if (!support::waitUntil(
                    [&] {
                        while (!came && x->XPending(d) > 0) {
                            XEvent event;
                            x->XNextEvent(d, &event);
                            came = event.type == PropertyNotify && event.xproperty.window == window &&
                                   event.xproperty.atom == property &&
                                   event.xproperty.state == PropertyNewValue;
                        }
                        return came;
                    },
                    "the next part"))
                return text;
            const std::string part = takeProperty(*x, d, window, property);
            if (part.empty()) return text;
            text += part;
        }
    }

    support::TempDir dir{"vuvar-clipboard"};
    std::unique_ptr<DesktopClipboard> clipboard;
    const vuvar::X11Library* x = vuvar::x11Library();
    Display* display = nullptr;
};

TEST_F(DesktopClipboardTest, TheAppReadsWhatAnotherClientHoldsWholeAndValid) {
    // What crosses is the question here, not the read's bound (tested below): tens of megabytes
    // through xclip take longer than 3 s on a machine loaded many times over. A text one byte longer
    // than the longest taken is told apart the same way whatever that longest is: a bound just above
    // the longest row spares the test moving the app's 64 MB.
    constexpr std::size_t kLongest = std::size_t(21) << 20;
    open(support::kWaitLimit.count(), kLongest);
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string held;
        const char* type;
        std::string read;
        bool tooLong;
    } rows[] = {
        {"a few words", "车位租赁还有空位吗？", "UTF8_STRING", "车位租赁还有空位吗？", false},
        {"Latin-1 from an owner that offers nothing else", "caf\xe9", "STRING", "café", false},
        {"bytes that are not UTF-8",
         "a\xff\xfe"
         "b\xe4\xb8",
         "UTF8_STRING", "a" + fffd + fffd + "b" + fffd + fffd, false},
        {"a megabyte on one line", oneLine(1 << 20), "UTF8_STRING", oneLine(1 << 20), false},
        {"20 megabytes", oneLine(20 << 20), "UTF8_STRING", oneLine(20 << 20), false},
        {"more than the app takes", oneLine(kLongest + 1), "UTF8_STRING", "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        otherClientOwns(row.held, row.type);
        EXPECT_TRUE(comesToHold(true));
        const auto read = this->read();
        EXPECT_EQ(read.tooLong, row.tooLong);
        EXPECT_FALSE(read.gaveUp);
        EXPECT_EQ(read.text.size(), row.read.size());
        EXPECT_TRUE(read.text == row.read);
    }
}

TEST_F(DesktopClipboardTest, AnotherClientReadsWhatTheAppCopiedWhole) {
    for (const std::size_t bytes : {std::size_t(12), std::size_t(1) << 20, std::size_t(20) << 20}) {
        SCOPED_TRACE(bytes);
        // Another client held something before.
        otherClientOwns("earlier");
        std::string text = oneLine(bytes);
        text.replace(0, 12, "物业管家");
        ASSERT_TRUE(clipboard->write(text));
        EXPECT_TRUE(clipboard->hasText());
        EXPECT_TRUE(read().text == text);
        const std::string read = otherClientReads();
        EXPECT_EQ(read.size(), text.size());
        EXPECT_TRUE(read == text);
    }
    // Longer than the app takes: the clipboard keeps what it had.
    otherClientOwns("earlier");
    EXPECT_FALSE(clipboard->write(oneLine(DesktopClipboard::kLongestText + 1)));
    EXPECT_EQ(read().text, "earlier");
    EXPECT_EQ(otherClientReads(), "earlier");
}

// Whether a paste is offered follows each new owner's word, heard without asking it at that moment.
TEST_F(DesktopClipboardTest, WhetherTheClipboardHoldsATextFollowsItsOwners) {
    otherClientOwns("物业");
    EXPECT_TRUE(comesToHold(true));
    // An owner of a picture only.
    otherClientOwns("\x89PNG", "image/png");
    EXPECT_TRUE(comesToHold(false));
    // The app owns the clipboard before the next owner comes: of two claims under way at once the
    // display keeps the later stamped, which may be the app's.
    appOwns("自己的");
    EXPECT_TRUE(clipboard->hasText());
    otherClientOwns("别的", "UTF8_STRING");
    EXPECT_TRUE(comesToHold(true));
    EXPECT_EQ(read().text, "别的");
    // An owner already there as the clipboard opens is asked too.
    otherClientOwns("\x89PNG", "image/png");
    open();
    EXPECT_TRUE(comesToHold(false));
}

// An owner that never answers: whether it holds a text is not known (a paste is offered, also once
// it has not said in time), and a read of it is given up after the read's bound while the main loop
// goes on.
TEST_F(DesktopClipboardTest, AnOwnerThatNeverAnswersIsGivenUpWhileTheMainLoopGoesOn) {
    open(kShortRead);
    std::atomic<bool> askedWhatItHolds{false};
    StandIn silent("CLIPBOARD", [&](StandIn& self, XEvent& event) {
        if (event.type == SelectionRequest && event.xselectionrequest.target == self.atom("TARGETS"))
            askedWhatItHolds = true;
    });
    // Asked before the read, the question is given up before it.
    ASSERT_TRUE(support::waitUntil([&] { return askedWhatItHolds.load(); }, "the owner asked what it holds"));
    EXPECT_TRUE(clipboard->hasText());
    std::optional<DesktopClipboard::Text> answer;
    clipboard->read([&](DesktopClipboard::Text text) { answer = std::move(text); });
    EXPECT_FALSE(answer) << "a read never answers before the owner has";
    // The main loop runs its tasks meanwhile.
    int ran = 0;
    platform::RunLoop::main().post([&] { ++ran; });
    ASSERT_TRUE(support::waitUntil([&] { return ran == 1; }, "a task of the main loop"));
    EXPECT_FALSE(answer);
    ASSERT_TRUE(support::waitUntil([&] { return answer.has_value(); }, "the read given up"));
    EXPECT_TRUE(answer->gaveUp);
    EXPECT_EQ(answer->text, "");
    EXPECT_FALSE(answer->tooLong);
    EXPECT_TRUE(clipboard->hasText()) << "an owner that did not say what it holds may hold a text";
}

// An owner that answers with a transfer in parts and never stops sending: the read is given up
// after its one bound for the whole, however many parts came, and the clipboard ends at once
// while such a read is under way.
TEST_F(DesktopClipboardTest, AnOwnerThatNeverStopsSendingIsGivenUpAfterTheWholeReadsBound) {
    open(kShortRead);
    std::atomic<int> parts{0};
    // The display's times at which the app took the first part (the transfer's announcement) and
    // the latest.
    std::atomic<Time> firstTaken{0}, lastTaken{0};
    std::optional<std::pair<::Window, Atom>> transfer;
    StandIn endless("CLIPBOARD", [&](StandIn& self, XEvent& event) {
        const auto* x = self.x;
        if (event.type == SelectionRequest) {
            const auto& request = event.xselectionrequest;
            if (request.target == self.atom("TARGETS")) {
                self.holdsText(request);
                return;
            }
            x->XSelectInput(self.display, request.requestor, PropertyChangeMask);
            const long size = 1 << 20;
            x->XChangeProperty(self.display, request.requestor, request.property, self.atom("INCR"), 32,
                               PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
            transfer = {request.requestor, request.property};
            self.reply(request, request.property);
        } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete && transfer &&
                   event.xproperty.window == transfer->first && event.xproperty.atom == transfer->second) {
            // The part was taken: 4 KiB more, for ever.
            if (firstTaken == 0) firstTaken = event.xproperty.time;
            lastTaken = event.xproperty.time;
            const std::string part(4096, 'x');
            x->XChangeProperty(self.display, transfer->first, transfer->second, self.atom("UTF8_STRING"), 8,
                               PropModeReplace, reinterpret_cast<const unsigned char*>(part.data()),
                               int(part.size()));
            ++parts;
        }
    });
    std::optional<DesktopClipboard::Text> answer;
    clipboard->read([&](DesktopClipboard::Text text) { answer = std::move(text); });
    ASSERT_TRUE(support::waitUntil([&] { return parts > 2; }, "parts sent"));
    EXPECT_FALSE(answer) << "a read never answers while the parts come";
    // A part still taken long after the read's bound shows that the bound did not end it.
    auto takenFor = [&] { return std::uint32_t(lastTaken - firstTaken); };
    const std::uint32_t tooLong = std::uint32_t((kShortRead + 2) * 1000);
    ASSERT_TRUE(
        support::waitUntil([&] { return answer.has_value() || takenFor() > tooLong; }, "the read given up"));
    ASSERT_TRUE(answer) << "parts were still taken " << takenFor() << " ms after the read began";
    EXPECT_TRUE(answer->gaveUp);
    EXPECT_EQ(answer->text, "");
    // A read that never ends: the clipboard's end does not wait for it (nor is it answered).
    open();
    answer.reset();
    clipboard->read([&](DesktopClipboard::Text text) { answer = std::move(text); });
    const int before = parts;
    ASSERT_TRUE(support::waitUntil([&] { return parts > before + 2; }, "parts sent"));
    clipboard.reset();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(answer);
}

// A former owner that answers a read given up late, as it loses the clipboard to a new owner, while
// the next read waits for the new owner's answer: the late answer, a text or a refusal, is never
// taken for the next read's, which pastes the new owner's text, and a late text is not left on the
// app's window. The new owner puts its text in place, the former its late answer, then the new
// owner tells the app: the app hears the late answer first, and would find a late text where the
// next read looks if they shared a property.
TEST_F(DesktopClipboardTest, AFormerOwnersLateAnswerIsNeverTakenForTheNextRead) {
    // The first read is given up after it; the next must be answered within it, after the exchange
    // of the three clients, which takes more than kShortRead on a loaded machine.
    open(2);
    for (const bool lateText : {true, false}) {
        SCOPED_TRACE(lateText ? "a late text" : "a late refusal");
        std::optional<XSelectionRequestEvent> given, asked;
        std::atomic<bool> givenUpAsked{false}, nextAsked{false}, lateSent{false}, nextAnswered{false};
        StandIn former(
            "CLIPBOARD",
            [&](StandIn& self, XEvent& event) {
                if (event.type == SelectionRequest &&
                    event.xselectionrequest.target != self.atom("TARGETS") && !givenUpAsked) {
                    given = event.xselectionrequest;
                    givenUpAsked = true;
                }
            },
            [&](StandIn& self) {
                if (!nextAsked || lateSent) return;
                if (lateText)
                    self.give(*given, "OLD");
                else
                    self.reply(*given, None);
                // A round trip: the display has passed the late answer on before the new owner answers.
                self.x->XGetSelectionOwner(self.display, self.selection);
                lateSent = true;
            });
        std::optional<DesktopClipboard::Text> first;
        clipboard->read([&](DesktopClipboard::Text text) { first = std::move(text); });
        ASSERT_TRUE(support::waitUntil([&] { return givenUpAsked.load(); }, "the former owner asked"));
        ASSERT_TRUE(support::waitUntil([&] { return first.has_value(); }, "the read given up"));
        EXPECT_TRUE(first->gaveUp);

        // The new owner holds "NEW" as UTF8_STRING only.
        StandIn next(
            "CLIPBOARD",
            [&](StandIn& self, XEvent& event) {
                if (event.type != SelectionRequest) return;
                const XSelectionRequestEvent& request = event.xselectionrequest;
                if (request.target == self.atom("TARGETS")) {
                    self.holdsText(request);
                } else if (request.target == self.atom("UTF8_STRING") && !nextAsked) {
                    asked = request;
                    self.x->XChangeProperty(self.display, request.requestor, request.property,
                                            self.atom("UTF8_STRING"), 8, PropModeReplace,
                                            reinterpret_cast<const unsigned char*>("NEW"), 3);
                    // A round trip: the text is in place before the former owner answers.
                    self.x->XGetSelectionOwner(self.display, self.selection);
                    nextAsked = true;
                } else {
                    self.reply(request, None);
                }
            },
            [&](StandIn& self) {
                if (!lateSent || nextAnswered) return;
                self.reply(*asked, asked->property);
                nextAnswered = true;
            });
        const auto second = read();
        EXPECT_TRUE(nextAnswered);
        EXPECT_EQ(second.text, "NEW");
        EXPECT_FALSE(second.gaveUp);
        // The late text went before the next owner's answer was read.
        EXPECT_EQ(propertyType(*x, testDisplay(), given->requestor, given->property), Atom(None))
            << "the late answer is left on the app's window";
    }
}

// As an owner: TARGETS lists MULTIPLE, MULTIPLE converts each pair (refusing those it cannot), a
// request made before the app took the clipboard is refused, TIMESTAMP says when it took it.
TEST_F(DesktopClipboardTest, AsAnOwnerTheAppKeepsToTheSelectionProtocol) {
    appOwns("物业管家");
    Display* d = testDisplay();
    const ::Window window = x->XCreateSimpleWindow(d, x->XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    x->XSelectInput(d, window, PropertyChangeMask);
    auto atom = [&](const char* name) { return x->XInternAtom(d, name, False); };
    const Atom asked = atom("ASKED");
    const Time now = displayTime(*x, d, window);

    ASSERT_EQ(convert(window, atom("TARGETS"), asked, now), asked);
    {
        const std::string list = takeProperty(*x, d, window, asked);
        std::vector<Atom> targets;
        for (std::size_t at = 0; at + sizeof(long) <= list.size(); at += sizeof(long)) {
            long target = 0;
            std::memcpy(&target, list.data() + at, sizeof target);
            targets.push_back(Atom(target));
        }
        for (const char* name : {"TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING"})
            EXPECT_NE(std::find(targets.begin(), targets.end(), atom(name)), targets.end()) << name;
    }

    ASSERT_EQ(convert(window, atom("TIMESTAMP"), asked, now), asked);
    const std::string stamp = takeProperty(*x, d, window, asked);
    ASSERT_EQ(stamp.size(), sizeof(long));
    long ownedSince = 0;
    std::memcpy(&ownedSince, stamp.data(), sizeof ownedSince);
    ASSERT_GT(ownedSince, 0);
    ASSERT_LE(Time(ownedSince), now);

    for (const bool straight : {false, true}) {
        EXPECT_EQ(convert(window, atom("UTF8_STRING"), asked, now, straight), asked);
        EXPECT_EQ(takeProperty(*x, d, window, asked), "物业管家");
    }
    EXPECT_EQ(convert(window, atom("UTF8_STRING"), asked, Time(ownedSince - 1), true), Atom(None))
        << "a request from before the app took the clipboard";
    // The display's times wrap at 32 bits: the later of two is less than half the circle ahead,
    // however their numbers compare.
    auto ahead = [&](std::uint32_t by) { return Time(std::uint32_t(ownedSince) + by); };
    EXPECT_EQ(convert(window, atom("UTF8_STRING"), asked, ahead(0x7FFFFFFF), true), asked);
    EXPECT_EQ(takeProperty(*x, d, window, asked), "物业管家");
    EXPECT_EQ(convert(window, atom("UTF8_STRING"), asked, ahead(0x80000001), true), Atom(None))
        << "a request more than half the circle ahead, so from before the app took the clipboard";

    const long pairs[] = {long(atom("UTF8_STRING")), long(atom("FIRST")), long(atom("image/png")),
                          long(atom("SECOND"))};
    x->XChangeProperty(d, window, asked, atom("ATOM_PAIR"), 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(pairs), 4);
    ASSERT_EQ(convert(window, atom("MULTIPLE"), asked, now), asked);
    EXPECT_EQ(takeProperty(*x, d, window, atom("FIRST")), "物业管家");
    const std::string answered = takeProperty(*x, d, window, asked);
    ASSERT_EQ(answered.size(), 4 * sizeof(long));
    long list[4];
    std::memcpy(list, answered.data(), sizeof list);
    EXPECT_EQ(Atom(list[1]), atom("FIRST"));
    EXPECT_EQ(Atom(list[3]), Atom(None)) << "a target the app does not offer is refused in the list";
}

// What one request may cost the app, whatever it asks: a MULTIPLE of 512 pairs for a text of a
// megabyte puts no more of it in place than kInPlaceBytes, gives the next in parts (no more than
// kMostTransfers at once) and refuses the rest; what it gives is the whole text either way.
TEST_F(DesktopClipboardTest, AManyTargetsRequestPutsInPlaceNoMoreThanItsBound) {
    std::string text = oneLine(std::size_t(1) << 20);
    text.replace(0, 12, "物业管家");
    appOwns(text);
    Display* d = testDisplay();
    const ::Window window = x->XCreateSimpleWindow(d, x->XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    x->XSelectInput(d, window, PropertyChangeMask);
    auto atom = [&](const std::string& name) { return x->XInternAtom(d, name.c_str(), False); };
    constexpr int kPairs = 512;
    std::vector<long> pairs;
    for (int i = 0; i < kPairs; ++i) {
        pairs.push_back(long(atom("UTF8_STRING")));
        pairs.push_back(long(atom("PAIR_" + std::to_string(i))));
    }
    const Atom asked = atom("ASKED");
    x->XChangeProperty(d, window, asked, atom("ATOM_PAIR"), 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(pairs.data()), int(pairs.size()));
    ASSERT_EQ(convert(window, atom("MULTIPLE"), asked, displayTime(*x, d, window)), asked);
    const std::string answered = takeProperty(*x, d, window, asked);
    ASSERT_EQ(answered.size(), pairs.size() * sizeof(long));
    std::memcpy(pairs.data(), answered.data(), answered.size());

    std::vector<Atom> inPlace, inParts;
    for (int i = 0; i < kPairs; ++i) {
        const auto property = Atom(pairs[2 * i + 1]);
        if (property == None) continue;
        EXPECT_EQ(property, atom("PAIR_" + std::to_string(i)));
        (propertyType(*x, d, window, property) == atom("INCR") ? inParts : inPlace).push_back(property);
    }
    ASSERT_LE(inPlace.size() * text.size(), DesktopClipboard::kInPlaceBytes);
    EXPECT_FALSE(inPlace.empty());
    EXPECT_LE(inParts.size(), DesktopClipboard::kMostTransfers);
    ASSERT_FALSE(inParts.empty());
    for (const Atom property : inPlace)
        EXPECT_TRUE(takeProperty(*x, d, window, property) == text);
    EXPECT_TRUE(takeInParts(window, inParts.front()) == text);
}

// What the app copied stays on the desktop's clipboard after it ends, where a clipboard manager
// runs: the manager is asked to save it and takes it from the app before the app goes.
TEST_F(DesktopClipboardTest, TheAppsTextIsHandedToTheClipboardManagerAtTheEnd) {
    std::string saved;
    std::atomic<bool> answered{false};
    std::optional<XSelectionRequestEvent> saving;
    StandIn manager("CLIPBOARD_MANAGER", [&](StandIn& self, XEvent& event) {
        if (event.type == SelectionRequest && event.xselectionrequest.target == self.atom("SAVE_TARGETS")) {
            // The app's targets to save, then its text as any requestor takes it.
            saving = event.xselectionrequest;
            self.x->XConvertSelection(self.display, self.atom("CLIPBOARD"), self.atom("UTF8_STRING"),
                                      self.atom("SAVED"), self.window, saving->time);
        } else if (event.type == SelectionNotify && saving &&
                   event.xselection.target == self.atom("UTF8_STRING")) {
            saved = takeProperty(*self.x, self.display, self.window, self.atom("SAVED"));
            self.reply(*saving, saving->property);
            answered = true;
        }
    });
    appOwns("交给剪贴板管理器");
    clipboard.reset();
    EXPECT_TRUE(answered) << "the app went before the manager had its text";
    EXPECT_EQ(saved, "交给剪贴板管理器");
}

} // namespace
