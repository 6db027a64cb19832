#include "web/WebPagePictures.h"

#include "media/CameraAlbumHelper.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/gfx/Image.h"
#include "platform/services/ImagePickerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vuvar {

namespace {

// The screen that shows the view: the first controller up its responder chain.
std::shared_ptr<platform::ViewController> screenOf(platform::WebView& view) {
    for (auto next = view.nextResponder(); next; next = next->nextResponder())
        if (auto screen = std::dynamic_pointer_cast<platform::ViewController>(next)) return screen;
    return nullptr;
}

// Writes the picture for the page, on a worker thread; the path, or none when it could not be
// written. Each pick has a folder of its own, so the page sees the file as "photo.jpg".
std::vector<std::string> writePicture(const platform::Image& picture, int pick) {
    namespace fs = std::filesystem;
    const fs::path folder = WebPagePictures::folder();
    std::error_code ec;
    // What earlier runs left goes with this run's first pick; later, the picks before the latest
    // few.
    if (pick == 1) fs::remove_all(folder, ec);
    fs::remove_all(folder / std::to_string(pick - WebPagePictures::kKeptPicks), ec);
    const fs::path path = folder / std::to_string(pick) / "photo.jpg";
    fs::create_directories(path.parent_path(), ec);
    const std::string bytes = picture.jpegData(WebPagePictures::kJpegQuality);
    if (bytes.empty() || !platform::writeFileAtomically(path, bytes)) {
        platform::debugLog("web page pictures: the picture could not be written to " + path.string());
        return {};
    }
    return {path.string()};
}

// One page's choice, from the action sheet to the file handed to the page. One at a time (the
// web view asks for one at a time); it keeps itself alive until it has answered.
class PictureChoice : public std::enable_shared_from_this<PictureChoice>,
                      public platform::ActionSheetDelegate,
                      public platform::ImagePickerControllerDelegate {
  public:
    PictureChoice(std::shared_ptr<platform::ViewController> screen, platform::WebView::FileChoice choice)
        : m_screen(std::move(screen)), m_choice(std::move(choice)) {}

    static void begin(platform::WebView& view, platform::WebView::FileChoice choice) {
        auto screen = screenOf(view);
        if (!screen) return choice.done({});
        s_current = std::make_shared<PictureChoice>(screen, std::move(choice));
        s_current->ask();
    }

    void actionSheet_clickedButtonAtIndex(platform::ActionSheet&, int buttonIndex) override {
        if (buttonIndex == 0)
            openPicker(platform::ImagePickerSourceType::camera);
        else if (buttonIndex == 1)
            openPicker(platform::ImagePickerSourceType::photoLibrary);
        else
            finish({});
    }

    void imagePickerController_didFinishPickingImage(platform::ImagePickerController& picker,
                                                     const std::shared_ptr<platform::Image>& image,
                                                     const platform::ImagePickerInfo&) override {
        auto keep = shared_from_this();
        dismiss(picker);
        if (!image) return finish({});
        static int picks = 0;
        platform::DispatchQueue::global().async([keep, image, pick = ++picks] {
            auto written = writePicture(*image, pick);
            platform::DispatchQueue::main().async([keep, written] { keep->finish(written); });
        });
    }

    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override {
        auto keep = shared_from_this();
        dismiss(picker);
        finish({});
    }

  private:
    void ask() {
        auto screen = m_screen.lock();
        if (!screen) return finish({});
        const auto& bundle = platform::Bundle::main();
        auto sheet = platform::ActionSheet::create(
            "", weak_from_this(), bundle.localizedString("alert_cancel"), "",
            {bundle.localizedString("alert_camera"), bundle.localizedString("alert_album")});
        sheet->setActionSheetStyle(platform::ActionSheetStyle::blackTranslucent);
        if (!sheet->showInView(screen->view())) finish({});
    }

    void openPicker(platform::ImagePickerSourceType source) {
        if (!CameraAlbumHelper::sourceUsable(source)) return finish({});
        auto screen = m_screen.lock();
        if (!screen) return finish({});
        auto picker = platform::ImagePickerController::create();
        picker->setDelegate(std::weak_ptr<platform::ImagePickerControllerDelegate>(shared_from_this()));
        picker->setSourceType(source);
        screen->presentViewController(picker, true);
    }

    void dismiss(platform::ImagePickerController& picker) {
        if (auto screen = m_screen.lock())
            screen->dismissViewControllerAnimated(true);
        else
            picker.dismissViewControllerAnimated(true);
    }

    void finish(const std::vector<std::string>& paths) {
        auto keep = shared_from_this();
        if (auto done = std::exchange(m_choice.done, nullptr)) done(paths);
        if (s_current.get() == this) s_current.reset();
    }

    std::weak_ptr<platform::ViewController> m_screen;
    platform::WebView::FileChoice m_choice;
    static inline std::shared_ptr<PictureChoice> s_current;
};

} // namespace

void WebPagePictures::install() {
    platform::WebView::setFileChooser([](platform::WebView& view, platform::WebView::FileChoice choice) {
        PictureChoice::begin(view, std::move(choice));
    });
}

std::filesystem::path WebPagePictures::folder() {
    return platform::appDataDir() / "tmp" / "page-files";
}

} // namespace vuvar
