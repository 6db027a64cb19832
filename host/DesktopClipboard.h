#pragma once
// The desktop's clipboard (the X display's CLIPBOARD selection), spoken to directly on a
// connection of the app's own: a text of any length the app accepts crosses it whole, either way.
// A long text goes in parts (the selection protocol's incremental transfer) where one request
// cannot carry it, or the app gives more than kInPlaceBytes, which SDL's clipboard does not do:
// there a text of a megabyte from another program read as empty, and one of 20 megabytes from the
// app never reached the others.
//
// A thread of its own, a service reached through the house's ServiceBridge, does all the talking:
// it answers the other programs' requests for what the app copied, reads what they hold for the
// app, and keeps "does the clipboard hold a text?" up to date from the display's news of each new
// owner (XFixes), so that the main thread never waits for another program. A read is asked, and
// its answer comes back as a task of the main loop; the whole of it, from the ask to the last part,
// is bounded. Texts read are valid UTF-8 (UTF8_STRING, mended where it is not; Latin-1 STRING from an
// owner that offers nothing else).
//
// A read takes only the answer to its own request (the selection protocol's way: the request's time,
// a property of its own), never one a former owner gives late to a read given up.
//
// As an owner the app follows the selection protocol: TARGETS, TIMESTAMP and MULTIPLE are answered,
// a request made before the app took the clipboard is refused, the app's own requests carry the
// display's time, and at the end what the app copied is handed to the desktop's clipboard manager,
// where one runs, so that it can still be pasted once the app is gone. What other programs ask
// costs the thread a bounded share of each turn, so that no flood of requests holds the end.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace vuvar {

class DesktopClipboard {
  public:
    // The longest text the app takes from the clipboard or puts there, in bytes: more than any text
    // the app shows (a server's reply is at most 32 MB) while the process holds it twice at most.
    static constexpr std::size_t kLongestText = std::size_t(64) << 20;
    // How long a whole read from another program may take, from the ask to the last part of a long
    // text, before it is given up: 64 MB cross in well under a second on a quiet machine.
    static constexpr double kReadSeconds = 3;
    // How long another program may take to take each part of a long text the app gives it before
    // the transfer is given up. Nothing of the app waits for it (the clipboard's thread gives the
    // parts), and a program left without its next part waits for ever, so a busy machine is given
    // its time.
    static constexpr double kGivingPartSeconds = 30;
    // How long the desktop's clipboard manager may take, as the app ends, to take what the app
    // copied: a text of a few kilobytes takes it milliseconds, and the end waits no longer.
    static constexpr double kHandOverSeconds = 1;
    // What one request of another program may cost, whatever it asks: at most this much of the
    // app's text is put in place for it (for a MULTIPLE, many targets at once, for all of them
    // together), and a longer text is given in parts of this size, each once the requestor has
    // taken the one before. So a flood of requests costs the thread a little at a time.
    static constexpr std::size_t kInPlaceBytes = std::size_t(1) << 20;
    // The most texts the app gives in parts at once: a request for one more is refused.
    static constexpr std::size_t kMostTransfers = 64;

    struct Text {
        std::string text;
        // The clipboard holds a text longer than the longest it takes (`text` is empty).
        bool tooLong = false;
        // Its owner did not give it within the read's bound (`text` is empty).
        bool gaveUp = false;
    };
    using Answer = std::function<void(Text)>;

    // Connects to the display (DISPLAY's when empty) and starts the thread; nullptr when the display
    // cannot be opened. Main thread; a read is given up after `readSeconds`, and a text longer than
    // `longestText` is neither taken nor given.
    static std::unique_ptr<DesktopClipboard> open(const std::string& display = "",
                                                  double readSeconds = kReadSeconds,
                                                  std::size_t longestText = kLongestText);
    // Hands what the app copied to the clipboard manager (kHandOverSeconds at most) and ends the
    // thread; a read under way is dropped unanswered.
    ~DesktopClipboard();
    DesktopClipboard(const DesktopClipboard&) = delete;
    DesktopClipboard& operator=(const DesktopClipboard&) = delete;

    // Main thread. The text the clipboard holds, to `answer` on the main loop, always by way of the
    // clipboard's thread, which asks the display who owns the clipboard: the app's own while it
    // still does, else once its owner has given it (empty when there is none, the owner holds no
    // text or did not give it in time). Reads asked while one is under way get its answer.
    void read(Answer answer);
    // Whether the clipboard holds a text, as last heard, without asking its owner: the app's own
    // text, or what the owner said it holds when it took the clipboard (an owner that has not said,
    // or will not, may hold one).
    bool hasText() const;
    // The app owns the clipboard from now on, with this text. False, and the clipboard is left as it
    // was, for a text longer than the longest it takes.
    bool write(std::string text);

    struct State;

  private:
    explicit DesktopClipboard(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace vuvar
