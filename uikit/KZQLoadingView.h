#pragma once
// The older screens' state view: one white view showing in place either the busy animation with
// a note (state 0), or a still picture with a note for no data (1), no network (2) or a server
// error (3 and any other value); the last two offer a retry button reported to the delegate.
//
// The texts come from the app's string table, read once when the view is made. Setting a text or
// picture does not redisplay; the next setLoadingViewState does. Main thread only.
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "uikit/LoadingViewDelegate.h"

#include <memory>
#include <string>

namespace vuvar {

class KZQLoadingView : public platform::View {
  public:
    static constexpr double kImageWidth = 165.5;
    static constexpr double kImageHeight = 163;
    // One whole cycle of the busy frames.
    static constexpr platform::Duration kCycle{0.1};

    static std::shared_ptr<KZQLoadingView> create(const platform::Rect& frame = {});
    // Builds and lays out everything, white, in state 0 (the busy animation runs at once).
    explicit KZQLoadingView(platform::CreateKey, const platform::Rect& frame = {});

    // Sets the frame and lays the parts out again.
    void setFrame(const platform::Rect& frame) override;
    void updateFrame();

    int loadingViewState() const { return m_state; }
    void setLoadingViewState(int state);
    void stopAnimating();

    std::shared_ptr<LoadingViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LoadingViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::string& reponseErrorNote() const { return m_reponseErrorNote; }
    void setReponseErrorNote(std::string note) { m_reponseErrorNote = std::move(note); }
    const std::shared_ptr<platform::Image>& loadingImage() const { return m_loadingImage; }
    void setLoadingImage(std::shared_ptr<platform::Image> image) { m_loadingImage = std::move(image); }
    const std::string& loadingNote() const { return m_loadingNote; }
    void setLoadingNote(std::string note) { m_loadingNote = std::move(note); }
    const std::shared_ptr<platform::Image>& noDataImage() const { return m_noDataImage; }
    void setNoDataImage(std::shared_ptr<platform::Image> image) { m_noDataImage = std::move(image); }
    const std::string& noDataNote() const { return m_noDataNote; }
    void setNoDataNote(std::string note) { m_noDataNote = std::move(note); }
    const std::shared_ptr<platform::Image>& netErrorImage() const { return m_netErrorImage; }
    void setNetErrorImage(std::shared_ptr<platform::Image> image) { m_netErrorImage = std::move(image); }
    const std::string& netErrorNote() const { return m_netErrorNote; }
    void setNetErrorNote(std::string note) { m_netErrorNote = std::move(note); }

    const std::shared_ptr<platform::ImageView>& loadingImageView() const { return m_loadingImageView; }
    void setLoadingImageView(std::shared_ptr<platform::ImageView> v) { m_loadingImageView = std::move(v); }
    const std::shared_ptr<platform::ImageView>& imageView() const { return m_imageView; }
    void setImageView(std::shared_ptr<platform::ImageView> v) { m_imageView = std::move(v); }
    const std::shared_ptr<platform::Label>& noteLabel() const { return m_noteLabel; }
    void setNoteLabel(std::shared_ptr<platform::Label> v) { m_noteLabel = std::move(v); }
    const std::shared_ptr<platform::Button>& reloadBtn() const { return m_reloadBtn; }
    void setReloadBtn(std::shared_ptr<platform::Button> v) { m_reloadBtn = std::move(v); }

    // The retry button's action.
    void touchReloadButtonAction();

  private:
    int m_state = 0;
    std::weak_ptr<LoadingViewDelegate> m_delegate;
    std::string m_reponseErrorNote;
    std::shared_ptr<platform::Image> m_loadingImage;
    std::string m_loadingNote;
    std::shared_ptr<platform::Image> m_noDataImage;
    std::string m_noDataNote;
    std::shared_ptr<platform::Image> m_netErrorImage;
    std::string m_netErrorNote;
    std::shared_ptr<platform::ImageView> m_loadingImageView;
    std::shared_ptr<platform::ImageView> m_imageView;
    std::shared_ptr<platform::Label> m_noteLabel;
    std::shared_ptr<platform::Button> m_reloadBtn;
};

} // namespace vuvar
