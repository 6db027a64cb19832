#include "host/WindowHost.h"

#include "host/AppLifecycle.h"
#include "host/InputRouter.h"
#include "platform/foundation/LateLibrary.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/ui/Device.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/RedrawScheduler.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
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
#include <vector>

extern char** environ;

namespace vuvar {

using platform::ApplicationState;
using platform::Point;
using platform::RunLoop;

namespace {

constexpr double kFrameInterval = 1.0 / 60; // at most ~60 pictures a second
// How long a still window waits for input before it looks for tasks again (tasks posted from other
// threads, such as network replies, do not end the wait for input).
constexpr int kIdleWaitMs = 10;
// Long enough for the launch's first change of screen (the splash waits 1 s), with room to spare.
constexpr double kSmokeSeconds = 3;

// The drivers that show a window on a desktop, in the order tried. Any other (SDL's offscreen or
// dummy driver) runs only when SDL_VIDEODRIVER asks for it.
constexpr const char* kDesktopDrivers = "x11,wayland";

// SDL, with the sound, X and Wayland libraries it pulls in, is loaded only when a window is opened:
// a headless run never needs it.
#define VUVAR_SDL_FUNCTIONS(X)                                                                               \
    X(SDL_CreateRenderer)                                                                                    \
    X(SDL_CreateTexture)                                                                                     \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_DestroyRenderer)                                                                                   \
    X(SDL_DestroyTexture)                                                                                    \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_GetClipboardText)                                                                                  \
    X(SDL_GetCurrentVideoDriver)                                                                             \
    X(SDL_GetDisplayUsableBounds)                                                                            \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetRendererOutputSize)                                                                             \
    X(SDL_GetWindowSize)                                                                                     \
    X(SDL_Init)                                                                                              \
    X(SDL_PollEvent)                                                                                         \
    X(SDL_RenderClear)                                                                                       \
    X(SDL_RenderCopy)                                                                                        \
    X(SDL_RenderPresent)                                                                                     \
    X(SDL_RenderReadPixels)                                                                                  \
    X(SDL_RenderSetLogicalSize)                                                                              \
    X(SDL_SetClipboardText)                                                                                  \
    X(SDL_SetHint)                                                                                           \
    X(SDL_SetRenderDrawColor)                                                                                \
    X(SDL_SetTextInputRect)                                                                                  \
    X(SDL_StartTextInput)                                                                                    \
    X(SDL_UpdateTexture)                                                                                     \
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
    void operator()(SDL_Renderer* r) const { sdl().SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { sdl().SDL_DestroyTexture(t); }
    void operator()(char* text) const { sdl().SDL_free(text); }
};
template <class T> using SdlPtr = std::unique_ptr<T, SdlDelete>;

// Declared in the order of making, so they go in the reverse one (when a window cannot be set up).
struct SdlWindow {
    SdlPtr<SDL_Window> window;
    SdlPtr<SDL_Renderer> renderer;
    SdlPtr<SDL_Texture> texture;
};

// The process ends right after the window closes, and the system takes the window and its renderer
// down with it: much sooner than the renderer would take its GL context down itself (hundreds of
// milliseconds on a busy machine). No SDL_Quit either. Kept here, reachable, to the end.
void leaveToProcessEnd(SdlWindow window) {
    static auto* left = new std::vector<SdlWindow>();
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

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A web link goes to the desktop's browser; the browser's launcher is waited for on a thread of
// its own so that it leaves no zombie behind. False when there is no launcher to start (the app
// then shows its notice).
bool openInBrowser(const std::string& url) {
    pid_t pid = 0;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    if (int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ); error != 0) {
        std::fprintf(stderr, "vuvar: cannot open %s in the browser: xdg-open: %s\n", url.c_str(),
                     std::strerror(error));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

// While the window is open, the app's pasteboard is the desktop's clipboard: what the app copies
// pastes anywhere on the desktop and the other way round. Afterwards it keeps its text itself.
struct DesktopClipboard {
    DesktopClipboard() {
        platform::Pasteboard::general().setStore(
            {[] {
                 SdlPtr<char> text(sdl().SDL_GetClipboardText());
                 return text ? std::string(text.get()) : std::string();
             },
             [](const std::string& text) { sdl().SDL_SetClipboardText(text.c_str()); }});
    }
    ~DesktopClipboard() { platform::Pasteboard::general().setStore({}); }
    DesktopClipboard(const DesktopClipboard&) = delete;
    DesktopClipboard& operator=(const DesktopClipboard&) = delete;
};

class Host {
  public:
    Host(const AppHooks& hooks, const WindowHostOptions& options) : m_hooks(hooks), m_options(options) {}

    int run() {
        if (!open()) return WindowHost::kCannotOpenWindow;
        sdl().SDL_StartTextInput();
        DesktopClipboard clipboard;
        platform::Application::shared().setWebLinkOpener(openInBrowser);
        auto& loop = RunLoop::main();
        const double started = loop.clock().uptime();
        double nextLook = 0;
        int frames = 0;
        while (m_running) {
            const double now = loop.clock().uptime();
            // While something moves the host comes back for every display frame; otherwise only
            // input or a task can change the picture, and the wait is for those.
            const bool moving =
                m_redraw.needsDisplay() || m_redraw.isMoving() || platform::View::animationsInFlight();
            const int timeout = moving ? std::max(1, int(std::ceil((nextLook - now) * 1000))) : kIdleWaitMs;
            bool changed = false;
            SDL_Event event;
            if (sdl().SDL_WaitEventTimeout(&event, timeout)) {
                changed |= handle(event);
                while (m_running && sdl().SDL_PollEvent(&event))
                    changed |= handle(event);
            }
            if (loop.runUntilIdle() > 0) changed = true;
            if (m_options.smokeTest) changed = true;
            if (changed) m_redraw.setNeedsDisplay();

            auto window = appWindow();
            if (!window) continue;
            const double t = loop.clock().uptime();
            if (t >= nextLook) {
                nextLook = t + kFrameInterval;
                if (auto area = m_redraw.takeArea(*window)) {
                    present(*window, *area);
                    ++frames;
                    if (frames == 1 && m_hooks.firstFrameShown) m_hooks.firstFrameShown();
                    followFirstResponder(*window);
                }
            }
            if (m_options.smokeTest && frames >= 3 && t - started >= kSmokeSeconds)
                return checkSmoke(*window);
        }
        quit();
        return 0;
    }

    // After run(): the window stays until the process ends.
    void leaveWindow() { leaveToProcessEnd(std::move(m_sdl)); }

  private:
    bool open() {
        if (!loadSdl()) {
            std::fprintf(stderr, "vuvar: cannot open a window: %s cannot be loaded\n", VUVAR_SDL_LIBRARY);
            return false;
        }
        sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        sdl().SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        sdl().SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
        // SDL would fall back to drawing nowhere when no display can be opened; only the desktop's
        // drivers are tried, unless SDL_VIDEODRIVER (which SDL reads before this hint) names one.
        sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, kDesktopDrivers);
        if (sdl().SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::string display = environment("DISPLAY"), wayland = environment("WAYLAND_DISPLAY");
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
        const sigset_t signals = quitSignals();
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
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
        m_sdl.window.reset(sdl().SDL_CreateWindow(
            m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(m_pixelWidth * fit),
            int(m_pixelHeight * fit), SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE));
        if (!m_sdl.window) {
            std::fprintf(stderr, "vuvar: cannot open a window: %s\n", sdl().SDL_GetError());
            return false;
        }
        m_sdl.renderer.reset(sdl().SDL_CreateRenderer(m_sdl.window.get(), -1, SDL_RENDERER_ACCELERATED));
        if (!m_sdl.renderer)
            m_sdl.renderer.reset(sdl().SDL_CreateRenderer(m_sdl.window.get(), -1, SDL_RENDERER_SOFTWARE));
        if (!m_sdl.renderer) {
            std::fprintf(stderr, "vuvar: cannot draw in the window: %s\n", sdl().SDL_GetError());
            return false;
        }
        // The renderer letterboxes the phone's picture and hands mouse positions back in its
        // pixels, whatever size the window has.
        sdl().SDL_RenderSetLogicalSize(m_sdl.renderer.get(), m_pixelWidth, m_pixelHeight);
        // Cairo's pixels are 32-bit words 0xAARRGGBB in native order: SDL's ARGB8888.
        m_sdl.texture.reset(sdl().SDL_CreateTexture(m_sdl.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                                    SDL_TEXTUREACCESS_STREAMING, m_pixelWidth,
                                                    m_pixelHeight));
        m_frame = platform::Image::create(m_pixelWidth, m_pixelHeight, screen.scale());
        if (!m_sdl.texture || !m_frame) {
            std::fprintf(stderr, "vuvar: cannot draw in the window: %s\n", sdl().SDL_GetError());
            return false;
        }
        return true;
    }

    // Draws the part of the screen (points) into the frame and puts the frame in the window.
    void draw(platform::Window& window, const std::optional<platform::Rect>& area = std::nullopt) {
        platform::RenderOptions options;
        options.area = area;
        platform::Renderer::renderInto(window, m_frame, options);
        const double k = m_frame->scale();
        SDL_Rect pixels{0, 0, m_pixelWidth, m_pixelHeight};
        if (area) {
            const int left = std::clamp(int(std::floor(area->x * k)), 0, m_pixelWidth);
            const int top = std::clamp(int(std::floor(area->y * k)), 0, m_pixelHeight);
            const int right = std::clamp(int(std::ceil(area->maxX() * k)), left, m_pixelWidth);
            const int bottom = std::clamp(int(std::ceil(area->maxY() * k)), top, m_pixelHeight);
            pixels = {left, top, right - left, bottom - top};
        }
        if (pixels.w > 0 && pixels.h > 0)
            sdl().SDL_UpdateTexture(m_sdl.texture.get(), &pixels,
                                    m_frame->data() + std::size_t(pixels.y) * m_frame->stride() +
                                        pixels.x * 4,
                                    m_frame->stride());
        sdl().SDL_SetRenderDrawColor(m_sdl.renderer.get(), 0, 0, 0, 255);
        sdl().SDL_RenderClear(m_sdl.renderer.get());
        sdl().SDL_RenderCopy(m_sdl.renderer.get(), m_sdl.texture.get(), nullptr, nullptr);
    }

    void present(platform::Window& window, const platform::Rect& area) {
        draw(window, area);
        sdl().SDL_RenderPresent(m_sdl.renderer.get());
    }

    // Draws once more and reads the window's pixels back: a blank window has a single colour.
    int checkSmoke(platform::Window& window) {
        draw(window);
        // The picture fills the renderer's viewport (in the window's own pixels); what the read
        // leaves alone keeps a transparent mark that no window pixel has.
        constexpr std::uint32_t kUntouched = 0x00123456u;
        int width = 0, height = 0;
        sdl().SDL_GetRendererOutputSize(m_sdl.renderer.get(), &width, &height);
        std::vector<std::uint32_t> pixels(std::size_t(std::max(1, width)) * std::max(1, height), kUntouched);
        if (width <= 0 || height <= 0 ||
            sdl().SDL_RenderReadPixels(m_sdl.renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                       width * 4) != 0) {
            std::fprintf(stderr, "vuvar: smoke test: cannot read the window's pixels: %s\n",
                         sdl().SDL_GetError());
            return 1;
        }
        std::erase(pixels, kUntouched);
        sdl().SDL_RenderPresent(m_sdl.renderer.get());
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
        platform::Application::shared().setWebLinkOpener(nullptr);
        moveApplicationTo(ApplicationState::background, m_hooks);
        if (m_hooks.willTerminate) m_hooks.willTerminate();
    }

    // Logical pixels (SDL maps the mouse into the renderer's logical size) to points.
    Point toPoints(int x, int y) const {
        const double scale = platform::Screen::main().scale();
        return {x / scale, y / scale};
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
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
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
        int w = 0, h = 0;
        sdl().SDL_GetWindowSize(m_sdl.window.get(), &w, &h);
        double k =
            std::min(double(w) / m_pixelWidth, double(h) / m_pixelHeight) * platform::Screen::main().scale();
        SDL_Rect rect{int(r.x * k), int(r.y * k), int(r.width * k), int(r.height * k)};
        sdl().SDL_SetTextInputRect(&rect);
    }

    AppHooks m_hooks;
    WindowHostOptions m_options;
    SdlWindow m_sdl;
    std::shared_ptr<platform::Image> m_frame;
    std::string m_driver;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    bool m_running = true;
    platform::RedrawScheduler m_redraw;
    InputRouter m_input;
    std::weak_ptr<platform::View> m_lastResponder;
};

} // namespace

int WindowHost::run(const AppHooks& hooks, const WindowHostOptions& options) {
    Host host(hooks, options);
    const int status = host.run();
    host.leaveWindow();
    return status;
}

void WindowHost::holdQuitSignals() {
    const sigset_t signals = quitSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

} // namespace vuvar
