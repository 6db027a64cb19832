#pragma once
// The app's window on the X display for the benchmarks that run the real `vuvar` window
// (tests/support/AppWindow.h), and their start.
#include "tests/support/AppWindow.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace benchwindow {

using support::AppWindow;
using support::Clock;
using support::openDisplay;
using support::prepareHome;
using support::processMB;
using support::readFile;

// The start of a benchmark of the real window: the display, and `home` made ready as prepareHome
// makes it. Null, with the benchmark skipped saying why, when there is no display or the tour failed.
inline Display* openWithHome(benchmark::State& state, const std::filesystem::path& work,
                             const std::filesystem::path& home, const std::string& host,
                             const std::string& tour, const std::string& binary) {
    Display* display = openDisplay();
    if (!display) {
        state.SkipWithError("no display: run it under tests/support/with-display.sh");
        return nullptr;
    }
    if (!prepareHome(work, home, host, tour, binary)) {
        state.SkipWithError("the tour that prepares the data folder failed");
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}

} // namespace benchwindow
