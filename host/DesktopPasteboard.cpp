/*
 * While this object lives, the general pasteboard's store reads, writes and checks for text
 * through a DesktopClipboard. An over-long or unanswered paste and an over-long copy become
 * caution tips. The store's callbacks hold a raw pointer to the clipboard, so the destructor
 * clears the store before that pointer can dangle.
 */
#include "host/DesktopPasteboard.h"

#include "platform/ui/Pasteboard.h"
#include "uikit/ZIZAlertView.h"

#include <utility>

namespace vuvar {

std::unique_ptr<DesktopPasteboard> DesktopPasteboard::open(const std::string& display, double readSeconds) {
    auto clipboard = DesktopClipboard::open(display, readSeconds);
    // Without a clipboard no store is set, and the pasteboard keeps the one it had.
    if (!clipboard) return nullptr;
    return std::unique_ptr<DesktopPasteboard>(new DesktopPasteboard(std::move(clipboard)));
}

DesktopPasteboard::DesktopPasteboard(std::unique_ptr<DesktopClipboard> clipboard)
    : m_clipboard(std::move(clipboard)) {
    DesktopClipboard* desktop = m_clipboard.get();
    platform::Pasteboard::general().setStore(
        {[desktop](platform::Pasteboard::Answer answer) {
             // A too-long or unanswered read carries empty text, and the answer is still called
             // with it, so the paste finishes, empty, after the tip.
             desktop->read([answer = std::move(answer)](DesktopClipboard::Text read) {
                 if (read.tooLong) ZIZAlertView::showAlertCaution(kTooLongToPaste);
                 if (read.gaveUp) ZIZAlertView::showAlertCaution(kNoAnswerToPaste);
                 answer(std::move(read.text));
             });
         },
         [desktop](const std::string& text) {
             // A refused write leaves the desktop's clipboard as it was, so only the tip tells the
             // copy failed.
             if (!desktop->write(text)) ZIZAlertView::showAlertCaution(kTooLongToCopy);
         },
         [desktop] { return desktop->hasText(); }, tellPasteCut});
}

DesktopPasteboard::~DesktopPasteboard() {
    // The destructor body runs before m_clipboard is destroyed, so no store callback can reach the
    // clipboard once it is gone.
    platform::Pasteboard::general().setStore({});
}

void DesktopPasteboard::tellPasteCut() {
    ZIZAlertView::showAlertCaution(kPasteCut);
}

} // namespace vuvar
