// The screens' fonts readied ahead of need on the loop's thread: one per turn of the loop, each
// once, and afterwards none of them has to be matched when a screen sets text in it.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/ScreenFonts.h"
#include "platform/gfx/TextLayout.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ScreenFonts, AreReadiedOneATurnAfterTheirPauseAndThenNeedNoMatching) {
    // On a thread of its own, whose fonts are all new to it.
    std::thread([] {
        auto& loop = platform::RunLoop::main();
        loop.reset();
        loop.useManualClock();
        const auto fonts = platform::screenFonts();
        ASSERT_GE(fonts.size(), 2u);
        const auto matched = [] { return platform::TextLayout::work().fontsMatched; };

        platform::prepareScreenFontsAhead(loop);
        loop.runUntilIdle();
        EXPECT_EQ(matched(), 0u) << "the launch's own work goes first";
        const platform::Duration step = platform::kScreenFontPause + platform::Duration(1e-6);
        for (std::size_t i = 1; i <= fonts.size(); ++i) {
            loop.advance(step);
            EXPECT_EQ(matched(), i) << "one font a turn, not all at once";
        }
        loop.advance(platform::Duration(1));
        EXPECT_EQ(matched(), fonts.size());

        for (const auto& font : fonts)
            platform::TextLayout::lineHeight(font);
        EXPECT_EQ(matched(), fonts.size()) << "every screen font was ready";
    }).join();
    platform::RunLoop::main().reset();
}

} // namespace
