#pragma once
// The thin bar that shows a web page's loading progress: a coloured strip from the left edge, as
// wide as the progress; at 1 it fades out, and the next load starts it from the left again. It lies
// along the bottom of a navigation bar: it keeps to the bottom and stretches with the width.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {

class WebViewProgressView : public View {
  public:
    static constexpr Duration kBarAnimationDuration{0.27};
    static constexpr Duration kFadeAnimationDuration{0.27};
    static constexpr Duration kFadeOutDelay{0.1};
    static constexpr Color kDefaultBarColor = Color::fromRGB255(22, 126, 251);

    static std::shared_ptr<WebViewProgressView> create(const Rect& frame);
    WebViewProgressView(CreateKey, const Rect& frame);

    double progress() const { return m_progress; }
    // 0 to 1 (values outside are taken as the nearer end).
    void setProgress(double progress, bool animated = false);
    // The strip itself (its colour, kDefaultBarColor unless changed).
    const std::shared_ptr<View>& progressBarView() const { return m_bar; }

  protected:
    void boundsSizeDidChange(Size oldSize) override;

  private:
    std::shared_ptr<View> m_bar;
    double m_progress = 0;
};

} // namespace platform
