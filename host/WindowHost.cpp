#include "host/WindowHost.h"

#include "host/AppLifecycle.h"
#include "host/BrowserLaunch.h"
#include "host/DesktopPasteboard.h"
#include "host/DisplayErrors.h"
#include "host/InputRouter.h"
#include "host/WindowEventFlood.h"
#include "platform/foundation/LateLibrary.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/ui/Device.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/RedrawScheduler.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/web/WebEngine.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vuvar {

using platform::ApplicationState;
using platform::Point;
using platform::RunLoop;

namespace {

// Long enough for the launch's first change of screen (the splash waits 1 s), with room to spare.
constexpr double kSmokeSeconds = 3;

// The drivers that show a window on a desktop, in the order tried. Any other (SDL's offscreen or
// dummy driver) runs only when SDL_VIDEODRIVER asks for it.
constexpr const char* kDesktopDrivers = "x11,wayland";

// SDL, with the sound, X and Wayland libraries it pulls in, is loaded only when a window is opened:
// a headless run never needs it.
#define VUVAR_SDL_FUNCTIONS(X)                                                                               \
    X(SDL_ConvertSurfaceFormat)                                                                              \
    X(SDL_CreateRGBSurfaceWithFormatFrom)                                                                    \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_EventState)                                                                                        \
    X(SDL_FillRect)                                                                                          \
    X(SDL_FreeSurface)                                                                                       \
    X(SDL_GetClipboardText)                                                                                  \
    X(SDL_GetCurrentVideoDriver)                                                                             \
    X(SDL_GetDisplayUsableBounds)                                                                            \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetWindowSurface)                                                                                  \
    X(SDL_GetWindowWMInfo)                                                                                   \
    X(SDL_HasClipboardText)                                                                                  \
    X(SDL_Init)                                                                                              \
    X(SDL_PollEvent)                                                                                         \
    X(SDL_PushEvent)                                                                                         \
    X(SDL_RegisterEvents)                                                                                    \
    X(SDL_SetClipboardText)                                                                                  \
    X(SDL_SetEventFilter)                                                                                    \
    X(SDL_SetHint)                                                                                           \
    X(SDL_SetTextInputRect)                                                                                  \
    X(SDL_ShowWindow)                                                                                        \
    X(SDL_SoftStretchLinear)                                                                                 \
    X(SDL_StartTextInput)                                                                                    \
    X(SDL_UpdateWindowSurfaceRects)                                                                          \
    X(SDL_UpperBlit)                                                                                         \
    X(SDL_UpperBlitScaled)                                                                                   \
    X(SDL_WaitEventTimeout)                                                                                  \
    X(SDL_free)

// The loaded library; nullptr when it cannot be loaded (the reason went to the debug log).
VUVAR_LATE_LIBRARY(Sdl, loadSdl, VUVAR_SDL_LIBRARY, VUVAR_SDL_FUNCTIONS, VUVAR_LATE_MEMBER)

// Only once a window was opened, which loaded the library.
const Sdl& sdl() {
    return *loadSdl();
}

struct SdlDelete {
    void operator()(SDL_Window* w) const { sdl().SDL_DestroyWindow(w); }
    void operator()(SDL_Surface* s) const { sdl().SDL_FreeSurface(s); }
    void operator()(char* text) const { sdl().SDL_free(text); }
};
template <class T> using SdlPtr = std::unique_ptr<T, SdlDelete>;

// The process ends right after the window closes, and the system takes the window down with it.
// No SDL_Quit either. Kept here, reachable, to the end.
void leaveToProcessEnd(SdlPtr<SDL_Window> window) {
    static auto* left = new std::vector<SdlPtr<SDL_Window>>();
    left->push_back(std::move(window));
}

// SIGINT and SIGTERM, which SDL hears as the window's close.
sigset_t quitSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// SDL's own handlers of the quit signals, which post the window's close once SDL has read every
// event waiting on the display's connection: another program can keep that connection full.
std::array<struct sigaction, 2> sdlQuitHandlers{};

// A quit signal first has every event read off the display's connection from then on left out, so
// that SDL's reading ends at once and the close it posts is taken; then SDL's handler posts it.
void onQuitSignal(int signal, siginfo_t* info, void* context) {
    WindowEventFlood::leaveAllOut();
    const struct sigaction& sdlHandler = sdlQuitHandlers[signal == SIGINT ? 0 : 1];
    if (sdlHandler.sa_flags & SA_SIGINFO) {
        if (sdlHandler.sa_sigaction) sdlHandler.sa_sigaction(signal, info, context);
    } else if (sdlHandler.sa_handler == SIG_DFL) {
        // Without SDL's handler, the signal ends the process as it would have.
        ::signal(signal, SIG_DFL);
        raise(signal);
    } else if (sdlHandler.sa_handler != SIG_IGN) {
        sdlHandler.sa_handler(signal);
    }
}

// After SDL has put its handlers of the quit signals in place, ahead of them.
void leaveEventsOutOnQuitSignals() {
    struct sigaction ours {};
    ours.sa_sigaction = onQuitSignal;
    ours.sa_flags = SA_SIGINFO;
    sigemptyset(&ours.sa_mask);
    sigaction(SIGINT, &ours, &sdlQuitHandlers[0]);
    sigaction(SIGTERM, &ours, &sdlQuitHandlers[1]);
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// While the window is open, the app's pasteboard is the desktop's: its clipboard on X
// (DesktopPasteboard), SDL's on another kind of desktop (Wayland).
class PasteboardOnDesktop {
  public:
    explicit PasteboardOnDesktop(bool onX11) : m_x11(onX11 ? DesktopPasteboard::open() : nullptr) {
        if (m_x11) return;
        platform::Pasteboard::general().setStore(
            {[](const platform::Pasteboard::Answer& answer) {
                 SdlPtr<char> text(sdl().SDL_GetClipboardText());
                 answer(text ? std::string(text.get()) : std::string());
             },
             [](const std::string& text) { sdl().SDL_SetClipboardText(text.c_str()); },
             [] { return sdl().SDL_HasClipboardText() == SDL_TRUE; }, DesktopPasteboard::tellPasteCut});
    }
    ~PasteboardOnDesktop() {
        if (!m_x11) platform::Pasteboard::general().setStore({});
    }
    PasteboardOnDesktop(const PasteboardOnDesktop&) = delete;
    PasteboardOnDesktop& operator=(const PasteboardOnDesktop&) = delete;

  private:
    std::unique_ptr<DesktopPasteboard> m_x11;
};

// While the window is open, whatever brings the run loop work (a task or a timer posted on another
// thread, the engine's messages) ends the window's wait for input: it puts an event of the host's
// own in SDL's queue, which ends SDL's wait from any thread. The event itself does nothing.
class WakeThroughSdl {
  public:
    WakeThroughSdl() {
        Uint32 type = sdl().SDL_RegisterEvents(1);
        if (type == Uint32(-1)) type = SDL_USEREVENT;
        RunLoop::main().setOutsideWaker([type] {
            SDL_Event event{};
            event.type = type;
            sdl().SDL_PushEvent(&event);
        });
    }
    ~WakeThroughSdl() { RunLoop::main().setOutsideWaker(nullptr); }
    WakeThroughSdl(const WakeThroughSdl&) = delete;
    WakeThroughSdl& operator=(const WakeThroughSdl&) = delete;
};

// Waits for the window's next event, for `wait` at most (none: until one comes). SDL counts its
// waits in whole milliseconds: a wait for a display frame has SDL wait the whole ones and sleeps the
// rest itself, so that the pictures keep the display's cadence; any other wait is rounded up.
bool waitForEvent(SDL_Event& event, std::optional<platform::Duration> wait, bool forAFrame) {
    if (!wait) return sdl().SDL_WaitEventTimeout(&event, -1);
    const double ms = std::clamp(wait->count() * 1000, 0.0, 1e9);
    if (!forAFrame) return sdl().SDL_WaitEventTimeout(&event, int(std::ceil(ms)));
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(*wait);
    if (ms >= 1 && sdl().SDL_WaitEventTimeout(&event, int(ms))) return true;
    std::this_thread::sleep_until(until);
    return sdl().SDL_PollEvent(&event);
}

class Host {
  public:
    Host(const AppHooks& hooks, const WindowHostOptions& options) : m_hooks(hooks), m_options(options) {}

    int run() {
        if (!open()) return WindowHost::kCannotOpenWindow;
        sdl().SDL_StartTextInput();
        const PasteboardOnDesktop clipboard(m_driver == "x11");
        platform::Application::shared().setWebLinkOpener(openInDesktopBrowser);
        auto& loop = RunLoop::main();
        const WakeThroughSdl wakeThroughSdl;
        const double started = loop.clock().uptime();
        int frames = 0;
        while (m_running) {
            // The host sleeps until input, the run loop's next task (a timer, another thread's post,
            // the engine) or the window's next look, whichever comes first: the display's next
            // frame while something moves or waits to be drawn, the status bar clock's next minute
            // while the window stands still. A frame clock's ticks fall on the frames too.
            // A smoke test wakes when its time is up (a still window would sleep to its clock's next
            // minute), and from then on draws at each frame until it has drawn enough of them.
            const double smokeLeft = started + kSmokeSeconds - loop.clock().uptime();
            if (m_options.smokeTest && smokeLeft <= 0) m_redraw.setNeedsDisplay();
            auto window = appWindow();
            std::optional<platform::Duration> wait = loop.beginOutsideWait();
            if (const auto look = window && !m_destroyed ? m_redraw.nextLook(*window) : std::nullopt) {
                const platform::Duration untilLook(std::max(0.0, *look - loop.clock().uptime()));
                if (!wait || untilLook < *wait) wait = untilLook;
            }
            if (m_held) {
                const platform::Duration untilShown(std::max(0.0, m_showAt - loop.clock().uptime()));
                if (!wait || untilShown < *wait) wait = untilShown;
            }
            if (m_options.smokeTest && smokeLeft > 0 && (!wait || platform::Duration(smokeLeft) < *wait))
                wait = platform::Duration(smokeLeft);
            const bool forAFrame = m_held || m_redraw.wantsFrames() || platform::FrameClock::anyRunning();
            bool changed = false;
            SDL_Event event;
            const bool input = waitForEvent(event, wait, forAFrame);
            loop.endOutsideWait();
            // Input (or another thread's post) that comes while a picture waits for its frame waits
            // with it, as a phone takes touches at the start of a display frame: the work it sets
            // going (a screen made, laid out and pushed) then takes its time after that picture is
            // shown, instead of holding the picture past its frame.
            if (input && m_held) waitForHeldPicture();
            // As a display does, the picture drawn for a frame is shown at the next one, before
            // the input and the tasks that came meanwhile: pictures then follow each other at the
            // display's cadence, however long each took to draw.
            showWhenDue();
            if (input) {
                changed |= handle(event);
                while (m_running && sdl().SDL_PollEvent(&event))
                    changed |= handle(event);
            }
            if (loop.runUntilIdle() > 0) changed = true;
            // A smoke test draws on until its time is up.
            if (m_options.smokeTest) changed = true;
            if (changed) m_redraw.setNeedsDisplay();

            showWhenDue();
            window = appWindow();
            if (!window || m_destroyed) continue;
            if (m_redraw.isFrameDue()) {
                if (auto area = m_redraw.takeArea(*window)) {
                    // The first picture has no cadence to keep; one drawn too late for its frame
                    // is shown at once.
                    draw(*window, *area, frames > 0);
                    m_showAt = m_redraw.nextFrameAt();
                    showWhenDue();
                    ++frames;
                    if (frames == 1 && m_hooks.firstFrameShown) m_hooks.firstFrameShown();
                    followFirstResponder(*window);
                }
            }
            if (m_options.smokeTest && frames >= 3 && loop.clock().uptime() - started >= kSmokeSeconds)
                return checkSmoke(*window);
        }
        quit();
        return 0;
    }

    // After run(): the window stays until the process ends.
    void leaveWindow() { leaveToProcessEnd(std::move(m_window)); }

  private:
    // A display server busy with other clients' connections (a desktop's session starting, a
    // script asking it about windows many times a second) now and then turns one away: the launch
    // asks again a few times within half a second before it gives up. Without a display named there
    // is nothing to wait for.
    bool initVideo(bool displayNamed) {
        constexpr int kAttempts = 5;
        constexpr auto kPause = std::chrono::milliseconds(100);
        for (int attempt = 1;; ++attempt) {
            if (sdl().SDL_Init(SDL_INIT_VIDEO) == 0) return true;
            if (!displayNamed || attempt == kAttempts) return false;
            std::this_thread::sleep_for(kPause);
        }
    }

    bool open() {
        if (!loadSdl()) {
            std::fprintf(stderr, "vuvar: cannot open a window: %s cannot be loaded\n", VUVAR_SDL_LIBRARY);
            return false;
        }
        sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // The window's pixels are the display's own shared memory (X11's MIT-SHM) rather than a GL
        // renderer's buffers: those are the process's private memory, which every helper process
        // the web engine starts leaves copy-on-write, so that the next frames fault on each page
        // of them; and their teardown would hold the quit up.
        sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl().SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
        // SDL would fall back to drawing nowhere when no display can be opened; only the desktop's
        // drivers are tried, unless SDL_VIDEODRIVER (which SDL reads before this hint) names one.
        sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, kDesktopDrivers);
        // Before the display is opened: from then on, an X error ends the app only as its close
        // button does, and only when its window is gone or its display dropped it. The web engine
        // puts these handlers back once GTK has put its own in their place.
        if (DisplayErrors::install()) {
            DisplayErrors::setLastSteps([this] { quit(); });
            platform::WebEngine::shared().setDisplayOpened(DisplayErrors::takeBack);
        }
        // Before SDL starts: setting it later would drop what SDL has queued already (a quit).
        sdl().SDL_SetEventFilter(keepForTheHost, this);
        std::string display = environment("DISPLAY"), wayland = environment("WAYLAND_DISPLAY");
        if (!initVideo(!display.empty() || !wayland.empty())) {
            std::fprintf(stderr,
                         "vuvar: cannot open a window: no display could be opened (DISPLAY=%s, "
                         "WAYLAND_DISPLAY=%s): %s\n"
                         "vuvar: without a display, run a tour headless (--headless --script FILE)\n",
                         display.empty() ? "(unset)" : display.c_str(),
                         wayland.empty() ? "(unset)" : wayland.c_str(), sdl().SDL_GetError());
            return false;
        }
        // SDL has put its handlers of the quit signals in place: one held back since the launch
        // arrives now, as the window's close.
        leaveEventsOutOnQuitSignals();
        WindowHost::releaseQuitSignals();
        m_driver = sdl().SDL_GetCurrentVideoDriver() ? sdl().SDL_GetCurrentVideoDriver() : "";
        const auto& screen = platform::Screen::main();
        m_pixelWidth = int(std::lround(screen.bounds().width * screen.scale()));
        m_pixelHeight = int(std::lround(screen.bounds().height * screen.scale()));

        // A phone is taller than most displays are at scale 2: shrink to fit, keeping the shape.
        double fit = 1;
        SDL_Rect usable;
        if (sdl().SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
            fit = std::min({1.0, (usable.h - 48.0) / m_pixelHeight, (usable.w - 16.0) / m_pixelWidth});
        fit = std::max(fit, 0.25);
        m_window.reset(sdl().SDL_CreateWindow(
            m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(m_pixelWidth * fit),
            int(m_pixelHeight * fit), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
        if (!m_window) {
            std::fprintf(stderr, "vuvar: cannot open a window: %s\n", sdl().SDL_GetError());
            return false;
        }
        // Made hidden, so that the window is watched from before it is shown: another client may
        // destroy it as soon as it can see it.
        watchForTheWindowsDestruction();
        sdl().SDL_ShowWindow(m_window.get());
        m_frame = platform::Image::create(m_pixelWidth, m_pixelHeight, screen.scale());
        if (!m_frame || !windowSurface()) {
            std::fprintf(stderr, "vuvar: cannot draw in the window: %s\n", sdl().SDL_GetError());
            return false;
        }
        return true;
    }

    // Another X client may destroy the window (a desktop's "force close", `xdotool windowclose`),
    // and SDL says nothing of it: the app would run on with no window, and its next picture would
    // fail on the window that is gone. The display's own events are read for it; the app then
    // ends as at the close button. SDL hands each of them over as it reads it, before its own
    // work on it; only the window's destruction is queued for the host (any client can send the
    // window's connection events by the hundred thousand), and the X library keeps such a flood
    // from the queue as it reads it (WindowEventFlood).
    void watchForTheWindowsDestruction() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!sdl().SDL_GetWindowWMInfo(m_window.get(), &info) || info.subsystem != SDL_SYSWM_X11) return;
        m_xWindow = info.info.x11.window;
        DisplayErrors::watchWindow(info.info.x11.display, m_xWindow);
        WindowEventFlood::withstand(info.info.x11.display, m_xWindow);
        sdl().SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }

    // SDL's filter of what goes in its queue, on whichever thread puts an event there: the host's
    // own wakes come from other threads, the display's events (once the window is watched) from
    // this one.
    static int keepForTheHost(void* self, SDL_Event* event) {
        if (event->type != SDL_SYSWMEVENT) return 1;
        const SDL_SysWMmsg* message = event->syswm.msg;
        return static_cast<const Host*>(self)->destroysTheWindow(message);
    }

    // Only the display itself tells of a destruction: a DestroyNotify another client sent is made
    // up (the window is still there), also one the X library read before the flood's hook was in.
    bool destroysTheWindow(const SDL_SysWMmsg* message) const {
        return message && message->subsystem == SDL_SYSWM_X11 && m_xWindow &&
               message->msg.x11.event.type == DestroyNotify && !message->msg.x11.event.xany.send_event &&
               message->msg.x11.event.xdestroywindow.window == m_xWindow;
    }

    // The window's pixels, with the place of the phone's picture in them (letterboxed, the shape
    // kept, whatever size the window has); made again after the window's size changed. Null when
    // SDL cannot give them.
    SDL_Surface* windowSurface() {
        if (m_surface) return m_surface;
        SDL_Surface* surface = sdl().SDL_GetWindowSurface(m_window.get());
        if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
        const double k = std::min(double(surface->w) / m_pixelWidth, double(surface->h) / m_pixelHeight);
        const int width = std::max(1, int(std::lround(m_pixelWidth * k)));
        const int height = std::max(1, int(std::lround(m_pixelHeight * k)));
        m_picture = {(surface->w - width) / 2, (surface->h - height) / 2, width, height};
        // Cairo's pixels are 32-bit words 0xAARRGGBB in native order, opaque on screen: the
        // window's own 32-bit format reads them as they are, and they are stretched without a
        // conversion. Any other format goes through SDL's converting blit.
        const bool sameWords =
            surface->format->BytesPerPixel == 4 && (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                                                    surface->format->format == SDL_PIXELFORMAT_ARGB8888);
        m_frameSurface.reset(sdl().SDL_CreateRGBSurfaceWithFormatFrom(
            m_frame->mutableData(), m_pixelWidth, m_pixelHeight, 32, m_frame->stride(),
            sameWords ? surface->format->format : Uint32(SDL_PIXELFORMAT_ARGB8888)));
        if (!m_frameSurface) return nullptr;
        m_sameWords = sameWords;
        sdl().SDL_FillRect(surface, nullptr, 0);
        m_surface = surface;
        m_wholeWindow = true;
        return m_surface;
    }

    // Draws the part of the screen (points) into the frame and puts it in the window's pixels; what
    // changed is shown now, or held for `show()` when `hold`. False when the window has no pixels
    // to draw in.
    bool draw(platform::Window& window, const std::optional<platform::Rect>& area = std::nullopt,
              bool hold = false) {
        platform::RenderOptions options;
        options.area = area;
        platform::Renderer::renderInto(window, m_frame, options);
        SDL_Surface* surface = windowSurface();
        if (!surface) return false;
        // The frame's pixels that changed.
        const double k = m_frame->scale();
        SDL_Rect pixels{0, 0, m_pixelWidth, m_pixelHeight};
        if (area && !m_wholeWindow) {
            const int left = std::clamp(int(std::floor(area->x * k)), 0, m_pixelWidth);
            const int top = std::clamp(int(std::floor(area->y * k)), 0, m_pixelHeight);
            const int right = std::clamp(int(std::ceil(area->maxX() * k)), left, m_pixelWidth);
            const int bottom = std::clamp(int(std::ceil(area->maxY() * k)), top, m_pixelHeight);
            pixels = {left, top, right - left, bottom - top};
        }
        if (pixels.w <= 0 || pixels.h <= 0) return true;
        SDL_Rect shown; // where they are in the window
        if (m_picture.w == m_pixelWidth && m_picture.h == m_pixelHeight) {
            shown = {m_picture.x + pixels.x, m_picture.y + pixels.y, pixels.w, pixels.h};
            SDL_Rect target = shown;
            sdl().SDL_UpperBlit(m_frameSurface.get(), &pixels, surface, &target);
        } else {
            // A shrunk picture is stretched whole: a part stretched alone would not meet its
            // neighbours exactly. Only the part that changed is shown anew.
            SDL_Rect target = m_picture;
            if (m_sameWords)
                sdl().SDL_SoftStretchLinear(m_frameSurface.get(), nullptr, surface, &target);
            else
                sdl().SDL_UpperBlitScaled(m_frameSurface.get(), nullptr, surface, &target);
            const double s = double(m_picture.w) / m_pixelWidth;
            const int left = m_picture.x + std::max(0, int(std::floor(pixels.x * s)) - 1);
            const int top = m_picture.y + std::max(0, int(std::floor(pixels.y * s)) - 1);
            const int right = std::min(m_picture.x + m_picture.w,
                                       m_picture.x + int(std::ceil((pixels.x + pixels.w) * s)) + 1);
            const int bottom = std::min(m_picture.y + m_picture.h,
                                        m_picture.y + int(std::ceil((pixels.y + pixels.h) * s)) + 1);
            shown = {left, top, right - left, bottom - top};
        }
        if (std::exchange(m_wholeWindow, false)) shown = {0, 0, surface->w, surface->h};
        if (m_held) {
            const int right = std::max(m_held->x + m_held->w, shown.x + shown.w);
            const int bottom = std::max(m_held->y + m_held->h, shown.y + shown.h);
            shown.x = std::min(m_held->x, shown.x);
            shown.y = std::min(m_held->y, shown.y);
            shown.w = right - shown.x;
            shown.h = bottom - shown.y;
        }
        m_held = shown;
        if (!hold) show();
        return true;
    }

    // Waits, without taking anything in, until the picture held is due.
    void waitForHeldPicture() const {
        const double left = m_showAt - RunLoop::main().clock().uptime();
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }

    // Shows the picture held once its frame has come.
    void showWhenDue() {
        if (m_held && RunLoop::main().clock().uptime() >= m_showAt) show();
    }

    // Shows the picture drawn and held: the X server reads the window's pixels only now.
    void show() {
        if (!m_held) return;
        if (m_surface && !m_destroyed) sdl().SDL_UpdateWindowSurfaceRects(m_window.get(), &*m_held, 1);
        m_held.reset();
    }

    // Draws once more and reads the window's pixels back: a blank window has a single colour.
    int checkSmoke(platform::Window& window) {
        // The phone's picture in the window, read in one known format.
        SdlPtr<SDL_Surface> shown;
        if (draw(window)) shown.reset(sdl().SDL_ConvertSurfaceFormat(m_surface, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!shown) {
            std::fprintf(stderr, "vuvar: smoke test: cannot read the window's pixels: %s\n",
                         sdl().SDL_GetError());
            return 1;
        }
        std::vector<std::uint32_t> pixels;
        for (int y = m_picture.y; y < m_picture.y + m_picture.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(shown->pixels) + std::size_t(y) * shown->pitch);
            pixels.insert(pixels.end(), row + m_picture.x, row + m_picture.x + m_picture.w);
        }
        std::set<std::uint32_t> colours;
        for (auto p : pixels) {
            colours.insert(p | 0xFF000000u);
            if (colours.size() > 1000) break;
        }
        std::printf(
            "smoke test: video driver %s; %zu pixels read, %s%zu colours; on screen:", m_driver.c_str(),
            pixels.size(), colours.size() > 1000 ? "over " : "", std::min<std::size_t>(colours.size(), 1000));
        for (const auto& text : window.visibleTexts())
            std::printf(" \"%s\"", text.c_str());
        std::printf("\n");
        std::fflush(stdout);
        if (colours.size() < 2) {
            std::fprintf(stderr, "vuvar: smoke test: the window is blank\n");
            return 1;
        }
        quit();
        return 0;
    }

    // Leaving as the phone ends an app: through the background to termination.
    void quit() {
        DisplayErrors::setLastSteps(nullptr);
        platform::Application::shared().setWebLinkOpener(nullptr);
        moveApplicationTo(ApplicationState::background, m_hooks);
        if (m_hooks.willTerminate) m_hooks.willTerminate();
    }

    // The window's pixels (where the mouse is) to the phone's points.
    Point toPoints(int x, int y) const {
        const double k = m_picture.w > 0 ? double(m_picture.w) / m_pixelWidth : 1;
        const double scale = platform::Screen::main().scale();
        return {(x - m_picture.x) / k / scale, (y - m_picture.y) / k / scale};
    }

    std::shared_ptr<platform::Window> appWindow() const {
        return m_hooks.window ? m_hooks.window() : platform::Window::keyWindow();
    }

    // Returns whether the event may have changed what is shown.
    bool handle(const SDL_Event& event) {
        auto window = appWindow();
        switch (event.type) {
        case SDL_QUIT:
            m_running = false;
            return false;
        case SDL_SYSWMEVENT:
            if (destroysTheWindow(event.syswm.msg)) {
                // Nothing is drawn on it any more; the process ends with the window's remains.
                m_destroyed = true;
                m_running = false;
            }
            return false;
        case SDL_WINDOWEVENT:
            return handleWindowEvent(event.window);
        case SDL_MOUSEBUTTONDOWN:
            return window && event.button.button == SDL_BUTTON_LEFT &&
                   m_input.press(*window, toPoints(event.button.x, event.button.y));
        case SDL_MOUSEMOTION:
            return window && m_input.move(*window, toPoints(event.motion.x, event.motion.y));
        case SDL_MOUSEBUTTONUP:
            return window && event.button.button == SDL_BUTTON_LEFT &&
                   m_input.release(*window, toPoints(event.button.x, event.button.y));
        case SDL_MOUSEWHEEL:
            return window &&
                   m_input.wheel(*window,
                                 event.wheel.y * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1));
        case SDL_TEXTEDITING:
            return window && m_input.compose(*window, event.edit.text);
        case SDL_TEXTINPUT:
            return window && m_input.commit(*window, event.text.text);
        case SDL_KEYDOWN:
            return window && handleKey(*window, event.key.keysym);
        case SDL_DROPFILE:
            return showCamera(event.drop.file);
        default:
            return false;
        }
    }

    // A picture file dropped on the window is held in front of the camera.
    static bool showCamera(char* file) {
        if (!file) return false;
        std::string error;
        if (!platform::CameraFrameSource::shared().showPictureFile(file, &error))
            std::cerr << "vuvar: the camera cannot show the dropped file: " << error << "\n";
        sdl().SDL_free(file);
        return true;
    }

    bool handleKey(platform::Window& window, const SDL_Keysym& key) {
        using Key = InputRouter::EditKey;
        const bool shift = key.mod & KMOD_SHIFT;
        if (key.mod & KMOD_CTRL) {
            switch (key.sym) {
            case SDLK_a:
                return m_input.selectAll(window);
            case SDLK_c:
                return m_input.copy(window);
            case SDLK_x:
                return m_input.cut(window);
            case SDLK_v:
                return m_input.paste(window);
            default:
                return false;
            }
        }
        switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return m_input.returnKey(window);
        case SDLK_BACKSPACE:
            return m_input.backspace(window);
        case SDLK_TAB:
            return m_input.editKey(window, Key::tab, shift);
        case SDLK_LEFT:
            return m_input.editKey(window, Key::left, shift);
        case SDLK_RIGHT:
            return m_input.editKey(window, Key::right, shift);
        case SDLK_UP:
            return m_input.editKey(window, Key::up, shift);
        case SDLK_DOWN:
            return m_input.editKey(window, Key::down, shift);
        case SDLK_HOME:
            return m_input.editKey(window, Key::home, shift);
        case SDLK_END:
            return m_input.editKey(window, Key::end, shift);
        case SDLK_DELETE:
            return m_input.editKey(window, Key::deleteForward, shift);
        default:
            return false;
        }
    }

    bool handleWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            moveApplicationTo(ApplicationState::active, m_hooks);
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (platform::Application::shared().applicationState() == ApplicationState::active)
                moveApplicationTo(ApplicationState::inactive, m_hooks);
            return true;
        // Minimising is going to the home screen. (Shown and hidden are not used: X11 hides and
        // shows a window once while it is being made.)
        case SDL_WINDOWEVENT_MINIMIZED:
            moveApplicationTo(ApplicationState::background, m_hooks);
            return false;
        case SDL_WINDOWEVENT_RESTORED:
            if (platform::Application::shared().applicationState() == ApplicationState::background)
                moveApplicationTo(ApplicationState::inactive, m_hooks);
            return true;
        // The window's pixels are made anew for its new size, and shown whole.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m_surface = nullptr;
            m_held.reset();
            return true;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            m_wholeWindow = true;
            return true;
        default:
            return false;
        }
    }

    // The input method's candidate window opens next to the field being edited.
    void followFirstResponder(platform::Window& window) {
        auto responder = window.firstResponder();
        if (responder == m_lastResponder.lock()) return;
        m_lastResponder = responder;
        if (!responder) return;
        platform::Rect r = window.visibleRect(*responder);
        const double k = double(m_picture.w) / m_pixelWidth * platform::Screen::main().scale();
        SDL_Rect rect{m_picture.x + int(r.x * k), m_picture.y + int(r.y * k), int(r.width * k),
                      int(r.height * k)};
        sdl().SDL_SetTextInputRect(&rect);
    }

    AppHooks m_hooks;
    WindowHostOptions m_options;
    SdlPtr<SDL_Window> m_window;
    std::shared_ptr<platform::Image> m_frame;
    // The window's pixels (SDL's, valid until the window's size changes) and where the phone's
    // picture lies in them.
    SDL_Surface* m_surface = nullptr;
    SDL_Rect m_picture{0, 0, 0, 0};
    // The frame's pixels as SDL reads them; in the window's own format when m_sameWords.
    SdlPtr<SDL_Surface> m_frameSurface;
    bool m_sameWords = false;
    // The whole window is shown at the next frame (it was exposed or made anew).
    bool m_wholeWindow = true;
    // The part of the window drawn and not yet shown, and when it is shown (the run loop's clock).
    std::optional<SDL_Rect> m_held;
    double m_showAt = 0;
    std::string m_driver;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    bool m_running = true;
    // The window's X11 id (0 on another video driver), and whether another client destroyed it.
    unsigned long m_xWindow = 0;
    bool m_destroyed = false;
    platform::RedrawScheduler m_redraw;
    InputRouter m_input;
    std::weak_ptr<platform::View> m_lastResponder;
};

} // namespace

int WindowHost::run(const AppHooks& hooks, const WindowHostOptions& options) {
    Host host(hooks, options);
    const int status = host.run();
    // The app's last steps on an X error are the host's only while it runs.
    DisplayErrors::setLastSteps(nullptr);
    host.leaveWindow();
    return status;
}

void WindowHost::holdQuitSignals() {
    const sigset_t signals = quitSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void WindowHost::releaseQuitSignals() {
    const sigset_t signals = quitSignals();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

} // namespace vuvar
