// What the view draws: the engine's pictures of the page, asked for whenever the page has drawn
// something new, and the page's size and scale: the view's own, or a wide page laid out at its
// width and drawn zoomed out to the view's.
#include "platform/web/WebViewPage.h"

#include "platform/foundation/Lifetime.h"
#include "platform/web/WebViewTestApi.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

using namespace webview;

namespace {

// How far a wide page is zoomed out at most: it is laid out at up to four times the view's width.
constexpr double kMinPageScale = 0.25;

// The width of the page's content in CSS pixels, to be fitted into the view; 0 for a page that
// lays itself out for the device (a viewport of the device's width or of a given scale).
constexpr const char* kPageWidth = R"JS(
(() => {
  const viewport = document.querySelector('meta[name="viewport" i]');
  if (viewport && /width\s*=\s*device-width|initial-scale\s*=/i.test(viewport.content)) return 0;
  const root = document.documentElement;
  if (!root) return 0;
  return Math.max(root.scrollWidth, document.body ? document.body.scrollWidth : 0);
})()
)JS";

// Pictures the engine has made, held before they reach their pages while a test asks
// (WebViewTestApi::holdPictures): each hands its picture on. The list is the engine thread's.
std::atomic<bool> g_holdPictures{false};
std::atomic<int> g_picturesHeld{0};
std::vector<std::function<void()>>& heldPictures() {
    static auto* held = new std::vector<std::function<void()>>();
    return *held;
}

// Runs `then` on the engine thread once `window` has painted what it was told to draw until now.
// The painting queues the window's damage events, which are dispatched before a task of low
// priority runs: the page's window has heard of each of those changes by then.
void afterPainting(GtkWidget* window, std::function<void()> then) {
    GdkFrameClock* clock = webKit().gtk_widget_get_frame_clock(window);
    if (!clock) {
        then();
        return;
    }
    struct Wait {
        std::function<void()> then;
        gulong handler = 0;
    };
    auto* wait = new Wait{std::move(then)};
    wait->handler = g_signal_connect_data(
        clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* painted, gpointer data) {
            auto* waited = static_cast<Wait*>(data);
            auto* then = new std::function<void()>(std::move(waited->then));
            g_signal_handler_disconnect(painted, waited->handler);
            g_idle_add_full(
                G_PRIORITY_LOW,
                [](gpointer task) -> gboolean {
                    (*static_cast<std::function<void()>*>(task))();
                    return G_SOURCE_REMOVE;
                },
                then, [](gpointer task) { delete static_cast<std::function<void()>*>(task); });
        }),
        wait, [](gpointer data, GClosure*) { delete static_cast<Wait*>(data); }, GConnectFlags(0));
    webKit().gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
}

} // namespace

void WebViewTestApi::holdPictures() {
    assertMainThread("WebViewTestApi::holdPictures");
    g_holdPictures = true;
}

int WebViewTestApi::picturesHeld() {
    return g_picturesHeld.load();
}

void WebViewTestApi::releasePictures() {
    assertMainThread("WebViewTestApi::releasePictures");
    WebEngine::shared().perform([] {
        g_holdPictures = false;
        const auto held = std::exchange(heldPictures(), {});
        for (const auto& handOn : held)
            handOn();
    });
}

void WebView::setScalesPageToFit(bool scales) {
    m_scalesPageToFit = scales;
}

double WebView::pageScale() const {
    return m_page ? m_page->scale : 1;
}

Point WebView::toPage(Point inView) const {
    return {inView.x / m_page->scale, inView.y / m_page->scale};
}

void WebView::fitPage() {
    evaluateJavaScript(kPageWidth, [weak = platform::weakFrom<WebView>(this), document = m_page->document](
                                       const std::optional<std::string>& result, const std::string&) {
        auto self = weak.lock();
        if (!self || self->m_page->document != document || !result) return;
        self->m_page->contentWidth = std::atof(result->c_str());
        self->layOutPage();
    });
}

void WebView::layOutPage() {
    Page& page = *m_page;
    const double width = std::max(1.0, bounds().width);
    const double height = std::max(1.0, bounds().height);
    double layout = width;
    if (m_scalesPageToFit && page.contentWidth > width)
        layout = std::min(page.contentWidth, width / kMinPageScale);
    const int layoutWidth = std::max(1, int(std::lround(layout)));
    const int layoutHeight = std::max(1, int(std::lround(height * layoutWidth / width)));
    const double scale = layoutWidth == int(std::lround(width)) ? 1 : width / layoutWidth;
    const bool zoomChanges = scale != page.scale;
    page.scale = scale;
    if (layoutWidth == page.layoutWidth && layoutHeight == page.layoutHeight) return;
    const bool made = page.layoutWidth > 0;
    page.layoutWidth = layoutWidth;
    page.layoutHeight = layoutHeight;
    // The page's window is made at its first size.
    if (made)
        ask([layoutWidth, layoutHeight](EnginePage& engine) {
            // An offscreen window takes its default size (or its content's, when larger).
            webKit().gtk_window_set_default_size(GTK_WINDOW(engine.window), layoutWidth, layoutHeight);
            webKit().gtk_widget_queue_resize(engine.window);
            engine.reshaped();
        });
    // A page zoomed in or out counts as busy until its picture is of the new size: taps until then
    // would reach it at the old one.
    if (zoomChanges && !page.documentURL.empty()) page.resizeEnd = deadlineIn(kAnswerPatience);
}

void WebView::boundsSizeDidChange(Size) {
    if (m_page) layOutPage();
}

std::shared_ptr<Image> WebView::snapshot() {
    assertMainThread("WebView::snapshot");
    return m_page ? m_page->picture : nullptr;
}

// The page drew something new. The engine's side already holds what it drew (the page's process
// sends each change there), so the picture is drawn from it at once, with no second painting of
// the whole page in the page's process and no round trip. Until those pixels are known to be of
// the window's present size (after a resize or a new document), the page is asked for a picture.
void WebView::EnginePage::pageChanged() {
    assertEngineThread("EnginePage::pageChanged");
    if (!web) return; // taken down
    // While a picture is on its way, the page is asked again once it has come (takePicture): the
    // engine's side may then hold an older drawing than that picture shows.
    if (!picturing && drawable &&
        fillsWindow(drawnWidth, drawnHeight, webKit().gtk_widget_get_scale_factor(window)))
        drawPicture();
    else
        takePicture();
}

bool WebView::EnginePage::fillsWindow(int width, int height, int scale) const {
    return width == webKit().gtk_widget_get_allocated_width(widget()) * scale &&
           height == webKit().gtk_widget_get_allocated_height(widget()) * scale;
}

void WebView::EnginePage::reshaped() {
    ++shapes;
    drawable = false;
}

// Asks the engine for a picture of what the page shows now (it draws one on demand, also of a
// page that has not been put on its window yet); one at a time, and once more when the page
// changed meanwhile. The picture is copied out on the engine thread and handed to the view.
void WebView::EnginePage::takePicture() {
    assertEngineThread("EnginePage::takePicture");
    if (!web) return; // taken down
    if (picturing) {
        pictureAgain = true;
        return;
    }
    picturing = true;
    pictureAgain = false;
    pictureEnd = deadlineIn(kAnswerPatience);
    tellBusy();
    struct Call {
        std::weak_ptr<EnginePage> page;
        int scale;
        std::uint64_t shape;
        Operation operation;
    };
    // The engine leaves the selected text's highlight out of its pictures unless asked for it.
    webKit().webkit_web_view_get_snapshot(
        web.get(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_INCLUDE_SELECTION_HIGHLIGHTING,
        nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            CairoSurface surface(
                webKit().webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
            if (g_holdPictures) {
                // Held for a test: the page counts it as on its way until the test lets it go.
                struct Held {
                    Held() { ++g_picturesHeld; }
                    ~Held() { --g_picturesHeld; }
                };
                heldPictures().push_back(
                    [page = call->page, scale = call->scale, shape = call->shape,
                     held = std::make_shared<Held>(),
                     picture = std::shared_ptr<cairo_surface_t>(surface.release(), cairo_surface_destroy)] {
                        if (auto waiting = page.lock(); waiting && waiting->web)
                            afterPainting(waiting->window, [page, scale, shape, held, picture] {
                                if (auto taken = page.lock())
                                    taken->pictureTaken(picture.get(), scale, shape);
                            });
                    });
                return;
            }
            if (auto page = call->page.lock()) page->pictureTaken(surface.get(), call->scale, call->shape);
        },
        new Call{weak_from_this(), webKit().gtk_widget_get_scale_factor(window), shapes,
                 Operation(operations)});
}

std::shared_ptr<Image> WebView::EnginePage::reusablePicture(int width, int height, int scale) {
    for (auto& kept : handed) {
        // Held here alone, it can be held nowhere else again: nothing reads its pixels any more.
        if (kept.use_count() != 1 || kept->pixelWidth() != width || kept->pixelHeight() != height ||
            kept->scale() != scale)
            continue;
        std::atomic_thread_fence(std::memory_order_acquire);
        return kept;
    }
    return nullptr;
}

void WebView::EnginePage::pictureTaken(cairo_surface_t* surface, int scale, std::uint64_t shape) {
    assertEngineThread("EnginePage::pictureTaken");
    picturing = false;
    std::shared_ptr<Image> picture;
    if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        cairo_surface_flush(surface);
        const int width = cairo_image_surface_get_width(surface);
        const int height = cairo_image_surface_get_height(surface);
        if ((picture = reusablePicture(width, height, scale)) ||
            (picture = Image::createUnfilled(width, height, scale))) {
            const int stride = cairo_image_surface_get_stride(surface);
            const unsigned char* from = cairo_image_surface_get_data(surface);
            for (int row = 0; row < height; ++row)
                std::memcpy(picture->mutableData() + std::size_t(row) * picture->stride(),
                            from + std::size_t(row) * stride, std::size_t(picture->stride()));
        }
        // A picture the page drew at the window's size after its latest resize or document: from
        // now on, what the engine's side holds is of that size too.
        if (picture && shape == shapes && web && scale == webKit().gtk_widget_get_scale_factor(window) &&
            fillsWindow(width, height, scale)) {
            drawable = true;
            drawnWidth = width;
            drawnHeight = height;
        }
    }
    if (pictureAgain) takePicture();
    // The picture reaches the view before it hears that none is awaited any more.
    if (picture) hand(std::move(picture));
    tellBusy();
}

void WebView::EnginePage::drawPicture() {
    assertEngineThread("EnginePage::drawPicture");
    const int scale = webKit().gtk_widget_get_scale_factor(window);
    const int width = drawnWidth;
    const int height = drawnHeight;
    std::shared_ptr<Image> picture = reusablePicture(width, height, scale);
    if (!picture && !(picture = Image::createUnfilled(width, height, scale))) return;
    const CairoSurface surface(cairo_image_surface_create_for_data(
        picture->mutableData(), CAIRO_FORMAT_ARGB32, width, height, picture->stride()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_set_device_scale(surface.get(), scale, scale);
    cairo_t* cr = cairo_create(surface.get());
    // What the engine's side does not cover (nothing, unless its pixels are on their way) is left
    // clear rather than showing an older picture.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The view's own drawing, as its window would draw it (which stays suppressed: listenToDamage).
    gboolean stop = FALSE;
    g_signal_emit_by_name(widget(), "draw", cr, &stop);
    cairo_destroy(cr);
    cairo_surface_finish(surface.get());
    hand(std::move(picture));
}

void WebView::EnginePage::hand(std::shared_ptr<Image> picture) {
    std::erase(handed, picture);
    handed.push_back(picture);
    if (handed.size() > 2) handed.erase(handed.begin());
    tell([picture = std::move(picture)](WebView& view) { view.m_page->picture = picture; });
}

void WebView::draw(Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    if (auto picture = snapshot()) {
        // A page zoomed out is drawn at the view's width; until the page has drawn at a new size,
        // its last picture keeps its proportions.
        const Size size = picture->size();
        const double scale = size.width > bounds().width + 0.5 ? bounds().width / size.width : 1;
        canvas.drawImage(*picture, Rect{0, 0, size.width * scale, size.height * scale});
    }
}

} // namespace platform
