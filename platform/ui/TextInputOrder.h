#pragma once
// The order in which a person steps through text inputs with the keyboard toolbar's arrows or
// with Tab: the inputs of the same screen as the one being edited (the nearest view that belongs
// to a view controller, else the window) that can be edited and are not hidden, in reading order
// (top to bottom, then left to right, by their place in the window).
#include <memory>
#include <vector>

namespace platform {

class View;

std::vector<std::shared_ptr<View>> textInputsInOrder(const View& input);
// The input `step` places after (positive) or before (negative) `input`; nullptr past either end.
std::shared_ptr<View> neighbouringTextInput(const View& input, int step);
// Moves the editing to that neighbour. False when there is none or it does not take the focus.
bool moveToNeighbouringTextInput(const View& input, int step);

} // namespace platform
