/*
 * Saves a picture to the photo album and shows the outcome as a caution alert. The write callback
 * and a delayed task share one Outcome, and whichever finishes second shows the tip, so it appears
 * after kSaveTipDelay, or later if the write is slower.
 */
#include "uikit/PictureSaving.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/PhotoLibrary.h"
#include "uikit/ZIZAlertView.h"

#include <optional>
#include <string>

namespace vuvar {

void savePictureToAlbum(const std::shared_ptr<platform::Image>& picture) {
    struct Outcome {
        bool waited = false;
        std::optional<bool> saved;
        void tellWhenReady() {
            if (!waited || !saved) return;
            ZIZAlertView::showAlertCaution(std::string(*saved ? kSavedText : kSaveFailedText));
        }
    };
    auto outcome = std::make_shared<Outcome>();
    // No picture counts as a failed write, and the tip still waits for the delay.
    if (!picture)
        outcome->saved = false;
    else
        platform::PhotoLibrary::create()->writeImageToSavedPhotosAlbum(
            picture, [outcome](const std::string&, const std::optional<platform::PhotoLibraryError>& error) {
                outcome->saved = !error;
                outcome->tellWhenReady();
            });
    platform::RunLoop::main().postAfterDetached(kSaveTipDelay, [outcome] {
        outcome->waited = true;
        outcome->tellWhenReady();
    });
}

} // namespace vuvar
