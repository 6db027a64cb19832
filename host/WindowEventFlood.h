#pragma once
// Any X client may send the window any event (XSendEvent, a hundred thousand of them in a tenth of
// a second) and make the display send it many more (changing its properties, moving it, giving and
// taking its focus, exposing it). SDL handles each event it takes, often with a round trip to the
// display (the keyboard's state at each focus or keyboard notice, the window's state at each change
// of it, its place at each move), and the X library keeps every event read until SDL takes it: such
// a flood kept the window deaf to the finger and its quit waiting for many seconds after it ended,
// and grew the process by the queue.
//
// So each event is judged as the X library reads it off the connection, before it goes in the queue:
// - An event another client made up (sent, not the display's own) goes in only when the window has
//   a use for such: a message of the window manager's protocols, of a drag or of SDL's own wake-up,
//   a selection's answer, the window manager's word on the window's place. The user's keys and
//   pointer are never sent ones.
// - An event that says only what the window's state now is (the keyboard's state, the focus, the
//   pointer's crossing in or out, an exposure, the window's place and size, a change of one of its
//   properties, a selection's answer, one message of each kind) takes the place of the one of its
//   kind still waiting in the queue: that one is given the later one's content (an exposure the
//   union of both areas), and the queue holds at most one of each kind. A crossing does so only with
//   no pointer event between them, and a drag's message only with no other message of the drag
//   between them, as their order counts.
// - Once the app quits, every event is left out (but the window's mapping and unmapping, which SDL
//   may be waiting for): nothing more is handled, and the quit need not wait for the queue to be
//   read.
namespace vuvar {

class WindowEventFlood {
  public:
    // From now on, on the window's connection (an X Display*), events are judged as they are read.
    // Main thread, which alone reads that connection. False when the X library cannot be used.
    static bool withstand(void* display, unsigned long window);
    // From now on every event read off the window's connection is left out. Safe in a signal
    // handler.
    static void leaveAllOut();
};

} // namespace vuvar
