#pragma once
// The system pasteboard: one text that copying puts there and pasting reads. It keeps the text
// itself unless a store is given: the window host gives the desktop's clipboard, so that what the
// app copies can be pasted anywhere on the desktop and the other way round. Main thread only.
#include <functional>
#include <string>

namespace platform {

class Pasteboard {
  public:
    // Where the text lives instead of the pasteboard itself.
    struct Store {
        std::function<std::string()> read;
        std::function<void(const std::string&)> write;
        // Whether there is a text, without reading it (a long text is slow to fetch); when missing,
        // the text is read to know.
        std::function<bool()> has;
    };

    static Pasteboard& general();
    std::string string() const;
    void setString(std::string text);
    bool hasStrings() const;
    // A store with either part missing gives the text back to the pasteboard itself.
    void setStore(Store store);
    // No store and no text, as at launch.
    void reset();

  private:
    std::string m_string;
    Store m_store;
};

} // namespace platform
