// A key typed into the steward report's content while it holds 64 KiB in 2,000 lines: the letter
// goes in through the view's editing flow, the screen is laid out and the whole window drawn, as
// the window host draws a frame. At the content's end, in its middle and at its start (the caret
// put there first); also the same bytes as one paragraph. Target: under 16.7 ms per key (one
// frame at 60 Hz) in a Release build, near idle and beside 8 busy processes. "max_ms" is the
// slowest key of the run, "late_keys" how many of its "keys" took longer than a frame, "paste_ms"
// the paste of it all, laid out and drawn.
// Also 300 keys typed one after the other into a field holding a line of 64 KiB of Chinese (one
// line, no spaces), at its end, in its middle and near its start: the line is laid out in pieces,
// and a key should cost the piece it falls in ("layouts_per_key": the texts laid out for a key, its
// pieces measured again and what the frame draws).
// Also the caret moved up and down through the full report a line at a time (2,000 lines of
// letters, or of Chinese), each move shown and the screen laid out: a move should cost the lines
// it passes, not the text before the caret.
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "publish/StewardReportAddViewController.h"
#include "tests/support/ChineseText.h"
#include "tests/support/LongText.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

using namespace platform;

namespace {

// The steward report's form in a window of the phone's size, its content being written in
// (nothing when it does not take typing, and the run says so).
std::shared_ptr<TextView> openReport(Window& window, benchmark::State& state) {
    RunLoop::main().reset();
    RunLoop::main().useManualClock();
    window.makeKeyAndVisible();
    auto navigation = vuvar::KZQPlainNavgationController::create(vuvar::KZQPlainViewController::create());
    window.setRootViewController(navigation);
    auto form = vuvar::StewardReportAddViewController::create();
    navigation->pushViewController(form, false);
    window.layoutIfNeeded();
    auto content = form->contentTextView();
    if (window.tapView(content) && content->isFirstResponder()) return content;
    state.SkipWithError("the report's content does not take typing");
    return nullptr;
}

void BM_KeyTypedIntoAFullReport(benchmark::State& state) {
    support::TempHome home;
    auto window = Window::create({0, 0, 375, 667});
    auto content = openReport(*window, state);
    if (!content) return;
    // 2,000 lines, or the same bytes as one paragraph (its lines wrapped, none broken).
    std::string text = support::filledLines(2000, 32);
    if (state.range(1) == 1) std::replace(text.begin(), text.end(), '\n', ' ');
    // The paste itself, laid out and drawn: every paragraph is measured once.
    auto frame = Image::create(750, 1334, 2);
    const auto pasteStart = std::chrono::steady_clock::now();
    content->paste(text);
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    Renderer::renderInto(*window, frame);
    state.counters["paste_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pasteStart).count();
    const char* names[] = {"at the end", "in the middle", "at the start"};
    const auto which = static_cast<std::size_t>(state.range(0));
    const std::size_t middle = utf16Length(text.substr(0, text.find("line 1000 ") + 12));
    const char* shapes[] = {"2000 lines", "one paragraph"};
    const std::size_t caret[] = {utf16Length(text), middle, 0};
    content->setSelectedRange({caret[which], 0});
    RunLoop::main().runUntilIdle();
    Renderer::renderInto(*window, frame);
    double slowest = 0;
    int late = 0, keys = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window->typeText("k");
        RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        Renderer::renderInto(*window, frame);
        benchmark::DoNotOptimize(frame->data());
        const double took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, took);
        late += took > 1000.0 / 60;
        ++keys;
        // The letter goes again, so that every key finds the same text.
        state.PauseTiming();
        window->deleteBackward();
        RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    state.counters["max_ms"] = slowest;
    state.counters["late_keys"] = late;
    state.counters["keys"] = keys;
    state.SetLabel(std::string(names[which]) + ", " + shapes[state.range(1)]);
    content->resignFirstResponder();
    window->setRootViewController(nullptr);
    RunLoop::main().reset();
}
BENCHMARK(BM_KeyTypedIntoAFullReport)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_CaretMovedThroughAFullReport(benchmark::State& state) {
    support::TempHome home;
    auto window = Window::create({0, 0, 375, 667});
    auto content = openReport(*window, state);
    if (!content) return;
    constexpr int kLines = 2000;
    std::string text = support::filledLines(kLines, 32);
    if (state.range(0) == 1) {
        text.clear();
        for (int i = 0; i < kLines; ++i)
            text += support::chineseLine(30) + (i + 1 < kLines ? "\n" : "");
    }
    content->paste(text);
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    // From the end up to the first line, then down again.
    int line = kLines - 1, step = -1, moves = 0;
    double slowest = 0;
    for (auto _ : state) {
        if (line + step < 0 || line + step >= kLines) step = -step;
        const auto start = std::chrono::steady_clock::now();
        content->moveCaret(step < 0 ? CaretMovement::up : CaretMovement::down, false);
        RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        slowest = std::max(
            slowest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        line += step;
        ++moves;
    }
    state.counters["max_ms"] = slowest;
    state.counters["moves"] = moves;
    state.SetLabel(state.range(0) == 1 ? "2000 lines of Chinese" : "2000 lines of letters");
    content->resignFirstResponder();
    window->setRootViewController(nullptr);
    RunLoop::main().reset();
}
BENCHMARK(BM_CaretMovedThroughAFullReport)->DenseRange(0, 1)->Iterations(4000)->Unit(benchmark::kMicrosecond);

constexpr int kFieldKeys = 300;

void BM_KeyTypedIntoALongChineseField(benchmark::State& state) {
    support::TempHome home;
    RunLoop::main().reset();
    RunLoop::main().useManualClock();
    auto window = Window::create({0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto screen = vuvar::KZQPlainViewController::create();
    auto navigation = vuvar::KZQPlainNavgationController::create(screen);
    window->setRootViewController(navigation);
    window->layoutIfNeeded();
    auto field = TextField::create({15, 120, 345, 40});
    field->setBorderStyle(TextBorderStyle::roundedRect);
    screen->view()->addSubview(field);
    window->layoutIfNeeded();
    if (!window->tapView(field) || !field->isFirstResponder()) {
        state.SkipWithError("the field does not take typing");
        return;
    }
    // Room left for the keys typed, which stay: each key moves all that follows it, as in writing.
    const std::string text = support::chineseLine(64 * 1024 - 3 * kFieldKeys);
    auto frame = Image::create(750, 1334, 2);
    const auto pasteStart = std::chrono::steady_clock::now();
    field->paste(text);
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    Renderer::renderInto(*window, frame);
    state.counters["paste_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pasteStart).count();
    const char* names[] = {"at the end", "in the middle", "near the start"};
    const auto which = static_cast<std::size_t>(state.range(0));
    const std::size_t characters = utf16Length(text);
    const std::size_t caret[] = {characters, characters / 2, 10};
    field->setSelectedRange({caret[which], 0});
    RunLoop::main().runUntilIdle();
    Renderer::renderInto(*window, frame);
    const std::size_t layoutsBefore = TextLayout::work().layouts;
    double slowest = 0;
    int late = 0, keys = 0;
    for (auto _ : state) {
        // Each key another ideograph, as in writing: no text typed is one laid out before.
        const unsigned ideograph = 0x4E00 + static_cast<unsigned>(keys % 20000);
        const std::string key{char(0xE0 | (ideograph >> 12)), char(0x80 | ((ideograph >> 6) & 0x3F)),
                              char(0x80 | (ideograph & 0x3F))};
        const auto start = std::chrono::steady_clock::now();
        window->typeText(key);
        RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        Renderer::renderInto(*window, frame);
        benchmark::DoNotOptimize(frame->data());
        const double took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, took);
        late += took > 1000.0 / 60;
        ++keys;
    }
    state.counters["max_ms"] = slowest;
    state.counters["late_keys"] = late;
    state.counters["keys"] = keys;
    state.counters["layouts_per_key"] =
        keys ? double(TextLayout::work().layouts - layoutsBefore) / keys : 0.0;
    state.SetLabel(names[which]);
    field->resignFirstResponder();
    window->setRootViewController(nullptr);
    RunLoop::main().reset();
}
BENCHMARK(BM_KeyTypedIntoALongChineseField)
    ->DenseRange(0, 2)
    ->Iterations(kFieldKeys)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
