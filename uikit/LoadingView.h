#pragma once
// The busy state of the loading view: a 61 x 72 picture cycling through "loading_1.png",
// "loading_2.png" and "loading_3.png" every 0.5 seconds while loading, centred 40 points above
// the middle of the frame it was made with.
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextStyle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vuvar {

class LoadingView : public platform::View {
  public:
    static constexpr double kImageWidth = 61;
    static constexpr double kImageHeight = 72;
    static constexpr platform::Duration kCycle{0.5};

    static std::shared_ptr<LoadingView> create(const platform::Rect& frame = {});
    // Builds the busy picture; it does not animate until startLoading.
    explicit LoadingView(platform::CreateKey, const platform::Rect& frame = {});

    const std::shared_ptr<platform::ImageView>& loadingImageView() const { return m_loadingImageView; }
    // A tip under the picture; no state fills it, so there is none.
    const std::shared_ptr<platform::Label>& loadingTipView() const { return m_loadingTipView; }

    void startLoading();
    void stopLoading();

    // A label with the frame, text, font, text colour, background colour and alignment.
    static std::shared_ptr<platform::Label>
    labelWithFrame(const platform::Rect& frame, const std::string& title, const platform::Font& titleFontSize,
                   platform::Color textColor, platform::Color backgroundColor,
                   platform::TextAlignment alignment);

  private:
    std::shared_ptr<platform::ImageView> m_loadingImageView;
    std::shared_ptr<platform::Label> m_loadingTipView;
};

} // namespace vuvar
