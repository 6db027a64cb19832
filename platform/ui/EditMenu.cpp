/*
 * Works out which edit commands a piece of edited text allows, names them, and shows them as a
 * menu in the view's window. editCommands reads the text's flags and the general pasteboard at the
 * moment it is called. showEditMenu turns each command into a MenuController item whose action
 * holds the view only weakly.
 */
#include "platform/ui/EditMenu.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

std::vector<EditCommand> editCommands(const EditableText& text) {
    std::vector<EditCommand> commands;
    // With a selection, no select or selectAll is offered; a secure entry with a selection gets
    // only paste, if that.
    if (text.hasSelection) {
        if (!text.secure) {
            commands.push_back(EditCommand::cut);
            commands.push_back(EditCommand::copy);
        }
    } else if (text.hasText) {
        // The words of a hidden text are not told by choosing one.
        if (!text.secure) commands.push_back(EditCommand::select);
        commands.push_back(EditCommand::selectAll);
    }
    // Paste depends only on the pasteboard, so it is offered even for empty or secure text.
    if (Pasteboard::general().hasStrings()) commands.push_back(EditCommand::paste);
    return commands;
}

const char* editCommandTitle(EditCommand command) {
    // In the order of EditCommand.
    static constexpr const char* kTitles[] = {"选择", "全选", "剪切", "复制", "粘贴"};
    // Indexed by the enum's value, so the table must stay in the same order as EditCommand.
    return kTitles[static_cast<int>(command)];
}

void showEditMenu(View& view, const Rect& target, const EditableText& text,
                  std::function<void(View& view, EditCommand command)> act) {
    auto shownIn = view.window();
    // A view outside any window gets no menu at all.
    if (!shownIn) return;
    std::vector<MenuController::Item> items;
    for (EditCommand which : editCommands(text))
        items.push_back({editCommandTitle(which), [weak = weakFrom<View>(&view), which, act] {
                             auto self = weak.lock();
                             // The choice is dropped if the view has gone or stopped being first
                             // responder since the menu appeared.
                             if (self && self->isFirstResponder()) act(*self, which);
                         }});
    MenuController::shared().showMenu(*shownIn, target, std::move(items));
}

} // namespace platform
