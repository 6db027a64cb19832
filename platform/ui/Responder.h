#pragma once
// Something that can receive touches and become the first responder (the object that receives
// typed text). Views and view controllers are responders; touches a responder does not handle
// travel up to its next responder.
#include "platform/ui/Touch.h"

#include <memory>
#include <vector>

namespace platform {

class Responder {
  public:
    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder();

    // Who handles what this responder leaves alone: a view's controller or superview, a
    // controller's view's superview. nullptr ends the chain.
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Makes this the only first responder (the previous one resigns first). False when this
    // responder refuses or the current one will not resign.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return s_firstResponder == this; }
    // The current first responder, if any (non-owning; cleared when it goes away).
    static Responder* currentFirstResponder() { return s_firstResponder; }
    // True while becomeFirstResponder is making the previous responder resign: a text input
    // uses it to keep the keyboard up when the focus only moves to another input.
    static bool isTransferringFirstResponder() { return s_transferring; }

    // The default passes each event on to the next responder.
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);

  protected:
    // Hooks for subclasses, run after the first-responder status changed.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

  private:
    static inline Responder* s_firstResponder = nullptr;
    static inline bool s_transferring = false;
};

} // namespace platform
