/*
 * Keeps one first responder in a static pointer shared by every responder. becomeFirstResponder
 * asks the current one to resign before taking its place, and the destructor clears the pointer so
 * it never points at a destroyed object. Touch events a subclass does not override climb
 * nextResponder until it returns null.
 */
#include "platform/ui/Responder.h"

namespace platform {

Responder::~Responder() {
    if (s_firstResponder == this) s_firstResponder = nullptr;
}

bool Responder::becomeFirstResponder() {
    if (s_firstResponder == this) return true;
    if (!canBecomeFirstResponder()) return false;
    if (Responder* current = s_firstResponder) {
        // Raised only around the resign, so the old responder can tell a hand-over from a plain
        // resign.
        s_transferring = true;
        bool resigned = current->resignFirstResponder();
        s_transferring = false;
        if (!resigned) return false;
    }
    s_firstResponder = this;
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    if (s_firstResponder != this) return true;
    if (!canResignFirstResponder()) return false;
    s_firstResponder = nullptr;
    didResignFirstResponder();
    return true;
}

void Responder::touchesBegan(const std::vector<Touch>& touches) {
    if (auto next = nextResponder()) next->touchesBegan(touches);
}

void Responder::touchesMoved(const std::vector<Touch>& touches) {
    if (auto next = nextResponder()) next->touchesMoved(touches);
}

void Responder::touchesEnded(const std::vector<Touch>& touches) {
    if (auto next = nextResponder()) next->touchesEnded(touches);
}

void Responder::touchesCancelled(const std::vector<Touch>& touches) {
    if (auto next = nextResponder()) next->touchesCancelled(touches);
}

} // namespace platform
