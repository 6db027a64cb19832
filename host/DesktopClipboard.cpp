#include "host/DesktopClipboard.h"

#include "host/X11Library.h"
#include "platform/foundation/LateLibrary.h"
#include "platform/foundation/ServiceBridge.h"
#include "platform/foundation/Strings.h"

#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vuvar {

namespace {

// The display's news of the clipboard's owners; loaded with the clipboard (SDL loads it too).
#define VUVAR_XFIXES_FUNCTIONS(X) X(XFixesQueryExtension) X(XFixesSelectSelectionInput)
VUVAR_LATE_LIBRARY(XFixesLibrary, xfixesLibrary, "libXfixes.so.3", VUVAR_XFIXES_FUNCTIONS, VUVAR_LATE_MEMBER)

using SteadyClock = std::chrono::steady_clock;

// The most events of the display the clipboard's thread handles before it looks at its deadlines
// and the main thread's asks again.
constexpr int kEventsATurn = 64;
// The most bytes the thread puts on the display in a turn, beyond the last event's (some
// milliseconds of the display's work): a requestor that asks for the app's text as fast as it can
// never keeps the thread from its deadlines or its end.
constexpr std::size_t kBytesATurn = std::size_t(4) << 20;
// How many of the properties left to late answers are remembered, so that an answer put there is
// deleted: a read is given up after seconds, so they are few.
constexpr std::size_t kLeftRemembered = 16;

// Whether the display's time `later` is not before `earlier`. Its times are milliseconds on 32 bits,
// which wrap every 49.7 days: the later of two is the one less than half the circle ahead.
bool notBefore(Time later, Time earlier) {
    return std::int32_t(std::uint32_t(later) - std::uint32_t(earlier)) >= 0;
}

SteadyClock::time_point deadlineIn(double seconds) {
    return SteadyClock::now() +
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

// Latin-1, as the STRING type holds it, in UTF-8.
void appendLatin1(std::string& text, const unsigned char* bytes, unsigned long count) {
    for (unsigned long i = 0; i < count; ++i) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            text += char(c);
        } else {
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        }
    }
}

} // namespace

struct DesktopClipboard::State {
    State(const X11Library& library, double seconds, std::size_t longest)
        : x(library), readSeconds(seconds), longestText(longest),
          bridge(
              "desktop clipboard", [this] { wakeUp(); }, [this] { return reading.load(); }) {}

    // A property's value as the display gave it.
    struct Property {
        explicit Property(const X11Library& library) : x(library) {}
        ~Property() {
            if (data) x.XFree(data);
        }
        Property(const Property&) = delete;
        Property& operator=(const Property&) = delete;
        const X11Library& x;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long bytesAfter = 0;
        unsigned char* data = nullptr;
    };

    // A read of another program's text, and what came of it so far.
    struct Incoming {
        std::vector<Answer> answers;
        std::vector<Atom> targets; // tried in turn while the owner refuses them
        std::size_t next = 0;
        Time time = CurrentTime; // of the requests, once the display gave it
        bool incremental = false;
        std::string text;
        bool tooLong = false;
        SteadyClock::time_point deadline; // of the whole read
    };

    // The question "which texts do you hold?" put to a new owner.
    struct Probe {
        Time time;
        SteadyClock::time_point deadline;
    };

    // A long text the app gives another program in parts.
    struct Outgoing {
        ::Window requestor = None;
        Atom property = None;
        Atom type = None;
        std::shared_ptr<const std::string> text;
        std::size_t offset = 0;
        SteadyClock::time_point deadline;
    };

    const X11Library& x;
    const double readSeconds;
    const std::size_t longestText;
    Display* display = nullptr;
    ::Window window = None;
    // Where a new owner says which texts it holds: a window of its own, since an owner giving the
    // app a long text in parts may take any deletion of a property of the reading window for its
    // cue to give the next part (xclip does).
    ::Window probeWindow = None;
    int wake = -1;
    int fixesEvents = -1; // the XFixes events' first number; -1 without the extension
    // The longest text the app puts in place for a request: kInPlaceBytes, or less where one change
    // of a property carries less. A longer one goes in parts of this size.
    std::size_t inPlace = 0;
    // Bytes put on the display in this turn.
    std::size_t written = 0;
    struct {
        Atom clipboard, targets, timestamp, multiple, atomPair, utf8, text, plainUtf8, incr, manager,
            saveTargets, transfer, probed, stamp, saved;
    } atom{};

    platform::ServiceBridge bridge;

    // Shared with the main thread, under `mutex`: what the app owns the clipboard with (null when it
    // does not), and how many times it asked to own it.
    mutable std::mutex mutex;
    std::shared_ptr<const std::string> owned;
    std::uint64_t claimsAsked = 0;
    // Kept up to date by the clipboard's thread for the main thread.
    std::atomic<bool> ownerHoldsText{false};
    std::atomic<bool> reading{false};
    std::atomic<bool> stop{false};

    // The clipboard thread's own.
    std::uint64_t claimsDone = 0;
    Time ownedSince = CurrentTime; // CurrentTime: the app does not own the clipboard
    std::vector<std::function<void(Time)>> waitingForTime;
    std::optional<Incoming> incoming;
    std::uint64_t reads = 0; // numbers the reads, so that a late step of one given up is known
    // Where the owner puts its answer to a read. A read given up leaves its property to the owner,
    // which may still answer it, late: the next read takes a new one, so that the late answer is
    // never where it looks, and the late answer is deleted when it comes.
    Atom readProperty = None;
    std::vector<Atom> leftToLateAnswers;
    unsigned transfersMade = 0;
    std::optional<Probe> probe;
    std::vector<Outgoing> outgoing;
    std::optional<SteadyClock::time_point> handingOver; // until when the manager is waited for
    ::Window managerWindow = None;                      // the manager's, while it is waited for

    void run();
    void turn();
    void wakeUp() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wake, &one, sizeof one);
    }

    void handle(XEvent& event);
    void askTime(std::function<void(Time)> then);
    void claim(std::uint64_t number, Time time);
    void ownerChanged(Time time);
    void probed(const XSelectionEvent& answer);
    void beginRead(Answer answer);
    void convertNext();
    void readConverted();
    void readPart();
    void finish(bool gaveUp = false);
    void dropLateAnswer(Atom property);
    void serve(const XSelectionRequestEvent& request);
    bool convert(::Window requestor, Atom target, Atom property,
                 const std::shared_ptr<const std::string>& text, std::size_t room);
    void serveMultiple(const XSelectionRequestEvent& request, const std::shared_ptr<const std::string>& text);
    void giveNextPart(const XPropertyEvent& event);
    void handOver();
    static Bool forHandOver(Display*, XEvent* event, XPointer self);
    void expire();
    int waitMs() const;
    bool get(::Window from, Atom name, long units, bool remove, Property& value) const {
        return x.XGetWindowProperty(display, from, name, 0, units, remove ? True : False, AnyPropertyType,
                                    &value.type, &value.format, &value.items, &value.bytesAfter,
                                    &value.data) == Success;
    }
    // Whether a SelectionNotify answers the app's request for `target` into `property` at `time`:
    // the owner gives the request's time back and puts the text in the property named, or refuses
    // (None). An owner that gives no time back (CurrentTime) is known by the property alone.
    bool answers(const XSelectionEvent& answer, Atom target, Atom property, Time time) const {
        if (answer.selection != atom.clipboard || answer.target != target) return false;
        if (answer.property != None && answer.property != property) return false;
        return answer.time == time || (answer.time == CurrentTime && answer.property == property);
    }
    std::shared_ptr<const std::string> ownedText() const {
        std::lock_guard lock(mutex);
        return owned;
    }
    // What a text read from another program is once done: valid UTF-8, for every field it may reach.
    static Text done(std::string text, bool tooLong, bool gaveUp) {
        if (tooLong || gaveUp) return {"", tooLong, gaveUp};
        return {platform::validUtf8(text), false, false};
    }
};

std::unique_ptr<DesktopClipboard> DesktopClipboard::open(const std::string& name, double readSeconds,
                                                         std::size_t longestText) {
    const X11Library* x = x11Library();
    if (!x) return nullptr;
    Display* display = x->XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!display) return nullptr;
    auto state = std::make_shared<State>(*x, readSeconds, longestText);
    state->display = display;
    state->window = x->XCreateSimpleWindow(display, x->XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    x->XSelectInput(display, state->window, PropertyChangeMask);
    state->probeWindow = x->XCreateSimpleWindow(display, x->XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    auto intern = [&](const char* atomName) { return x->XInternAtom(display, atomName, False); };
    state->atom = {intern("CLIPBOARD"),     intern("TARGETS"),
                   intern("TIMESTAMP"),     intern("MULTIPLE"),
                   intern("ATOM_PAIR"),     intern("UTF8_STRING"),
                   intern("TEXT"),          intern("text/plain;charset=utf-8"),
                   intern("INCR"),          intern("CLIPBOARD_MANAGER"),
                   intern("SAVE_TARGETS"),  intern("VUVAR_CLIPBOARD"),
                   intern("VUVAR_TARGETS"), intern("VUVAR_TIMESTAMP"),
                   intern("VUVAR_SAVED")};
    long units = x->XExtendedMaxRequestSize(display);
    if (units == 0) units = x->XMaxRequestSize(display);
    // Room for the request's own fields.
    state->inPlace = std::min(std::size_t(std::max(units * 4 - 1024, 1024L)), kInPlaceBytes);
    state->readProperty = state->atom.transfer;
    // Every new owner of the clipboard is heard of; without the extension, an owner may hold a text.
    int errors = 0;
    if (const XFixesLibrary* fixes = xfixesLibrary();
        fixes && fixes->XFixesQueryExtension(display, &state->fixesEvents, &errors)) {
        fixes->XFixesSelectSelectionInput(display, state->window, state->atom.clipboard,
                                          XFixesSetSelectionOwnerNotifyMask |
                                              XFixesSelectionWindowDestroyNotifyMask |
                                              XFixesSelectionClientCloseNotifyMask);
    } else {
        state->fixesEvents = -1;
        state->ownerHoldsText = true;
    }
    state->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    x->XFlush(display);
    state->bridge.connect();
    return std::unique_ptr<DesktopClipboard>(new DesktopClipboard(std::move(state)));
}

DesktopClipboard::DesktopClipboard(std::shared_ptr<State> state)
    : m_state(std::move(state)), m_thread([state = m_state] { state->run(); }) {
    // Whoever holds the clipboard as the app starts is asked what it holds.
    m_state->bridge.perform([state = m_state.get()] {
        if (state->fixesEvents >= 0) state->askTime([state](Time time) { state->ownerChanged(time); });
    });
}

DesktopClipboard::~DesktopClipboard() {
    m_state->bridge.disconnect();
    m_state->stop = true;
    m_state->wakeUp();
    m_thread.join();
    m_state->x.XCloseDisplay(m_state->display);
    ::close(m_state->wake);
}

void DesktopClipboard::read(Answer answer) {
    platform::assertMainThread("DesktopClipboard::read");
    // Even the app's own copy is answered by the clipboard's thread: whether the app still owns the
    // clipboard is the display's word, and another program may have taken it a moment ago.
    m_state->reading = true;
    m_state->bridge.perform([state = m_state.get(), answer = std::move(answer)]() mutable {
        state->beginRead(std::move(answer));
    });
}

bool DesktopClipboard::hasText() const {
    if (auto text = m_state->ownedText()) return !text->empty();
    return m_state->ownerHoldsText;
}

bool DesktopClipboard::write(std::string text) {
    platform::assertMainThread("DesktopClipboard::write");
    if (text.size() > m_state->longestText) return false;
    std::uint64_t number = 0;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->owned = std::make_shared<const std::string>(std::move(text));
        number = ++m_state->claimsAsked;
    }
    m_state->bridge.perform([state = m_state.get(), number] {
        state->askTime([state, number](Time time) { state->claim(number, time); });
    });
    return true;
}

void DesktopClipboard::State::run() {
    bridge.bindServiceThread();
    while (!stop) {
        bridge.runAsked();
        turn();
    }
    // A read under way ends unanswered: the main loop no longer hears the clipboard.
    incoming.reset();
    probe.reset();
    handOver();
    bridge.unbindServiceThread();
}

// One turn of the thread's loop: what is late is given up, the display's news is handled, what
// that told the main thread goes to it, and the thread sleeps until the display, the main thread or
// the next deadline wakes it.
void DesktopClipboard::State::turn() {
    expire();
    // A few events at a time (also flushes what was asked of the display): an owner that sends
    // parts as fast as they are taken never keeps the thread from its deadlines or its end.
    int handled = 0;
    written = 0;
    for (; handled < kEventsATurn && written < kBytesATurn && x.XPending(display) > 0; ++handled) {
        XEvent event;
        if (!handingOver || !x.XCheckIfEvent(display, &event, forHandOver, reinterpret_cast<XPointer>(this)))
            x.XNextEvent(display, &event);
        handle(event);
    }
    bridge.sendTold();
    // Events left in Xlib's queue are not seen by poll: the next turn takes them at once.
    const bool more = handled == kEventsATurn || written >= kBytesATurn;
    pollfd waits[] = {{x.XConnectionNumber(display), POLLIN, 0}, {wake, POLLIN, 0}};
    ::poll(waits, 2, more || (stop && !handingOver) ? 0 : waitMs());
    if (waits[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] auto taken = ::read(wake, &count, sizeof count);
    }
}

void DesktopClipboard::State::handle(XEvent& event) {
    if (fixesEvents >= 0 && event.type == fixesEvents + XFixesSelectionNotify) {
        const auto& news = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (news.selection == atom.clipboard) ownerChanged(news.timestamp);
        return;
    }
    switch (event.type) {
    case SelectionRequest:
        serve(event.xselectionrequest);
        break;
    case SelectionClear:
        if (event.xselectionclear.selection == atom.clipboard && event.xselectionclear.window == window) {
            ownedSince = CurrentTime;
            std::lock_guard lock(mutex);
            // Another program's text is the clipboard's now, unless the app copied since.
            if (claimsAsked == claimsDone) owned = nullptr;
        }
        break;
    case SelectionNotify: {
        const XSelectionEvent& answer = event.xselection;
        if (answer.requestor == probeWindow) {
            if (probe && answers(answer, atom.targets, atom.probed, probe->time)) probed(answer);
            break;
        }
        if (answer.requestor != window) break;
        if (incoming && incoming->next > 0 &&
            answers(answer, incoming->targets[incoming->next - 1], readProperty, incoming->time)) {
            // The answer to the read under way (not a late one to a read given up).
            if (answer.property == None)
                convertNext();
            else
                readConverted();
        } else if (answer.selection == atom.manager && answer.target == atom.saveTargets) {
            handingOver.reset(); // the manager has taken the text
        } else {
            dropLateAnswer(answer.property);
        }
        break;
    }
    case PropertyNotify: {
        const XPropertyEvent& change = event.xproperty;
        if (change.window == window && change.atom == atom.stamp) {
            for (auto& then : std::exchange(waitingForTime, {}))
                then(change.time);
        } else if (change.window == window && change.atom == readProperty &&
                   change.state == PropertyNewValue && incoming && incoming->incremental) {
            readPart();
        } else if (change.state == PropertyDelete) {
            giveNextPart(change);
        }
        break;
    }
    default:
        break;
    }
}

// The display's time now, as the protocol asks for the app's own requests (never CurrentTime): the
// time of a change to a property of the app's own window.
void DesktopClipboard::State::askTime(std::function<void(Time)> then) {
    waitingForTime.push_back(std::move(then));
    if (waitingForTime.size() > 1) return;
    const unsigned char nothing = 0;
    x.XChangeProperty(display, window, atom.stamp, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
}

void DesktopClipboard::State::claim(std::uint64_t number, Time time) {
    claimsDone = std::max(claimsDone, number);
    x.XSetSelectionOwner(display, atom.clipboard, window, time);
    if (x.XGetSelectionOwner(display, atom.clipboard) == window) {
        ownedSince = time;
        return;
    }
    // Another program took the clipboard at a later time.
    std::lock_guard lock(mutex);
    if (claimsAsked == claimsDone) owned = nullptr;
}

// A new owner (or none): until it says what it holds, it may hold a text. The app itself is known.
void DesktopClipboard::State::ownerChanged(Time time) {
    probe.reset();
    const ::Window owner = x.XGetSelectionOwner(display, atom.clipboard);
    if (owner == None || owner == window) {
        ownerHoldsText = false; // the app's own text answers for itself
        return;
    }
    ownerHoldsText = true;
    x.XDeleteProperty(display, probeWindow, atom.probed);
    x.XConvertSelection(display, atom.clipboard, atom.targets, atom.probed, probeWindow, time);
    probe = Probe{time, deadlineIn(readSeconds)};
}

void DesktopClipboard::State::probed(const XSelectionEvent& answer) {
    probe.reset();
    // An owner that does not say what it holds may hold a text: a paste is offered.
    if (answer.property == None) return;
    Property targets(x);
    if (!get(probeWindow, atom.probed, 4096, true, targets) || targets.format != 32 ||
        targets.type == atom.incr)
        return;
    bool text = false;
    const auto* list = reinterpret_cast<const long*>(targets.data);
    for (unsigned long i = 0; i < targets.items; ++i) {
        const auto target = Atom(list[i]);
        text = text || target == atom.utf8 || target == atom.plainUtf8 || target == atom.text ||
               target == XA_STRING;
    }
    ownerHoldsText = text;
}

void DesktopClipboard::State::beginRead(Answer answer) {
    if (incoming) {
        // The read under way answers this one too.
        incoming->answers.push_back(std::move(answer));
        return;
    }
    incoming = Incoming{.answers = {}, .deadline = deadlineIn(readSeconds)};
    incoming->answers.push_back(std::move(answer));
    const ::Window owner = x.XGetSelectionOwner(display, atom.clipboard);
    std::shared_ptr<const std::string> own;
    {
        // The app's copy while it owns the clipboard, or is about to: a claim waiting for its display
        // time comes after every owner there now.
        std::lock_guard lock(mutex);
        if (owner == window || claimsDone < claimsAsked) own = owned;
    }
    if (own || owner == None) {
        if (own) incoming->text = *own;
        finish();
        return;
    }
    incoming->targets = {atom.utf8, atom.plainUtf8, XA_STRING};
    askTime([this, number = ++reads](Time time) {
        if (!incoming || reads != number) return; // given up meanwhile
        incoming->time = time;
        convertNext();
    });
}

void DesktopClipboard::State::convertNext() {
    if (incoming->next >= incoming->targets.size()) {
        finish();
        return;
    }
    x.XDeleteProperty(display, window, readProperty);
    x.XConvertSelection(display, atom.clipboard, incoming->targets[incoming->next++], readProperty, window,
                        incoming->time);
}

void DesktopClipboard::State::readConverted() {
    Property head(x);
    if (!get(window, readProperty, 0, false, head)) {
        finish();
        return;
    }
    if (head.type == atom.incr) {
        // The text comes in parts, each put in the property once the app has taken the one before
        // (deleted it). The size given is at least the whole text's.
        Property size(x);
        if (get(window, readProperty, 1, false, size) && size.format == 32 && size.items == 1 &&
            std::size_t(*reinterpret_cast<const long*>(size.data)) > longestText)
            incoming->tooLong = true;
        incoming->incremental = true;
        x.XDeleteProperty(display, window, readProperty);
        return;
    }
    if (head.bytesAfter > longestText) {
        incoming->tooLong = true;
        x.XDeleteProperty(display, window, readProperty);
        finish();
        return;
    }
    Property value(x);
    if (get(window, readProperty, long(head.bytesAfter / 4 + 1), true, value) && value.format == 8) {
        if (value.type == XA_STRING)
            appendLatin1(incoming->text, value.data, value.items);
        else
            incoming->text.assign(reinterpret_cast<const char*>(value.data), value.items);
    }
    finish();
}

void DesktopClipboard::State::readPart() {
    Property part(x);
    // A part is at most what one request carries; the longest text allowed is more than that.
    if (!get(window, readProperty, long(kLongestText / 4 + 1), true, part)) {
        finish();
        return;
    }
    if (part.items == 0) {
        finish(); // the last, empty part
        return;
    }
    if (incoming->tooLong || part.format != 8) return;
    if (incoming->text.size() + part.items > longestText) {
        // The parts are taken to the end (within the read's bound), so that the owner is not left
        // waiting, and dropped.
        incoming->tooLong = true;
        std::string().swap(incoming->text);
        return;
    }
    if (part.type == XA_STRING)
        appendLatin1(incoming->text, part.data, part.items);
    else
        incoming->text.append(reinterpret_cast<const char*>(part.data), part.items);
}

void DesktopClipboard::State::finish(bool gaveUp) {
    Incoming read = std::move(*incoming);
    incoming.reset();
    ++reads;
    reading = false;
    if (gaveUp && read.next > 0) {
        leftToLateAnswers.push_back(readProperty);
        if (leftToLateAnswers.size() > kLeftRemembered) leftToLateAnswers.erase(leftToLateAnswers.begin());
        const std::string name = "VUVAR_CLIPBOARD_" + std::to_string(++transfersMade);
        readProperty = x.XInternAtom(display, name.c_str(), False);
    }
    auto text = std::make_shared<Text>(done(std::move(read.text), read.tooLong, gaveUp));
    bridge.tell([answers = std::move(read.answers), text] {
        for (const auto& answer : answers)
            answer(*text);
    });
}

// A former owner's late answer to a read given up is not wanted, nor left on the app's window. One
// that would come in parts is left as it is: deleting it would ask for its first part.
void DesktopClipboard::State::dropLateAnswer(Atom property) {
    if (property == None ||
        std::find(leftToLateAnswers.begin(), leftToLateAnswers.end(), property) == leftToLateAnswers.end())
        return;
    Property head(x);
    if (get(window, property, 0, false, head) && head.type != atom.incr)
        x.XDeleteProperty(display, window, property);
}

void DesktopClipboard::State::serve(const XSelectionRequestEvent& request) {
    XEvent reply;
    std::memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = None; // refused, unless answered below
    reply.xselection.time = request.time;
    const std::shared_ptr<const std::string> text = ownedText();
    // A request made before the app took the clipboard is for an owner that is gone.
    const bool owns = request.selection == atom.clipboard && text && ownedSince != CurrentTime &&
                      (request.time == CurrentTime || notBefore(request.time, ownedSince));
    if (owns && request.target == atom.multiple) {
        // Many targets at once: the pairs of (target, property) are in the property named.
        if (request.property != None) {
            serveMultiple(request, text);
            reply.xselection.property = request.property;
        }
    } else if (owns) {
        // A requestor of the oldest kind names no property: the target's name is used.
        const Atom property = request.property == None ? request.target : request.property;
        if (convert(request.requestor, request.target, property, text, inPlace))
            reply.xselection.property = property;
    }
    x.XSendEvent(display, request.requestor, False, NoEventMask, &reply);
}

// Puts one target of what the app owns in the requestor's property, the text in place when it is
// at most `room` bytes long, else in parts; false when it is not one the app offers, or the app
// gives as many texts in parts as it may.
bool DesktopClipboard::State::convert(::Window requestor, Atom target, Atom property,
                                      const std::shared_ptr<const std::string>& text, std::size_t room) {
    if (target == atom.targets) {
        const long targets[] = {long(atom.targets), long(atom.timestamp), long(atom.multiple),
                                long(atom.utf8),    long(atom.text),      long(atom.plainUtf8)};
        x.XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(targets), int(std::size(targets)));
        return true;
    }
    if (target == atom.timestamp) {
        const long time = long(ownedSince);
        x.XChangeProperty(display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    if (target != atom.utf8 && target != atom.text && target != atom.plainUtf8) return false;
    const Atom type = target == atom.text ? atom.utf8 : target;
    if (text->size() <= room) {
        x.XChangeProperty(display, requestor, property, type, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(text->data()), int(text->size()));
        written += text->size();
        return true;
    }
    if (outgoing.size() >= DesktopClipboard::kMostTransfers) return false;
    // In parts: the requestor deletes the property to take each, which the app hears of.
    x.XSelectInput(display, requestor, PropertyChangeMask);
    const long size = long(text->size());
    x.XChangeProperty(display, requestor, property, atom.incr, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&size), 1);
    outgoing.push_back(
        {requestor, property, type, text, 0, deadlineIn(DesktopClipboard::kGivingPartSeconds)});
    return true;
}

// Each pair is converted as a request of its own; a pair refused has its property replaced by None,
// and the list goes back where it was. What the pairs put in place together is bounded as one
// request's is: past it, the texts go in parts.
void DesktopClipboard::State::serveMultiple(const XSelectionRequestEvent& request,
                                            const std::shared_ptr<const std::string>& text) {
    Property pairs(x);
    if (!get(request.requestor, request.property, 1024, false, pairs) || pairs.format != 32) return;
    std::vector<long> list(reinterpret_cast<const long*>(pairs.data),
                           reinterpret_cast<const long*>(pairs.data) + pairs.items);
    std::size_t room = inPlace;
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        const std::size_t before = written;
        if (Atom(list[i + 1]) == None ||
            !convert(request.requestor, Atom(list[i]), Atom(list[i + 1]), text, room))
            list[i + 1] = long(None);
        room -= std::min(room, written - before);
    }
    x.XChangeProperty(display, request.requestor, request.property, atom.atomPair, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
}

void DesktopClipboard::State::giveNextPart(const XPropertyEvent& event) {
    auto it = std::find_if(outgoing.begin(), outgoing.end(), [&](const Outgoing& transfer) {
        return transfer.requestor == event.window && transfer.property == event.atom;
    });
    if (it == outgoing.end()) return;
    const std::size_t count = std::min(inPlace, it->text->size() - it->offset);
    x.XChangeProperty(display, it->requestor, it->property, it->type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(it->text->data() + it->offset), int(count));
    it->offset += count;
    written += count;
    it->deadline = deadlineIn(DesktopClipboard::kGivingPartSeconds);
    // The last part is an empty one. The requestor's window stays watched (it may be gone already,
    // and an X error would tell so): the changes of its other properties are passed over.
    if (count == 0) outgoing.erase(it);
}

// As the app ends while it owns the clipboard, the desktop's clipboard manager (where one runs) is
// asked to save its texts: it takes them from the app as any program does, and answers once it
// has, so the thread goes on serving until then (kHandOverSeconds at most).
void DesktopClipboard::State::handOver() {
    if (!ownedText() || ownedSince == CurrentTime ||
        x.XGetSelectionOwner(display, atom.clipboard) != window ||
        (managerWindow = x.XGetSelectionOwner(display, atom.manager)) == None)
        return;
    handingOver = deadlineIn(kHandOverSeconds);
    askTime([this](Time time) {
        const long targets[] = {long(atom.utf8), long(atom.plainUtf8)};
        x.XChangeProperty(display, window, atom.saved, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(targets), int(std::size(targets)));
        x.XConvertSelection(display, atom.manager, atom.saveTargets, atom.saved, window, time);
    });
    while (handingOver)
        turn();
}

// What the hand-over waits for goes before the other events in the queue: the display's time for
// its request, the manager's answer, and the manager's own requests and takings of the text (from
// the window that owns the manager's selection). So requests other programs flood the app with
// are served after, and do not use up the manager's time.
Bool DesktopClipboard::State::forHandOver(Display*, XEvent* event, XPointer self) {
    const State& state = *reinterpret_cast<const State*>(self);
    switch (event->type) {
    case PropertyNotify:
        return (event->xproperty.window == state.window && event->xproperty.atom == state.atom.stamp) ||
               event->xproperty.window == state.managerWindow;
    case SelectionNotify:
        return event->xselection.requestor == state.window &&
               event->xselection.selection == state.atom.manager;
    case SelectionRequest:
        return event->xselectionrequest.requestor == state.managerWindow;
    default:
        return False;
    }
}

// Gives up what is late: a read past its bound, a new owner that never said what it holds, a
// transfer whose requestor stopped taking the parts or is gone, the manager at the end.
void DesktopClipboard::State::expire() {
    const auto now = SteadyClock::now();
    if (incoming && now >= incoming->deadline) finish(true);
    if (probe && now >= probe->deadline) probe.reset();
    for (std::size_t i = outgoing.size(); i-- > 0;)
        if (now >= outgoing[i].deadline) outgoing.erase(outgoing.begin() + std::ptrdiff_t(i));
    if (handingOver && now >= *handingOver) handingOver.reset();
}

int DesktopClipboard::State::waitMs() const {
    std::optional<SteadyClock::time_point> next = handingOver;
    auto sooner = [&](SteadyClock::time_point at) { next = next ? std::min(*next, at) : at; };
    if (incoming) sooner(incoming->deadline);
    if (probe) sooner(probe->deadline);
    for (const auto& transfer : outgoing)
        sooner(transfer.deadline);
    if (!next) return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - SteadyClock::now()).count();
    return int(std::clamp<long long>(ms, 0, std::numeric_limits<int>::max()));
}

} // namespace vuvar
