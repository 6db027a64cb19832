#pragma once
// While the window is open on an X display, the app's pasteboard is the desktop's clipboard
// (DesktopClipboard): what the app copies pastes anywhere on the desktop and the other way round, at
// any length the app takes. A longer text crosses neither way, and the steward is told so (a tip),
// as of a paste whose owner did not give it in time and of a paste cut at the inputs' bound.
// Afterwards the app keeps its text itself. Main thread.
#include "host/DesktopClipboard.h"

#include <memory>
#include <string>

namespace vuvar {

class DesktopPasteboard {
  public:
    static constexpr const char* kTooLongToPaste = "内容过长，无法粘贴";
    static constexpr const char* kTooLongToCopy = "内容过长，无法复制";
    static constexpr const char* kNoAnswerToPaste = "剪贴板没有响应，无法粘贴";
    static constexpr const char* kPasteCut = "内容过长，只粘贴了前一部分";

    // The app's pasteboard on the display's clipboard (DISPLAY's when empty) until this is
    // destroyed; nullptr, and the pasteboard left as it was, when the display cannot be opened.
    static std::unique_ptr<DesktopPasteboard> open(const std::string& display = "",
                                                   double readSeconds = DesktopClipboard::kReadSeconds);
    // The pasteboard keeps its text itself again; the clipboard ends (DesktopClipboard's end).
    ~DesktopPasteboard();
    DesktopPasteboard(const DesktopPasteboard&) = delete;
    DesktopPasteboard& operator=(const DesktopPasteboard&) = delete;

    // The tip of a paste cut at the inputs' bound, on whichever clipboard the desktop has.
    static void tellPasteCut();

  private:
    explicit DesktopPasteboard(std::unique_ptr<DesktopClipboard> clipboard);
    std::unique_ptr<DesktopClipboard> m_clipboard;
};

} // namespace vuvar
