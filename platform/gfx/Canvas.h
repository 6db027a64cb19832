#pragma once
// Drawing into an Image with cairo. Coordinates are in points; the image's scale turns them into
// pixels. Every colour is multiplied by the global alpha, and everything is composed with the
// current blend mode. save()/restore() keep and bring back the transform, clip, alpha, blend
// mode and line settings.
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextStyle.h"

#include <memory>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Porter-Duff and separable blend modes. sourceIn over a picture tints it with a fill colour;
// destinationIn masks what is there with what is drawn. Drawing changes only the area drawn on
// (a fill's shape, an image's rectangle) even for the modes that would clear all the rest.
enum class BlendMode {
    normal,
    multiply,
    sourceIn,
    sourceAtop,
    destinationIn,
    destinationOut,
    clear,
    copy,
    overlay
};

// How a picture fits a rectangle: stretched, whole and centred, covering it (cropped), or at its
// own size in the middle. The last two may draw outside the rectangle; clip when that matters.
enum class ContentMode { scaleToFill, scaleAspectFit, scaleAspectFill, center };

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

class Canvas {
  public:
    // Draws into the image (which it keeps alive).
    explicit Canvas(std::shared_ptr<Image> target);
    // Draws into a new transparent image of that many pixels.
    Canvas(int pixelWidth, int pixelHeight, double scale = 1);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    const std::shared_ptr<Image>& image() const { return m_image; }
    // The drawable area in points.
    Size size() const { return m_image->size(); }

    // Device pixels per point along x under the current transform (the image's scale times any
    // scaling since).
    double deviceScale() const;

    void save();
    void restore(); // a restore without a save does nothing
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void clipToRect(const Rect& rect);
    void clipToRoundedRect(const Rect& rect, double radius);
    // Whether anything drawn in the rectangle (current coordinates) can land inside the clip.
    bool mayShow(const Rect& rect) const;
    void setAlpha(double alpha);
    double alpha() const { return m_alpha; }
    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const { return m_blendMode; }

    void fillRect(const Rect& rect, Color color);
    void fillRoundedRect(const Rect& rect, double radius, Color color);
    // A border of that width inside the rectangle, as a layer's border lies inside its bounds.
    void strokeRoundedRect(const Rect& rect, double radius, double lineWidth, Color color);
    void fillEllipse(const Rect& rect, Color color);
    void strokeEllipse(const Rect& rect, double lineWidth, Color color);

    // Paths: build, then fill or stroke (either one uses the path up).
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    // Angles in radians from the positive x axis; clockwise as seen on screen (y down).
    void arc(Point center, double radius, double startAngle, double endAngle, bool clockwise = true);
    void addRect(const Rect& rect);
    void addRoundedRect(const Rect& rect, double radius);
    void closePath();
    void fillPath(Color color);
    void strokePath(Color color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    // Alternating on/off lengths; empty for a solid line.
    void setLineDash(const std::vector<double>& lengths, double phase = 0);

    // The picture fitted into rect as the mode says.
    void drawImage(const Image& image, const Rect& rect, ContentMode mode = ContentMode::scaleToFill);
    // The part `source` of the picture (in its points) stretched over `dest`.
    void drawImage(const Image& image, const Rect& source, const Rect& dest);
    // Where drawImage(image, rect, mode) puts a picture of that size.
    static Rect imageFrame(Size imageSize, const Rect& rect, ContentMode mode);

    // Text laid out as TextLayout measures it, from the top of rect; lines that do not fit in
    // rect's height (and past style.numberOfLines) are left out.
    void drawText(std::string_view text, const Rect& rect, const TextStyle& style);

  private:
    void setSource(Color color);
    void fillCurrentPath();

    std::shared_ptr<Image> m_image;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    double m_alpha = 1;
    BlendMode m_blendMode = BlendMode::normal;
    struct State {
        double alpha;
        BlendMode blendMode;
    };
    std::vector<State> m_saved;
};

} // namespace platform
