// The desktop's clipboard between the app and another X client (xclip) on a display of the test's
// own: texts of every length the app takes cross whole both ways, a longer one is told apart, and
// an owner that never answers leaves the app with nothing rather than waiting for ever.
#include "host/DesktopClipboard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's None would stand for its own.
#include "host/X11Library.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace {

using vuvar::DesktopClipboard;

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

class DesktopClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on a display (tests/support/with-display.sh)";
        clipboard = DesktopClipboard::open();
        ASSERT_NE(clipboard, nullptr);
    }

    void TearDown() override {
        if (display) x->XCloseDisplay(display);
    }

    // The test's own connection to the display.
    Display* testDisplay() {
        if (!display) display = x->XOpenDisplay(nullptr);
        return display;
    }
    ::Window owner() {
        return x->XGetSelectionOwner(testDisplay(), x->XInternAtom(testDisplay(), "CLIPBOARD", False));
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
        // A bound for a hang only.
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (owner() == before || owner() == None) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "xclip did not own the clipboard";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // What another client (xclip) reads from the clipboard.
    std::string otherClientReads() {
        // xclip waits for ever for a part that never comes: a bound for a hang only.
        const std::string command =
            "timeout 300 xclip -selection clipboard -o > '" + (dir.path() / "read").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return readFile(dir.path() / "read");
    }

    support::TempDir dir{"vuvar-clipboard"};
    std::unique_ptr<DesktopClipboard> clipboard;
    const vuvar::X11Library* x = vuvar::x11Library();
    Display* display = nullptr;
};

TEST_F(DesktopClipboardTest, TheAppReadsWhatAnotherClientHoldsWhole) {
    const struct {
        const char* name;
        std::string held;
        const char* type;
        std::string read;
        bool tooLong;
    } rows[] = {
        {"a few words", "车位租赁还有空位吗？", "UTF8_STRING", "车位租赁还有空位吗？", false},
        {"Latin-1 from an owner that offers nothing else", "caf\xe9", "STRING", "café", false},
        {"a megabyte on one line", oneLine(1 << 20), "UTF8_STRING", oneLine(1 << 20), false},
        {"20 megabytes", oneLine(20 << 20), "UTF8_STRING", oneLine(20 << 20), false},
        {"more than the app takes", oneLine(DesktopClipboard::kLongestText + 1), "UTF8_STRING", "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        otherClientOwns(row.held, row.type);
        EXPECT_TRUE(clipboard->hasText());
        const auto read = clipboard->read();
        EXPECT_EQ(read.tooLong, row.tooLong);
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
        EXPECT_TRUE(clipboard->read().text == text);
        const std::string read = otherClientReads();
        EXPECT_EQ(read.size(), text.size());
        EXPECT_TRUE(read == text);
    }
    // Longer than the app takes: the clipboard keeps what it had.
    otherClientOwns("earlier");
    EXPECT_FALSE(clipboard->write(oneLine(DesktopClipboard::kLongestText + 1)));
    EXPECT_EQ(clipboard->read().text, "earlier");
    EXPECT_EQ(otherClientReads(), "earlier");
}

TEST_F(DesktopClipboardTest, AnOwnerThatNeverAnswersOrNoOwnerGivesNothing) {
    // A client that owns the clipboard and never reads its requests.
    Display* silent = x->XOpenDisplay(nullptr);
    ASSERT_NE(silent, nullptr);
    const ::Window window =
        x->XCreateSimpleWindow(silent, x->XDefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = x->XInternAtom(silent, "CLIPBOARD", False);
    x->XSetSelectionOwner(silent, selection, window, CurrentTime);
    // A round trip: the display has made it the owner before the app asks.
    ASSERT_EQ(x->XGetSelectionOwner(silent, selection), window);
    EXPECT_FALSE(clipboard->hasText());
    auto read = clipboard->read();
    EXPECT_EQ(read.text, "");
    EXPECT_FALSE(read.tooLong);
    // Its window goes with it, and the clipboard has no owner.
    x->XCloseDisplay(silent);
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (owner() != None) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the clipboard kept its owner";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(clipboard->hasText());
    read = clipboard->read();
    EXPECT_EQ(read.text, "");
    EXPECT_FALSE(read.tooLong);
}

} // namespace
