#pragma once
// What the edit menu offers for a piece of text being edited, in the order it shows them: the
// phone's rules, shared by the app's own text inputs and the fields of web pages.
//   "选择" (the word at the press; not in a secure entry) and "全选" when it holds text and nothing
//   is selected, "剪切" and "复制" for a selection (never of a secure entry's text), "粘贴" while
//   the pasteboard holds text.
#include "platform/gfx/Geometry.h"

#include <functional>
#include <vector>

namespace platform {

class View;

// Half the height of what the menu points at for a press: about a line around the finger.
constexpr double kEditMenuTargetHalfHeight = 12;

// Tables of titles and names follow this order.
enum class EditCommand { select, selectAll, cut, copy, paste };

struct EditableText {
    bool hasText = false;
    bool hasSelection = false;
    bool secure = false; // its text is hidden: nothing of it is told or copied out
};

// The commands for the text as it stands and the pasteboard as it is now.
std::vector<EditCommand> editCommands(const EditableText& text);
// The command's name in the menu.
const char* editCommandTitle(EditCommand command);
// Shows the menu with the commands for the text of `view` (the input, or the web page, being
// edited), pointing at `target` (window coordinates). A command chosen acts only while the view is
// still there and still being edited: `act` is called with it then.
void showEditMenu(View& view, const Rect& target, const EditableText& text,
                  std::function<void(View& view, EditCommand command)> act);

} // namespace platform
