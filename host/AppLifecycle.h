#pragma once
// Moves the running app to another state one step at a time, as the phone does, telling the app
// delegate and posting the platform's notification of each step in the phone's order:
// active -> inactive (will resign active), inactive -> background (did enter background),
// background -> inactive (will enter foreground), inactive -> active (did become active).
#include "host/AppHooks.h"
#include "platform/ui/Application.h"

namespace vuvar {

void moveApplicationTo(platform::ApplicationState target, const AppHooks& hooks,
                       platform::Application& app = platform::Application::shared());

} // namespace vuvar
