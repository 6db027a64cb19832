#pragma once
// Any X client may change a property of any window, as often as it likes, and the display tells
// the window's owner of each change. SDL reads some of the window's properties back from the
// display at each change it is told of (the window's state, its frame), one round trip each: a
// flood of 100,000 changes kept the window deaf to the finger for many seconds after the flood
// had ended. A change of a property that comes while an earlier change of the same property still
// waits in the connection's queue says nothing more: when SDL takes the earlier one and reads the
// property, it reads its value after both. Such a change is left out of the queue as it arrives.
namespace vuvar {

class WindowPropertyChanges {
  public:
    // From now on, on the window's connection (an X Display*), a change of a property of `window`
    // is left out while an earlier one of the same property waits in the queue. Main thread, which
    // alone reads that connection. False when the X library cannot be used.
    static bool coalesce(void* display, unsigned long window);
    // SDL takes this X event (an XEvent*) out of the window connection's queue: a change of one of
    // the window's properties no longer waits. Main thread.
    static void taken(const void* event);
};

} // namespace vuvar
