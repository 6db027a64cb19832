#pragma once
// The main of a benchmark of web pages: the engine started (it needs a display: run the benchmark
// with tests/support/with-display.sh), a key window of the phone's size for the pages, and the
// engine's processes ended after the runs.
#include "platform/ui/Window.h"
#include "platform/web/WebEngine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace benchload {

inline int runWithEngine(int argc, char** argv, const char* name,
                         const std::function<void(const std::shared_ptr<platform::Window>&)>& ready) {
    benchmark::Initialize(&argc, argv);
    auto& engine = platform::WebEngine::shared();
    if (!engine.start()) {
        std::fprintf(stderr, "%s: %s (run it with tests/support/with-display.sh)\n", name,
                     engine.unavailableReason().c_str());
        return 1;
    }
    auto window = platform::Window::create({0, 0, 375, 667});
    window->makeKeyAndVisible();
    ready(window);
    benchmark::RunSpecifiedBenchmarks();
    ready(nullptr);
    window.reset();
    engine.shutdown();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchload
