#pragma once
// The system pasteboard: one text that copying puts there and pasting reads. It keeps the text
// itself unless a store is given: the window host gives the desktop's clipboard, so that what the
// app copies can be pasted anywhere on the desktop and the other way round. Main thread only.
//
// The main thread never waits for a store: its text is asked for and comes back as a task of the
// main loop (another program may hold it, and take its time or never answer), and whether it holds
// a text is what the store knows at that moment, kept up to date beside the main thread.
#include <functional>
#include <string>

namespace platform {

class Pasteboard {
  public:
    using Answer = std::function<void(std::string)>;

    // Where the text lives instead of the pasteboard itself.
    struct Store {
        // Asks for the text: `answer` runs on the main loop with it once, later or at once (empty
        // when there is none or it could not be had). Never waits for another program.
        std::function<void(Answer answer)> read;
        std::function<void(const std::string&)> write;
        // Whether there is a text, as the store knows now (never asking another program); when
        // missing, there is one.
        std::function<bool()> has;
        // A paste was cut at its bound: the steward is told (a tip). Nothing when missing.
        std::function<void()> pasteCut;
    };

    static Pasteboard& general();
    // The text the pasteboard keeps itself (not a store's).
    const std::string& string() const { return m_string; }
    // The text, to `answer` on the main loop: at once when the pasteboard keeps it itself.
    void readString(Answer answer);
    // An input cut a paste at its bound (KeyInput.h): the store tells the steward.
    void tellPasteCut() const;
    void setString(std::string text);
    bool hasStrings() const;
    // A store with either of read and write missing gives the text back to the pasteboard itself.
    void setStore(Store store);
    // No store and no text, as at launch.
    void reset();

  private:
    std::string m_string;
    Store m_store;
};

} // namespace platform
