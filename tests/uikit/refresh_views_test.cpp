/*
 * Checks the pull-to-refresh header and footer. Each holds six animation frames for idle, pulling
 * and refreshing, none for no-more-data, and the header's first idle frame differs from the
 * footer's. A refresh begun on a scroll view runs the header's callback once and animates; ending
 * it stops the animation and stamps the time label.
 */
#include "uikit/KZQRefreshFooter.h"
#include "uikit/KZQRefreshHeader.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/app/CoreTest.h"

#include <gtest/gtest.h>

using namespace vuvar;
using State = platform::RefreshControl::State;

class RefreshViews : public vuvar::test::CoreTest {};

TEST_F(RefreshViews, HeaderAndFooterPlayTheirSixFramesInEveryState) {
    auto header = KZQRefreshHeader::create();
    auto footer = KZQRefreshFooter::create();
    for (State state : {State::idle, State::pulling, State::refreshing}) {
        ASSERT_EQ(header->imagesForState(state).size(), 6u);
        ASSERT_EQ(footer->imagesForState(state).size(), 6u);
    }
    EXPECT_NE(header->imagesForState(State::idle)[0], footer->imagesForState(State::idle)[0]);
    EXPECT_TRUE(header->imagesForState(State::noMoreData).empty());
}

TEST_F(RefreshViews, RefreshingAnimatesAndItsEndStampsTheTime) {
    auto scroll = platform::ScrollView::create();
    scroll->setFrame({0, 0, 375, 600});
    scroll->setContentSize({375, 2000});
    int runs = 0;
    auto header = KZQRefreshHeader::create([&] { ++runs; });
    scroll->setRefreshHeader(header);
    EXPECT_FALSE(header->gifView()->isHidden());
    EXPECT_FALSE(header->gifView()->isAnimating());
    header->beginRefreshing();
    // The main loop is drained before counting, so the callback is counted even if beginRefreshing
    // only posts it to the loop.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(header->gifView()->isAnimating());
    EXPECT_EQ(header->lastUpdatedTimeLabel()->text(), "最后更新：无记录");
    header->endRefreshing();
    EXPECT_FALSE(header->gifView()->isAnimating());
    // rfind at position 0 is a prefix test: the label must begin with today's stamp, and the clock
    // part after it is not checked.
    EXPECT_EQ(header->lastUpdatedTimeLabel()->text().rfind("最后更新：今天 ", 0), 0u);
}
