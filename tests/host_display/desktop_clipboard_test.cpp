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

// After the test framework: Xlib's None would stand for its own.
#include "host/X11Library.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using vuvar::DesktopClipboard;

// A read's bound short enough that a test that waits it out is quick (the code is the same).
constexpr double kShortRead = 0.5;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One line of `bytes` letters.
std::string oneLine(std::size_t bytes) {
    return std::string(bytes, 'a');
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

// A time of the display's: that of a change to a property of the window (which must report them).
Time displayTime(const vuvar::X11Library& x, Display* display, ::Window window) {
    x.XChangeProperty(display, window, x.XInternAtom(display, "STAMP", False), XA_INTEGER, 8, PropModeAppend,
                      nullptr, 0);
    XEvent event;
    do
        x.XNextEvent(display, &event);
    while (event.type != PropertyNotify);
    return event.xproperty.time;
}

// Another X client of the test's own, on a thread of its own: it owns `selection` with a window
// and hands every event of its connection to `handle` until it is destroyed.
class StandIn {
  public:
    using Handler = std::function<void(StandIn&, XEvent&)>;

    StandIn(const char* selection, Handler handle) : m_handle(std::move(handle)) {
        display = x->XOpenDisplay(nullptr);
        window = x->XCreateSimpleWindow(display, x->XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        x->XSelectInput(display, window, PropertyChangeMask);
        this->selection = atom(selection);
        x->XSetSelectionOwner(display, this->selection, window, displayTime(*x, display, window));
        // A round trip: the display has made it the owner before anyone asks.
        EXPECT_EQ(x->XGetSelectionOwner(display, this->selection), window);
        m_thread = std::thread([this] { run(); });
    }
    ~StandIn() {
        m_stop = true;
        m_thread.join();
        x->XCloseDisplay(display);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    Atom atom(const char* name) const { return x->XInternAtom(display, name, False); }
    // Answers a request: with the property it filled, or None to refuse.
    void reply(const XSelectionRequestEvent& request, Atom property) const {
        XEvent answer;
        std::memset(&answer, 0, sizeof answer);
        answer.xselection = {
            SelectionNotify, 0,        True,        display, request.requestor, request.selection,
            request.target,  property, request.time};
        x->XSendEvent(display, request.requestor, False, NoEventMask, &answer);
    }

    const vuvar::X11Library* x = vuvar::x11Library();
    Display* display = nullptr;
    ::Window window = None;
    Atom selection = None;

  private:
    void run() {
        while (!m_stop) {
            while (x->XPending(display) > 0) {
                XEvent event;
                x->XNextEvent(display, &event);
                m_handle(*this, event);
            }
            x->XFlush(display);
            pollfd wait{x->XConnectionNumber(display), POLLIN, 0};
            ::poll(&wait, 1, 10);
        }
    }

    Handler m_handle;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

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

    void open(double readSeconds = DesktopClipboard::kReadSeconds) {
        clipboard.reset();
        // Xvfb refuses a connection now and then while it is busy (EAGAIN): it is asked again.
        ASSERT_TRUE(support::waitUntil(
            [&] {
                clipboard = DesktopClipboard::open("", readSeconds);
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

    support::TempDir dir{"vuvar-clipboard"};
    std::unique_ptr<DesktopClipboard> clipboard;
    const vuvar::X11Library* x = vuvar::x11Library();
    Display* display = nullptr;
};

TEST_F(DesktopClipboardTest, TheAppReadsWhatAnotherClientHoldsWholeAndValid) {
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
        {"more than the app takes", oneLine(DesktopClipboard::kLongestText + 1), "UTF8_STRING", "", true},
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

// An owner that never answers: whether it holds a text is not known (a paste is offered), and a
// read of it is given up after the read's bound while the main loop goes on.
TEST_F(DesktopClipboardTest, AnOwnerThatNeverAnswersIsGivenUpWhileTheMainLoopGoesOn) {
    open(kShortRead);
    StandIn silent("CLIPBOARD", [](StandIn&, XEvent&) {});
    EXPECT_TRUE(comesToHold(true));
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
}

// An owner that answers with a transfer in parts and never stops sending: the read is given up
// after its one bound for the whole, however many parts came, and the clipboard ends at once
// while such a read is under way.
TEST_F(DesktopClipboardTest, AnOwnerThatNeverStopsSendingIsGivenUpAfterTheWholeReadsBound) {
    open(kShortRead);
    std::atomic<int> parts{0};
    std::optional<std::pair<::Window, Atom>> transfer;
    StandIn endless("CLIPBOARD", [&](StandIn& self, XEvent& event) {
        const auto* x = self.x;
        if (event.type == SelectionRequest) {
            const auto& request = event.xselectionrequest;
            if (request.target == self.atom("TARGETS")) {
                const long targets[] = {long(self.atom("UTF8_STRING"))};
                x->XChangeProperty(self.display, request.requestor, request.property, XA_ATOM, 32,
                                   PropModeReplace, reinterpret_cast<const unsigned char*>(targets), 1);
                self.reply(request, request.property);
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
    ASSERT_TRUE(support::waitUntil([&] { return answer.has_value(); }, "the read given up"));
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
