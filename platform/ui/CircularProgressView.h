#pragma once
// A download ring: a faint white circle with a white arc growing clockwise from the top as the
// progress goes from 0 to 1, and the percentage ("%.0f" of progress x 100) in its middle. Reaching
// 1 (or more) takes it off its superview.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

class CircularProgressView : public View {
  public:
    static std::shared_ptr<CircularProgressView> create(const Rect& frame = {});
    CircularProgressView(CreateKey, const Rect& frame = {});

    double progress() const { return m_progress; }
    void setProgress(double progress);
    // The percentage label.
    const std::shared_ptr<Label>& label() const { return m_label; }

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

  private:
    double m_progress = 0;
    std::shared_ptr<Label> m_label;
};

} // namespace platform
