#pragma once
// The app's screens in the registry through which core's router and one feature reach the screens
// of another: each page code's screen, the message list, the fixed-title web page and the
// community chooser. The app registers them at launch; tests that mount real screens without a
// launch register them the same way.
namespace vuvar {

void registerScreenTargets();

} // namespace vuvar
