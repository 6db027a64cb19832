#pragma once
// Turns a view tree into pixels: one code path for tests, tours and the window host.
//
// Each view draws in its bounds coordinates: background colour (rounded by the layer's corner
// radius), its own content (draw, then the draw hook), the subviews in order, drawOverSubviews,
// then the layer's border. Alpha multiplies down the tree; the transform scales around the
// centre; clipsToBounds clips content and subviews (to the rounded shape when cornerRadius is
// set). Shadows are not drawn. The window is laid out first. The keyboard is part of the window
// while it is up (see Keyboard); the status bar is drawn over the window's top unless hidden.
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class View;
class Window;

struct RenderOptions {
    // The status bar over the top of the screen (unless the application hides it).
    bool drawStatusBar = true;
    // The colour under everything (the screen behind the window).
    Color background = Color::black();
    // Only this part of the screen (points, widened to whole pixels) is drawn again; the target's
    // other pixels keep what they show. The whole screen when absent.
    std::optional<Rect> area;
};

class Renderer {
  public:
    using Options = RenderOptions;

    // The window at the screen's scale (or the one given) as a new image.
    static std::shared_ptr<Image> render(Window& window);
    static std::shared_ptr<Image> render(Window& window, double scale, const Options& options);
    // Draws into an image the host keeps (sized for the window at its scale).
    static void renderInto(Window& window, const std::shared_ptr<Image>& target,
                           const Options& options = RenderOptions());
    // One view and its subviews, alone, its bounds filling the image.
    static std::shared_ptr<Image> renderView(View& view, double scale);
    // The window as a PNG file; false with the reason in *error when it cannot be written.
    static bool renderPNG(Window& window, const std::filesystem::path& path, std::string* error = nullptr);
    // The same, drawn in `frame`, which is kept for the next picture (made anew when it has not the
    // window's size): a frame of megabytes made for each picture would be mapped, touched page by
    // page and unmapped again every time.
    static bool renderPNG(Window& window, std::shared_ptr<Image>& frame, const std::filesystem::path& path,
                          std::string* error = nullptr);

    // Draws a view (placed by its frame in the canvas's current coordinates) and its subviews.
    static void drawView(View& view, Canvas& canvas);
};

} // namespace platform
