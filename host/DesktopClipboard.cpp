#include "host/DesktopClipboard.h"

#include "host/X11Library.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vuvar {

namespace {

using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point nextStepDeadline(double seconds = DesktopClipboard::kStepSeconds) {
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
    explicit State(const X11Library& library) : x(library) {}

    enum class Ask { nothing, text, hasText };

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

    // What the app asked of the clipboard's owner, and what came of it so far.
    struct Incoming {
        Ask ask = Ask::nothing;
        std::vector<Atom> targets; // tried in turn while the owner refuses them
        std::size_t next = 0;
        bool incremental = false;
        std::string text;
        bool tooLong = false;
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
    Display* display = nullptr;
    ::Window window = None;
    int wake = -1;
    // The longest text that one change of a property carries; a longer one goes in parts.
    std::size_t oneRequest = 0;
    struct {
        Atom clipboard, targets, timestamp, utf8, text, plainUtf8, incr, transfer, stamp;
    } atom{};

    // Shared with the thread that asks, under `mutex`.
    std::mutex mutex;
    std::condition_variable answered;
    // What the app owns the clipboard with; null when it does not.
    std::shared_ptr<const std::string> owned;
    bool claim = false; // a new text to own the clipboard with
    Ask asked = Ask::nothing;
    bool answerReady = false;
    Text answer;
    bool answerHasText = false;
    bool stop = false;

    // The clipboard thread's own.
    Time ownedSince = CurrentTime;
    bool claiming = false; // waits for the display's time to own the clipboard at
    std::optional<Incoming> incoming;
    std::vector<Outgoing> outgoing;

    void run();
    void wakeUp() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wake, &one, sizeof one);
    }
    Text ask(Ask what);

    void handle(XEvent& event);
    void beginClaim();
    void begin(Ask what);
    void convertNext();
    void readConverted();
    void readPart();
    void finish();
    void serve(const XSelectionRequestEvent& request);
    void giveNextPart(const XPropertyEvent& event);
    void endOutgoing(std::size_t index);
    void expire();
    int waitMs() const;
    bool get(::Window from, Atom name, long units, bool remove, Property& value) const {
        return x.XGetWindowProperty(display, from, name, 0, units, remove ? True : False, AnyPropertyType,
                                    &value.type, &value.format, &value.items, &value.bytesAfter,
                                    &value.data) == Success;
    }
};

std::unique_ptr<DesktopClipboard> DesktopClipboard::open(const std::string& name) {
    const X11Library* x = x11Library();
    if (!x) return nullptr;
    Display* display = x->XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!display) return nullptr;
    auto state = std::make_shared<State>(*x);
    state->display = display;
    state->window = x->XCreateSimpleWindow(display, x->XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    x->XSelectInput(display, state->window, PropertyChangeMask);
    auto intern = [&](const char* atomName) { return x->XInternAtom(display, atomName, False); };
    state->atom = {intern("CLIPBOARD"),      intern("TARGETS"),
                   intern("TIMESTAMP"),      intern("UTF8_STRING"),
                   intern("TEXT"),           intern("text/plain;charset=utf-8"),
                   intern("INCR"),           intern("VUVAR_CLIPBOARD"),
                   intern("VUVAR_TIMESTAMP")};
    long units = x->XExtendedMaxRequestSize(display);
    if (units == 0) units = x->XMaxRequestSize(display);
    // Room for the request's own fields.
    state->oneRequest = std::size_t(std::max(units * 4 - 1024, 1024L));
    state->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    x->XFlush(display);
    return std::unique_ptr<DesktopClipboard>(new DesktopClipboard(std::move(state)));
}

DesktopClipboard::DesktopClipboard(std::shared_ptr<State> state)
    : m_state(std::move(state)), m_thread([state = m_state] { state->run(); }) {}

DesktopClipboard::~DesktopClipboard() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->answered.notify_all();
    m_state->wakeUp();
    m_thread.join();
    m_state->x.XCloseDisplay(m_state->display);
    ::close(m_state->wake);
}

DesktopClipboard::Text DesktopClipboard::read() {
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->owned) return {*m_state->owned};
    }
    return m_state->ask(State::Ask::text);
}

bool DesktopClipboard::hasText() {
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->owned) return !m_state->owned->empty();
    }
    m_state->ask(State::Ask::hasText);
    std::lock_guard lock(m_state->mutex);
    return m_state->answerHasText;
}

bool DesktopClipboard::write(std::string text) {
    if (text.size() > kLongestText) return false;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->owned = std::make_shared<const std::string>(std::move(text));
        m_state->claim = true;
    }
    m_state->wakeUp();
    return true;
}

DesktopClipboard::Text DesktopClipboard::State::ask(Ask what) {
    std::unique_lock lock(mutex);
    asked = what;
    answerReady = false;
    wakeUp();
    // The thread answers within its bounds for each step.
    answered.wait(lock, [&] { return answerReady || stop; });
    return std::move(answer);
}

void DesktopClipboard::State::run() {
    const int connection = x.XConnectionNumber(display);
    for (;;) {
        bool claimNow = false;
        Ask what = Ask::nothing;
        {
            std::lock_guard lock(mutex);
            if (stop) return;
            claimNow = std::exchange(claim, false);
            what = std::exchange(asked, Ask::nothing);
        }
        if (claimNow) beginClaim();
        if (what != Ask::nothing) begin(what);
        expire();
        // Also flushes what was asked of the display.
        while (x.XPending(display) > 0) {
            XEvent event;
            x.XNextEvent(display, &event);
            handle(event);
        }
        pollfd waits[] = {{connection, POLLIN, 0}, {wake, POLLIN, 0}};
        ::poll(waits, 2, waitMs());
        if (waits[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] auto taken = ::read(wake, &count, sizeof count);
        }
    }
}

void DesktopClipboard::State::handle(XEvent& event) {
    switch (event.type) {
    case SelectionRequest:
        serve(event.xselectionrequest);
        break;
    case SelectionClear:
        if (event.xselectionclear.selection == atom.clipboard && !claiming) {
            std::lock_guard lock(mutex);
            if (!claim) owned = nullptr; // another program's text is the clipboard's now
        }
        break;
    case SelectionNotify:
        // The answer to the conversion under way (not a late one to a conversion given up).
        if (incoming && incoming->next > 0 && event.xselection.requestor == window &&
            event.xselection.selection == atom.clipboard &&
            event.xselection.target == incoming->targets[incoming->next - 1]) {
            if (event.xselection.property == None)
                convertNext();
            else
                readConverted();
        }
        break;
    case PropertyNotify: {
        const XPropertyEvent& change = event.xproperty;
        if (change.window == window && change.atom == atom.stamp && claiming) {
            // The display's time now: the clipboard is owned from then on.
            claiming = false;
            x.XSetSelectionOwner(display, atom.clipboard, window, change.time);
            ownedSince = change.time;
            if (x.XGetSelectionOwner(display, atom.clipboard) != window) {
                std::lock_guard lock(mutex);
                if (!claim) owned = nullptr;
            }
        } else if (change.window == window && change.atom == atom.transfer &&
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

// The clipboard is owned at a time the display gives (ICCCM asks for a real one): the time of a
// change to a property of the app's own window.
void DesktopClipboard::State::beginClaim() {
    claiming = true;
    const unsigned char nothing = 0;
    x.XChangeProperty(display, window, atom.stamp, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
}

void DesktopClipboard::State::begin(Ask what) {
    incoming.reset();
    const ::Window owner = x.XGetSelectionOwner(display, atom.clipboard);
    incoming = Incoming{.ask = what};
    if (owner == None) {
        finish();
        return;
    }
    if (owner == window) {
        // Owned by the app since the question was asked.
        std::shared_ptr<const std::string> text;
        {
            std::lock_guard lock(mutex);
            text = owned;
        }
        if (text) incoming->text = *text;
        finish();
        return;
    }
    if (what == Ask::text)
        incoming->targets = {atom.utf8, atom.plainUtf8, XA_STRING};
    else
        incoming->targets = {atom.targets};
    convertNext();
}

void DesktopClipboard::State::convertNext() {
    if (incoming->next >= incoming->targets.size()) {
        // An owner that does not say what it holds may hold a text: a paste is offered.
        if (incoming->ask == Ask::hasText) incoming->text = "?";
        finish();
        return;
    }
    x.XDeleteProperty(display, window, atom.transfer);
    x.XConvertSelection(display, atom.clipboard, incoming->targets[incoming->next++], atom.transfer, window,
                        CurrentTime);
    incoming->deadline = nextStepDeadline();
}

void DesktopClipboard::State::readConverted() {
    Property head(x);
    if (!get(window, atom.transfer, 0, false, head)) {
        finish();
        return;
    }
    if (head.type == atom.incr) {
        // The text comes in parts, each put in the property once the app has taken the one before
        // (deleted it). The size given is at least the whole text's.
        Property size(x);
        if (get(window, atom.transfer, 1, false, size) && size.format == 32 && size.items == 1 &&
            std::size_t(*reinterpret_cast<const long*>(size.data)) > kLongestText)
            incoming->tooLong = true;
        incoming->incremental = true;
        incoming->deadline = nextStepDeadline();
        x.XDeleteProperty(display, window, atom.transfer);
        return;
    }
    if (incoming->ask == Ask::hasText) {
        Property targets(x);
        if (get(window, atom.transfer, long(head.bytesAfter / 4 + 1), true, targets) &&
            targets.format == 32) {
            const auto* list = reinterpret_cast<const long*>(targets.data);
            for (unsigned long i = 0; i < targets.items; ++i) {
                const auto target = Atom(list[i]);
                if (target == atom.utf8 || target == atom.plainUtf8 || target == atom.text ||
                    target == XA_STRING)
                    incoming->text = "?";
            }
        }
        finish();
        return;
    }
    if (head.bytesAfter > kLongestText) {
        incoming->tooLong = true;
        x.XDeleteProperty(display, window, atom.transfer);
        finish();
        return;
    }
    Property value(x);
    if (get(window, atom.transfer, long(head.bytesAfter / 4 + 1), true, value) && value.format == 8) {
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
    if (!get(window, atom.transfer, long(kLongestText / 4 + 1), true, part)) {
        finish();
        return;
    }
    incoming->deadline = nextStepDeadline();
    if (part.items == 0) {
        finish(); // the last, empty part
        return;
    }
    if (incoming->tooLong || part.format != 8) return;
    if (incoming->text.size() + part.items > kLongestText) {
        // The parts are taken to the end, so that the owner is not left waiting, and dropped.
        incoming->tooLong = true;
        std::string().swap(incoming->text);
        return;
    }
    if (part.type == XA_STRING)
        appendLatin1(incoming->text, part.data, part.items);
    else
        incoming->text.append(reinterpret_cast<const char*>(part.data), part.items);
}

void DesktopClipboard::State::finish() {
    Incoming done = std::move(*incoming);
    incoming.reset();
    {
        std::lock_guard lock(mutex);
        answerHasText = !done.text.empty();
        answer = done.tooLong ? Text{"", true} : Text{std::move(done.text), false};
        answerReady = true;
    }
    answered.notify_all();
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
    std::shared_ptr<const std::string> text;
    {
        std::lock_guard lock(mutex);
        text = owned;
    }
    // A requestor of the oldest kind names no property: the target's name is used.
    const Atom property = request.property == None ? request.target : request.property;
    const bool textTarget =
        request.target == atom.utf8 || request.target == atom.text || request.target == atom.plainUtf8;
    if (request.selection != atom.clipboard || !text) {
    } else if (request.target == atom.targets) {
        const long targets[] = {long(atom.targets), long(atom.timestamp), long(atom.utf8), long(atom.text),
                                long(atom.plainUtf8)};
        x.XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(targets), int(std::size(targets)));
        reply.xselection.property = property;
    } else if (request.target == atom.timestamp) {
        const long time = long(ownedSince);
        x.XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&time), 1);
        reply.xselection.property = property;
    } else if (textTarget) {
        const Atom type = request.target == atom.text ? atom.utf8 : request.target;
        if (text->size() <= oneRequest) {
            x.XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                              reinterpret_cast<const unsigned char*>(text->data()), int(text->size()));
        } else {
            // In parts: the requestor deletes the property to take each, which the app hears of.
            x.XSelectInput(display, request.requestor, PropertyChangeMask);
            const long size = long(text->size());
            x.XChangeProperty(display, request.requestor, property, atom.incr, 32, PropModeReplace,
                              reinterpret_cast<const unsigned char*>(&size), 1);
            outgoing.push_back({request.requestor, property, type, text, 0,
                                nextStepDeadline(DesktopClipboard::kGivingStepSeconds)});
        }
        reply.xselection.property = property;
    }
    x.XSendEvent(display, request.requestor, False, NoEventMask, &reply);
}

void DesktopClipboard::State::giveNextPart(const XPropertyEvent& event) {
    auto it = std::find_if(outgoing.begin(), outgoing.end(), [&](const Outgoing& transfer) {
        return transfer.requestor == event.window && transfer.property == event.atom;
    });
    if (it == outgoing.end()) return;
    const std::size_t count = std::min(oneRequest, it->text->size() - it->offset);
    x.XChangeProperty(display, it->requestor, it->property, it->type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(it->text->data() + it->offset), int(count));
    it->offset += count;
    it->deadline = nextStepDeadline(DesktopClipboard::kGivingStepSeconds);
    // The last part is an empty one.
    if (count == 0) endOutgoing(std::size_t(it - outgoing.begin()));
}

// The requestor's window stays watched (it may be gone already, and an X error would tell so):
// the changes of its other properties are passed over.
void DesktopClipboard::State::endOutgoing(std::size_t index) {
    outgoing.erase(outgoing.begin() + std::ptrdiff_t(index));
}

// Gives up the transfers whose next step is late: the other program stopped answering or is gone.
void DesktopClipboard::State::expire() {
    const auto now = SteadyClock::now();
    if (incoming && now >= incoming->deadline) {
        incoming->text.clear();
        incoming->tooLong = false;
        finish();
    }
    for (std::size_t i = outgoing.size(); i-- > 0;)
        if (now >= outgoing[i].deadline) endOutgoing(i);
}

int DesktopClipboard::State::waitMs() const {
    std::optional<SteadyClock::time_point> next;
    if (incoming) next = incoming->deadline;
    for (const auto& transfer : outgoing)
        next = next ? std::min(*next, transfer.deadline) : transfer.deadline;
    if (!next) return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - SteadyClock::now()).count();
    return int(std::clamp<long long>(ms, 0, std::numeric_limits<int>::max()));
}

} // namespace vuvar
