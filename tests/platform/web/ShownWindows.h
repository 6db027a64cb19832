#pragma once
// What a page could show beside the app: the windows mapped on the test's X display. The engine's
// pages are offscreen and show none.
#include <optional>
#include <vector>

namespace webtest {

// The X ids of the top-level windows shown on the display; none when it cannot be opened.
std::optional<std::vector<unsigned long>> shownWindows();
// Asks each window to close, as its close button does (a dialog then answers as cancelled).
void closeWindows(const std::vector<unsigned long>& windows);

} // namespace webtest
