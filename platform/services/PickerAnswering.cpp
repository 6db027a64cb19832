/*
 * Finds the picker to answer by walking from the key window's root screen down the chain of
 * screens each one presents, then casting the topmost.
 */
#include "platform/services/PickerAnswering.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

std::shared_ptr<PickerAnswering> PickerAnswering::visiblePicker() {
    auto window = Window::keyWindow();
    if (!window) return nullptr;
    auto top = window->rootViewController();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    // Null when the top screen is not a PickerAnswering, even if a picker sits lower in the chain.
    return std::dynamic_pointer_cast<PickerAnswering>(top);
}

} // namespace platform
