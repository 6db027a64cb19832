#pragma once
// Texts a view shows that are no views of their own (the lines of a web page), as a screen reader
// reads them. A kind of view with such texts adds a reader for them once; the window's list of
// visible texts (what tours and tests look for) takes them in with each view's own.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class View;

// Answers the texts of the views it knows, nothing for the others.
using TextsReader = std::function<std::vector<std::string>(const View& view)>;

// Main thread only.
void addReadableTexts(TextsReader reader);
std::vector<std::string> readableTexts(const View& view);

} // namespace platform
