#include "web/WebPagePictures.h"

#include "media/CameraAlbumHelper.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessEnd.h"
#include "platform/foundation/UniqueFd.h"
#include "platform/gfx/Image.h"
#include "platform/services/ImagePickerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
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

void removeEntry(int parent, const char* name);

// Everything inside the open folder `folder`: what stands there is removed, never followed (a link
// goes, not what it points to).
void removeInside(int folder) {
    const int copy = ::dup(folder);
    if (copy < 0) return;
    std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(copy), ::closedir);
    if (!entries) {
        ::close(copy);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(entries.get()))
        if (std::string_view name = entry->d_name; name != "." && name != "..") names.emplace_back(name);
    for (const auto& name : names)
        removeEntry(folder, name.c_str());
}

// Whatever stands at `name` inside the open folder `parent`: a folder with what it holds, anything
// else (a link, a file) itself.
void removeEntry(int parent, const char* name) {
    if (::unlinkat(parent, name, 0) == 0 || (errno != EISDIR && errno != EPERM)) return;
    if (platform::UniqueFd inner(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        inner)
        removeInside(inner.get());
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// The folder `name` inside the open folder `parent`, made when missing. Anything else standing there
// (a link, a file) is removed first, so that nothing is ever written through it; `fresh`: a folder
// standing there goes too, with what it holds.
platform::UniqueFd ownFolder(int parent, const char* name, bool fresh) {
    if (fresh) removeEntry(parent, name);
    for (int attempt = 0; attempt < 2; ++attempt) {
        platform::UniqueFd folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder || (errno != ENOENT && errno != ELOOP && errno != ENOTDIR)) return folder;
        if (errno != ENOENT) removeEntry(parent, name);
        ::mkdirat(parent, name, 0700);
    }
    return platform::UniqueFd();
}

// Writes the bytes as the file `name` of the open folder, whole or not at all (under another name
// until they are all written).
bool writeInto(int folder, const char* name, std::string_view bytes) {
    const std::string partial = std::string(name) + ".part";
    platform::UniqueFd file(
        ::openat(folder, partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file) return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return file.close() && ::renameat(folder, partial.c_str(), folder, name) == 0;
}

// Writes the picture for the page, on a worker thread; the path, or none when it could not be
// written. Each pick has a folder of its own, so the page sees the file as "photo.jpg". It is
// written only inside the data folder: a link or a file that another program put in the way, at
// any step of the path below the data folder, is removed, never followed.
std::vector<std::string> writePicture(const platform::Image& picture, int pick) {
    const platform::FileWrite write;
    const std::string bytes = picture.jpegData(WebPagePictures::kJpegQuality);
    const std::string pickName = std::to_string(pick);
    const platform::UniqueFd data(::open(platform::appDataDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    platform::UniqueFd tmp = data ? ownFolder(data.get(), "tmp", false) : platform::UniqueFd();
    platform::UniqueFd pages = tmp ? ownFolder(tmp.get(), "page-files", false) : platform::UniqueFd();
    platform::UniqueFd folder;
    if (pages) {
        // What earlier runs left goes with this run's first pick; later, the picks before the
        // latest few.
        if (pick == 1) removeInside(pages.get());
        removeEntry(pages.get(), std::to_string(pick - WebPagePictures::kKeptPicks).c_str());
        folder = ownFolder(pages.get(), pickName.c_str(), true);
    }
    const auto path = WebPagePictures::folder() / pickName / "photo.jpg";
    if (bytes.empty() || !folder || !writeInto(folder.get(), "photo.jpg", bytes)) {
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
        auto withdraw = choice.withdraw;
        s_current = std::make_shared<PictureChoice>(screen, std::move(choice));
        *withdraw = [weak = std::weak_ptr<PictureChoice>(s_current)] {
            if (auto current = weak.lock()) current->withdraw();
        };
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
        m_sheet = sheet;
        if (!sheet->showInView(screen->view())) finish({});
    }

    // The page no longer waits for the choice: what shows for it goes, and nothing is answered.
    void withdraw() {
        auto keep = shared_from_this();
        m_choice.done = nullptr;
        if (auto sheet = m_sheet.lock(); sheet && sheet->isVisible()) {
            sheet->setDelegate({});
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        }
        if (auto picker = m_picker.lock()) {
            picker->setDelegate(std::weak_ptr<platform::ImagePickerControllerDelegate>());
            if (auto presenting = picker->presentingViewController();
                presenting && presenting->presentedViewController() == picker)
                presenting->dismissViewControllerAnimated(false);
        }
        if (s_current.get() == this) s_current.reset();
    }

    void openPicker(platform::ImagePickerSourceType source) {
        if (!CameraAlbumHelper::sourceUsable(source)) return finish({});
        auto screen = m_screen.lock();
        if (!screen) return finish({});
        auto picker = platform::ImagePickerController::create();
        picker->setDelegate(std::weak_ptr<platform::ImagePickerControllerDelegate>(shared_from_this()));
        picker->setSourceType(source);
        m_picker = picker;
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
    std::weak_ptr<platform::ActionSheet> m_sheet;
    std::weak_ptr<platform::ImagePickerController> m_picker;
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
