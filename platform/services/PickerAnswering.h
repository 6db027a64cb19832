#pragma once
// How a picker on screen is answered without touching it: the headless driver's `pick N...` and
// `pick-cancel`, and tests that script the user. Positions count from 1 in the order the picker
// shows its pictures.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class PickerAnswering {
  public:
    virtual ~PickerAnswering() = default;
    // Picks the pictures at those positions, in that order, and finishes as the user's own taps
    // would. Empty on success, else why nothing was picked.
    virtual std::string pickPositions(const std::vector<int>& positions) = 0;
    // Leaves the picker as its cancel button does.
    virtual void cancelPicking() = 0;

    // The picker at the top of the key window's presented screens, if that is a picker.
    static std::shared_ptr<PickerAnswering> visiblePicker();
};

} // namespace platform
