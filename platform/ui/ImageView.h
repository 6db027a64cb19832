#pragma once
// Shows a picture fitted by the view's contentMode; can flip through animationImages on the
// RunLoop clock, and plays an animated (GIF) image the same way. Takes no touches by default.
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class ImageView : public View {
  public:
    static std::shared_ptr<ImageView> create(const Rect& frame = {});
    static std::shared_ptr<ImageView> create(std::shared_ptr<Image> image);
    explicit ImageView(CreateKey, const Rect& frame = {});

    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<Image> image) { m_highlightedImage = std::move(image); }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool h) { m_highlighted = h; }

    const std::vector<std::shared_ptr<Image>>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images) {
        m_animationImages = std::move(images);
    }
    // One full cycle; 0 means 1/30 s per image.
    Duration animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(Duration d) { m_animationDuration = d; }
    // 0: forever.
    int animationRepeatCount() const { return m_repeatCount; }
    void setAnimationRepeatCount(int n) { m_repeatCount = n; }
    void startAnimating();
    void stopAnimating();
    // False once a finite repeat count has run out.
    bool isAnimating() const;

    // The picture shown now (the current animation frame while animating).
    std::shared_ptr<Image> currentImage() const;
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

    // Runs `laidOut` once, at the first layout of the view in which it has a size: what a picture
    // asked for before the view's size is known waits for, so that it is decoded for the size the
    // view is shown at. A later call replaces one still waiting; an empty one takes it away.
    void whenLaidOut(std::function<void(ImageView&)> laidOut);
    void layoutSubviews() override;

  private:
    // A large still picture shown small is drawn from a copy with fewer pixels, made once.
    std::shared_ptr<Image> pictureToDraw(const std::shared_ptr<Image>& image, const Canvas& canvas,
                                         const Rect& rect);

    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_highlightedImage;
    std::weak_ptr<Image> m_reducedFrom;
    std::shared_ptr<Image> m_reduced;
    int m_reducedFactor = 1;
    bool m_highlighted = false;
    std::vector<std::shared_ptr<Image>> m_animationImages;
    Duration m_animationDuration{0};
    int m_repeatCount = 0;
    bool m_animating = false;
    double m_animationStart = 0;
    double m_imageSetAt = 0;
    std::function<void(ImageView&)> m_whenLaidOut;
};

} // namespace platform
