#pragma once
// Where the window sends a web link: the desktop's browser.
#include <string>

namespace vuvar {

// Opens the link with the desktop's launcher (xdg-open, found on the PATH), started with the
// environment the desktop gave the app (platform::WebEngine::desktopEnvironment): without what the
// app set for its own web engine, which the browser would otherwise take for its own. The launcher
// is waited for on a thread of its own, so that it leaves no zombie behind. False when there is no
// launcher to start (the app then shows its notice).
bool openInDesktopBrowser(const std::string& url);

} // namespace vuvar
