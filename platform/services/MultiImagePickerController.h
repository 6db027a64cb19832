#pragma once
// The multi-select picker: the photos and videos of the saved-photos album (oldest first) in a
// grid where each tap chooses or un-chooses one; "完成" hands the chosen items over in the order
// they were chosen, "取消" gives up. Beyond its maximum it refuses with its own notice and keeps
// the choice as it was. It is a navigation stack presented modally.
#include "platform/foundation/Lifetime.h"
#include "platform/services/PickerAnswering.h"
#include "platform/services/PickerGridViewController.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Asset;
class BarButtonItem;
class Image;
class MultiImagePickerController;

// One chosen item.
struct PickedMedia {
    std::string mediaType;    // "public.image" or "public.movie"
    std::string referenceURL; // the library asset's reference
    std::shared_ptr<Image>
        originalImage; // a photo's picture, upright and fitted to the screen; none for a video
};

class MultiImagePickerControllerDelegate {
  public:
    virtual ~MultiImagePickerControllerDelegate() = default;
    // The picker stays until dismissed.
    virtual void multiImagePickerController_didFinishPickingMedia(MultiImagePickerController&,
                                                                  const std::vector<PickedMedia>&) {}
    virtual void multiImagePickerControllerDidCancel(MultiImagePickerController&) {}
};

class MultiImagePickerController : public NavigationController, public PickerAnswering {
  public:
    static constexpr const char* kImageType = "public.image";
    static constexpr const char* kMovieType = "public.movie";
    static constexpr const char* kLimitNotice = "最多只能选择%d项";

    static std::shared_ptr<MultiImagePickerController> create();
    explicit MultiImagePickerController(CreateKey);

    // 0: no limit.
    int maximumNumberOfSelection() const { return m_maximum; }
    void setMaximumNumberOfSelection(int maximum) { m_maximum = maximum; }
    void setDelegate(std::weak_ptr<MultiImagePickerControllerDelegate> delegate) {
        m_pickerDelegate = std::move(delegate);
    }
    std::shared_ptr<MultiImagePickerControllerDelegate> pickerDelegate() const {
        return m_pickerDelegate.lock();
    }

    // A tap on the item at that index: chooses or un-chooses it; false when the maximum refused it.
    bool toggleItem(int index);
    // The chosen indices, in the order chosen.
    const std::vector<int>& chosen() const { return m_chosen; }
    int numberOfItems() const { return int(m_assets.size()); }
    void finish();
    void cancel();

    void viewDidLoad() override;
    std::string pickPositions(const std::vector<int>& positions) override;
    void cancelPicking() override { cancel(); }

  private:
    void showChoice();
    void cancelFromBar(BarButtonItem&);
    void finishFromBar(BarButtonItem&);

    int m_maximum = 0;
    std::weak_ptr<MultiImagePickerControllerDelegate> m_pickerDelegate;
    std::vector<std::shared_ptr<Asset>> m_assets;
    std::vector<int> m_chosen;
    std::shared_ptr<PickerGridViewController> m_grid;
};

} // namespace platform
