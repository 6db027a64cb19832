#pragma once
// The desktop's clipboard (the X display's CLIPBOARD selection), spoken to directly on a
// connection of the app's own: a text of any length the app accepts crosses it whole, either way.
// A long text goes in parts (the selection protocol's incremental transfer) where one request
// cannot carry it, which SDL's clipboard does not do: there a text of a megabyte from another
// program read as empty, and one of 20 megabytes from the app never reached the others.
//
// A thread of its own answers the other programs' requests for what the app copied and reads what
// they hold for the app, so neither waits for the window's loop. Texts are UTF-8 (UTF8_STRING;
// Latin-1 STRING from an owner that offers nothing else).
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace vuvar {

class DesktopClipboard {
  public:
    // The longest text the app takes from the clipboard or puts there, in bytes: more than any text
    // the app shows (a server's reply is at most 32 MB) while the process holds it twice at most.
    static constexpr std::size_t kLongestText = std::size_t(64) << 20;
    // How long a step of a read (the owner's answer, each part of a long text) may take before the
    // read is given up: a paste waits for it.
    static constexpr double kStepSeconds = 2;
    // How long another program may take to take each part of a long text the app gives it before
    // the transfer is given up. Nothing of the app waits for it (the clipboard's thread gives the
    // parts), and a program left without its next part waits for ever, so a busy machine is given
    // its time.
    static constexpr double kGivingStepSeconds = 30;

    struct Text {
        std::string text;
        // The clipboard holds a text longer than kLongestText (`text` is empty).
        bool tooLong = false;
    };

    // Connects to the display (DISPLAY's when empty) and starts the thread; nullptr when the display
    // cannot be opened.
    static std::unique_ptr<DesktopClipboard> open(const std::string& display = "");
    ~DesktopClipboard();
    DesktopClipboard(const DesktopClipboard&) = delete;
    DesktopClipboard& operator=(const DesktopClipboard&) = delete;

    // The text the clipboard holds: the app's own while it owns the clipboard, else what its owner
    // gives, waited for (empty when there is none, the owner holds no text or stops answering).
    Text read();
    // Whether the clipboard holds a text, without fetching it: a paste is offered then.
    bool hasText();
    // The app owns the clipboard from now on, with this text. False, and the clipboard is left as it
    // was, for a text longer than kLongestText.
    bool write(std::string text);

    struct State;

  private:
    explicit DesktopClipboard(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace vuvar
