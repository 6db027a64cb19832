#pragma once
// A dark rounded box with a spinner and optional text over a view, blocking touches to it while
// shown. hide(animated) fades it out over 0.3 s on the RunLoop clock, then it leaves its
// superview (removeFromSuperViewOnHide) and tells didDismiss.
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>

namespace platform {

enum class ProgressHUDMode { indeterminate, text, customView };

class ProgressHUD : public View {
  public:
    using Callback = std::function<void(ProgressHUD&)>;

    // A new HUD over the view (covering its bounds), shown at once.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
    // Hides the topmost HUD over the view; false when there is none.
    static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);
    // A HUD sized to the view, not yet added or shown.
    static std::shared_ptr<ProgressHUD> create(const std::shared_ptr<View>& view);
    explicit ProgressHUD(CreateKey, const Rect& frame = {});

    ProgressHUDMode mode() const { return m_mode; }
    void setMode(ProgressHUDMode m);
    // The main text (bold) and the smaller details text below it.
    const std::shared_ptr<Label>& label() const { return m_label; }
    const std::shared_ptr<Label>& detailsLabel() const { return m_detailsLabel; }
    void setLabelText(const std::string& text);
    void setDetailsLabelText(const std::string& text);
    const std::shared_ptr<View>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View> v);
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool r) { m_removeOnHide = r; }
    bool dimBackground() const { return m_dim; }
    void setDimBackground(bool d) { m_dim = d; }
    double margin() const { return m_margin; }
    void setMargin(double m) { m_margin = m; }
    Color boxColor() const { return m_boxColor; }
    void setBoxColor(Color c) { m_boxColor = c; }
    Point offset() const { return m_offset; }
    void setOffset(Point o) { m_offset = o; }

    void setWillPresent(Callback cb) { m_willPresent = std::move(cb); }
    void setDidDismiss(Callback cb) { m_didDismiss = std::move(cb); }

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, Duration afterDelay);
    bool isShowing() const { return m_showing; }
    // The dark box, in the HUD's bounds.
    Rect boxRect() const { return m_box; }

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    void touchesBegan(const std::vector<Touch>&) override {}
    void touchesMoved(const std::vector<Touch>&) override {}
    void touchesEnded(const std::vector<Touch>&) override {}
    void touchesCancelled(const std::vector<Touch>&) override {}

  private:
    void done();

    ProgressHUDMode m_mode = ProgressHUDMode::indeterminate;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<Label> m_detailsLabel;
    std::shared_ptr<View> m_customView;
    bool m_removeOnHide = true;
    bool m_dim = false;
    double m_margin = 20;
    Color m_boxColor = Color::black().withAlpha(0.8);
    Point m_offset;
    Callback m_willPresent;
    Callback m_didDismiss;
    bool m_showing = false;
    std::uint64_t m_hideGeneration = 0;
    Rect m_box;
    Rect m_spinner;
};

} // namespace platform
