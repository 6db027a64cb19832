// The home page's cells: the advert carousel row, the community facts row and the function grid,
// laid out for their data, taps going where they should, and absent data.
#include "core/KZQBaseViewController.h"
#include "core/StatisticsinfoModel.h"
#include "home/FrontPageCommandButton.h"
#include "home/FrontPageIndexCommandCell.h"
#include "home/FrontPageInfoCell.h"
#include "home/ReplyModel.h"
#include "home/ShowPicturesCell.h"
#include "home/StewardlListItemCell.h"
#include "platform/gfx/Image.h"
#include "platform/services/PictureCache.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/Renderer.h"
#include "tests/support/app/AppWindowTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using namespace vuvar;

namespace {

// Compares the colour channels with a 0.02 tolerance so that render rounding does not fail a pixel
// check. Alpha is not compared.
bool near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02;
}
// Reads the pixel at a point given in view coordinates. It multiplies by the image's scale to
// reach the pixel grid and truncates.
Color at(const Image& image, double x, double y) {
    return image.pixel(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
}
// The colour expected where the gaps between tiles show through.
const Color kBackground = Color::fromRGB255(247, 247, 247);

class HomeCellsTest : public support::AppWindowTest {
  protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        // The cache is cleared before and after each test so that pictures cached by one test are
        // not used by another.
        PictureCache::shared().reset();
    }
    void TearDown() override {
        PictureCache::shared().reset();
        AppWindowTest::TearDown();
    }
    // Puts the cell in the window as the home page's table would show it.
    template <class Cell> void show(const std::shared_ptr<Cell>& cell, double height) {
        // The width is 375, which all the layout numbers below assume.
        cell->setFrame({0, 0, 375, height});
        window->addSubview(cell);
        window->layoutIfNeeded();
    }
};

// ---- community facts ----

TEST(StatisticsinfoModel, ReadsTheFactsFromTheReplyEntries) {
    // "812" and 30 both read as integers, while buildlArea stays text so that "1250.5" keeps its
    // decimals.
    auto model = modelFromReply<StatisticsinfoModel>(Json{{"communityId", 7},
                                                          {"residentNum", "812"},
                                                          {"parkingSpaceNum", 30},
                                                          {"month", "2026-11"},
                                                          {"buildlArea", "1250.5"}});
    ASSERT_TRUE(model);
    EXPECT_EQ(model->communityId, 7);
    EXPECT_EQ(model->residentNum, 812);
    EXPECT_EQ(model->parkingSpaceNum, 30);
    EXPECT_EQ(model->month, "2026-11");
    EXPECT_EQ(model->buildlArea, "1250.5");
}

// With no model, or with a model lacking the entries, the tiles show zero with their units.
// residentNum 812.7 shows as 812 because the fraction is dropped. Subtitles and pictures are
// fixed, and no tile takes taps.
TEST_F(HomeCellsTest, FactTilesShowTheirTextsAndZeroWithoutAModel) {
    struct Case {
        std::optional<StatisticsinfoModel> model;
        std::vector<std::string> titles;
    };
    StatisticsinfoModel facts;
    facts.buildlArea = "1250.5";
    facts.residentNum = 812.7;
    facts.parkingSpaceNum = 30;
    StatisticsinfoModel empty; // a reply without the entries
    const std::vector<Case> cases = {
        {std::nullopt, {"0m²", "0户", "0个"}},
        {facts, {"1250.5m²", "812户", "30个"}},
        {empty, {"0m²", "0户", "0个"}}, // no building area on record is none, not an empty number
    };
    // One cell is reused across the cases, so each setModel has to replace every text the previous
    // case set.
    auto cell = FrontPageInfoCell::create("info");
    show(cell, 60);
    for (const auto& c : cases) {
        cell->setModel(c.model);
        const std::vector<std::shared_ptr<FrontPageInfoButton>> tiles = {
            cell->buidingAreaInfoButton(), cell->livingGroupInfoButton(), cell->parkingNumInfoButton()};
        const std::vector<std::string> subtitles = {"建筑面积", "入住户数", "停车位"};
        const std::vector<std::string> images = {"frontpage_buildingarea", "frontpage_livinggroup",
                                                 "frontpage_parkingnum"};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(tiles[i]->mainTitleLabel()->text(), c.titles[i]);
            EXPECT_EQ(tiles[i]->subtitleLabel()->text(), subtitles[i]);
            EXPECT_EQ(tiles[i]->forgeImageView()->image(), Image::named(images[i]));
            EXPECT_FALSE(tiles[i]->hasActionsForEvents(ControlEventAllEvents)); // a tap does nothing
        }
    }
}

// Three tiles share 375 points with two 1-point lines, so w = 373/3 ≈ 124.33 and tile i starts at
// i×(w+1). The 22-point picture is centred 30 left of the tile's middle. The main title starts 5
// past the picture and ends at the tile's edge, and the two titles are centred at 20 and 40 in the
// 60-point row.
TEST_F(HomeCellsTest, FactTilesShareTheRowWithOnePointLinesBetween) {
    auto cell = FrontPageInfoCell::create("info");
    show(cell, 60);
    cell->setModel(std::nullopt);
    window->layoutIfNeeded();
    const double w = (375.0 - 2) / 3;
    const std::vector<std::shared_ptr<FrontPageInfoButton>> tiles = {
        cell->buidingAreaInfoButton(), cell->livingGroupInfoButton(), cell->parkingNumInfoButton()};
    for (std::size_t i = 0; i < 3; ++i) {
        const Rect f = tiles[i]->frame();
        EXPECT_NEAR(f.x, (w + 1) * static_cast<double>(i), 0.01);
        EXPECT_NEAR(f.width, w, 0.01);
        EXPECT_NEAR(f.height, 60, 0.01);
        const Rect image = tiles[i]->forgeImageView()->frame();
        EXPECT_NEAR(image.width, 22, 0.01);
        EXPECT_NEAR(image.center().x, w / 2 - 30, 0.01);
        EXPECT_NEAR(image.center().y, 30, 0.01);
        const Rect main = tiles[i]->mainTitleLabel()->frame();
        const Rect sub = tiles[i]->subtitleLabel()->frame();
        EXPECT_NEAR(main.x, image.maxX() + 5, 0.01);
        EXPECT_NEAR(main.maxX(), w, 0.01);
        EXPECT_NEAR(main.center().y, 20, 0.01);
        EXPECT_NEAR(sub.x, main.x, 0.01);
        EXPECT_NEAR(sub.center().y, 40, 0.01);
    }
    // The render checks the gap by colour: x = w+0.5 falls in the first 1-point gap, and 2 points
    // either side lies inside the white tiles.
    auto image = Renderer::render(*window);
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(at(*image, w + 0.5, 5), kBackground)); // the line between tiles
    EXPECT_TRUE(near(at(*image, w - 2, 5), Color::white()));
    EXPECT_TRUE(near(at(*image, w + 2, 5), Color::white()));
}

// Each text must fit its label. "1250.5m²" keeps the 14-point font, while the 18-digit area makes
// the font shrink below 14.
TEST_F(HomeCellsTest, ALongBuildingAreaShrinksToFitItsTile) {
    auto cell = FrontPageInfoCell::create("info");
    show(cell, 60);
    StatisticsinfoModel facts;
    // facts is reused, so only the building area changes between the two passes.
    for (const std::string area : {"1250.5", "123456789012345.75"}) {
        facts.buildlArea = area;
        cell->setModel(facts);
        window->layoutIfNeeded();
        auto label = cell->buidingAreaInfoButton()->mainTitleLabel();
        EXPECT_EQ(label->text(), area + "m²");
        EXPECT_LE(label->sizeThatFits({0, 0}).width, label->frame().width + 0.01);
        if (area == "1250.5") {
            EXPECT_EQ(label->font().size, 14);
        } else {
            EXPECT_LT(label->font().size, 14);
        }
    }
}

// ---- function grid ----

class Clicks : public FrontPageIndexCommandCellDelegate {
  public:
    // Records each tapped tile's tag, which the grid sets to the tile's position.
    void onCommandClick(Button& button) override { tags.push_back(button.tag()); }
    std::vector<int> tags;
};

// Function entries named 功能0 to 功能(n-1), with every other field left at its default.
std::vector<ConfFuncsModel> functions(int n) {
    std::vector<ConfFuncsModel> list(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        list[static_cast<std::size_t>(i)].funcName = "功能" + std::to_string(i);
    return list;
}

// Keeps only the tile subviews, in subview order.
std::vector<std::shared_ptr<FrontPageCommandButton>> tilesOf(const FrontPageIndexCommandCell& cell) {
    std::vector<std::shared_ptr<FrontPageCommandButton>> tiles;
    for (const auto& view : cell.contentView()->subviews())
        if (auto tile = std::dynamic_pointer_cast<FrontPageCommandButton>(view)) tiles.push_back(tile);
    return tiles;
}

// The grid always ends with a 更多服务 tile. No list and an empty list both give that tile alone, and
// five functions give six tiles. Tiles are 93×103.5 on a 94 by 104.5 pitch, four to a row, so tile
// 4 opens the second row. modelArray holds only the functions, one fewer than the tiles.
TEST_F(HomeCellsTest, GridHasATilePerFunctionAndAClosingMoreTile) {
    struct Case {
        std::optional<std::vector<ConfFuncsModel>> models;
        std::vector<Rect> frames;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {{0, 0, 93, 103.5}}},
        {std::vector<ConfFuncsModel>{}, {{0, 0, 93, 103.5}}},
        {functions(5),
         {{0, 0, 93, 103.5},
          {94, 0, 93, 103.5},
          {188, 0, 93, 103.5},
          {282, 0, 93, 103.5},
          {0, 104.5, 93, 103.5},
          {94, 104.5, 93, 103.5}}},
    };
    auto cell = FrontPageIndexCommandCell::create("grid");
    show(cell, 209);
    cell->setModelArray(functions(7)); // replaced by each case below
    for (const auto& c : cases) {
        cell->setModelArray(c.models);
        const auto tiles = tilesOf(*cell);
        ASSERT_EQ(tiles.size(), c.frames.size());
        // The content view holds nothing but tiles, which also shows that the seven tiles from
        // before were removed.
        EXPECT_EQ(cell->contentView()->subviews().size(), tiles.size());
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i]->frame(), c.frames[i]) << i;
            EXPECT_EQ(tiles[i]->tag(), static_cast<int>(i));
            const bool more = i + 1 == tiles.size();
            EXPECT_EQ(tiles[i]->mainTitleLabel()->text(), more ? "更多服务" : "功能" + std::to_string(i));
            if (more) {
                EXPECT_EQ(tiles[i]->forgeImageView()->image(), Image::named("frontpage_more"));
            }
        }
        EXPECT_EQ(cell->modelArray().size(), c.frames.size() - 1);
        EXPECT_TRUE(cell->buttonsArray().empty());
    }
}

// In a 104-point row with one function, the picture is 45×45 at 24, 19.25. The 13-point title is
// centred at 46.5, half of 93, and starts 12 below the picture's bottom at 64.25.
TEST_F(HomeCellsTest, GridTilePlacesPictureAndTitle) {
    auto cell = FrontPageIndexCommandCell::create("grid");
    show(cell, 104);
    cell->setModelArray(functions(1));
    window->layoutIfNeeded();
    auto tile = tilesOf(*cell).at(0);
    EXPECT_EQ(tile->forgeImageView()->frame(), (Rect{24, 19.25, 45, 45}));
    auto title = tile->mainTitleLabel()->frame();
    EXPECT_NEAR(title.center().x, 46.5, 0.01);
    EXPECT_NEAR(title.y, 64.25 + 12, 0.01);
    EXPECT_EQ(tile->mainTitleLabel()->font().size, 13);

    // The 1-point gaps between tiles show the background, while a point inside a tile is white.
    auto image = Renderer::render(*window);
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(at(*image, 93.5, 50), kBackground));  // the grid line between columns
    EXPECT_TRUE(near(at(*image, 20, 103.9), kBackground)); // and under the first row
    EXPECT_TRUE(near(at(*image, 3, 50), Color::white()));
}

// A tile's picture is loaded as the tile is made, before any layout: its view already has the
// icon's size then, so the picture is decoded for the icon and not for the whole screen.
TEST_F(HomeCellsTest, GridTilePictureViewsHaveTheIconSizeBeforeTheirFirstLayout) {
    auto cell = FrontPageIndexCommandCell::create("grid");
    show(cell, 209);
    // The frames below are read straight after setModelArray, with no layout pass in between.
    cell->setModelArray(functions(5));
    const auto tiles = tilesOf(*cell);
    ASSERT_EQ(tiles.size(), 6u);
    for (const auto& tile : tiles)
        EXPECT_EQ(tile->forgeImageView()->frame(), (Rect{24, 19.25, 45, 45}));
}

TEST_F(HomeCellsTest, AFunctionRowsPictureViewHasTheIconSizeBeforeItsFirstLayout) {
    // The function lists load a row's icon as soon as the row is made, before any layout.
    auto row = StewardlListItemCell::create("row");
    EXPECT_EQ(row->forgeImageView()->frame().width, 45);
    EXPECT_EQ(row->forgeImageView()->frame().height, 45);
}

// Taps by text and by point reach the delegate as tags. 功能1 gives 1, 更多服务 after five functions
// gives 5, and (300, 50) lies in the first row's fourth column, which starts at 282, so it gives
// 3.
TEST_F(HomeCellsTest, TappedTilesReportTheirTagToTheDelegate) {
    auto cell = FrontPageIndexCommandCell::create("grid");
    show(cell, 209);
    cell->setModelArray(functions(5));
    window->layoutIfNeeded();
    EXPECT_TRUE(window->tapViewWithText("更多服务")); // no delegate yet: nothing happens
    auto clicks = std::make_shared<Clicks>();
    cell->setDelegate(clicks);
    EXPECT_TRUE(window->tapViewWithText("功能1"));
    EXPECT_TRUE(window->tapViewWithText("更多服务"));
    EXPECT_TRUE(window->tap({300, 50}));
    EXPECT_EQ(clicks->tags, (std::vector<int>{1, 5, 3}));
    clicks.reset();
    EXPECT_TRUE(window->tapViewWithText("功能4")); // the delegate is gone: nothing happens
}

// ---- advert carousel ----

std::vector<ImageModel> pictures(int n) {
    // Each entry carries a distinct thumbnail address and full address, and the carousel is given
    // the full ones.
    std::vector<ImageModel> list(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        list[static_cast<std::size_t>(i)].tempUrl = "http://127.0.0.1:1/thumb-" + std::to_string(i) + ".png";
        list[static_cast<std::size_t>(i)].imageUrl =
            "http://127.0.0.1:1/advert-" + std::to_string(i) + ".png";
    }
    return list;
}

// The carousel fills the 375×200 cell and gets each picture's imageUrl, not its tempUrl. It flips
// to the next page after changeDuration, and an absent list keeps the pictures already set.
TEST_F(HomeCellsTest, CarouselShowsThePicturesFullAddressesAtTheRowsHeight) {
    auto cell = ShowPicturesCell::create("pictures");
    EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::none);
    ASSERT_TRUE(cell->imageScrollView());
    EXPECT_EQ(cell->imageScrollView()->superview(), cell->contentView());
    show(cell, 200);
    cell->setDidAspectFill(true);
    EXPECT_TRUE(cell->imageScrollView()->didAspectFill());
    cell->setDataArr(pictures(3));
    EXPECT_EQ(cell->imageScrollView()->frame(), (Rect{0, 0, 375, 200}));
    EXPECT_EQ(cell->imageScrollView()->urlStrs(),
              (std::vector<std::string>{"http://127.0.0.1:1/advert-0.png", "http://127.0.0.1:1/advert-1.png",
                                        "http://127.0.0.1:1/advert-2.png"}));
    // Flipping is on: after one period the next picture shows.
    ASSERT_GT(cell->imageScrollView()->changeDuration(), 0);
    EXPECT_EQ(cell->imageScrollView()->currentPageIndex(), 0);
    // Advances one unit past the period so that the flip timer has fired.
    RunLoop::main().advance(Duration(cell->imageScrollView()->changeDuration() + 1));
    EXPECT_EQ(cell->imageScrollView()->currentPageIndex(), 1);

    cell->setDataArr(std::nullopt); // absent: nothing changes
    EXPECT_EQ(cell->imageScrollView()->urlStrs().size(), 3u);
    EXPECT_EQ(cell->dataArr().size(), 3u);
}

// With a block set, a tap on the first picture passes index 0 to it and opens nothing over the
// window.
TEST_F(HomeCellsTest, ATappedPictureGoesToTheTapBlockWithItsIndex) {
    auto cell = ShowPicturesCell::create("pictures");
    show(cell, 200);
    cell->setDataArr(pictures(3));
    EXPECT_TRUE(window->tap({100, 100})); // no block and no owner screen: nothing opens
    std::vector<std::int64_t> taps;
    cell->setDidTouchPictureBlock([&](std::int64_t index) { taps.push_back(index); });
    EXPECT_TRUE(window->tap({100, 100}));
    EXPECT_EQ(taps, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(window->subviews().size(), 1u); // nothing else was opened over the window
}

// Without a block, the cell opens a PhotoBrowser only when its owner is on screen. After one flip
// it opens at index 1 in zoom style, without delete mode, with all three full addresses, its
// source view inside the carousel and its label reading 2/3.
TEST_F(HomeCellsTest, WithoutATapBlockAPictureOpensTheBrowserOverAnOwnerOnScreen) {
    auto owner = KZQBaseViewController::create();
    auto cell = ShowPicturesCell::create("pictures");
    cell->setFrame({0, 0, 375, 200});
    cell->setSuperVC(owner);
    cell->setDataArr(pictures(3));
    window->addSubview(cell);
    EXPECT_TRUE(window->tap({100, 100})); // the owner is not on screen: nothing opens
    EXPECT_FALSE(owner->presentedViewController());

    cell->removeFromSuperview();
    // Making the owner the window's root puts it on screen, which was not the case at the first
    // tap.
    window->setRootViewController(owner);
    owner->view()->addSubview(cell);
    window->layoutIfNeeded();
    RunLoop::main().advance(Duration(cell->imageScrollView()->changeDuration() + 1)); // now on the second
    EXPECT_TRUE(window->tap({100, 100}));
    RunLoop::main().advance(Duration(1));
    auto browser = std::dynamic_pointer_cast<PhotoBrowser>(owner->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 1);
    EXPECT_EQ(browser->style(), PhotoBrowserStyle::zoom);
    EXPECT_FALSE(browser->deleteMode());
    ASSERT_EQ(browser->photos().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Photo indexes count from 1, while the browser's currentIndex counts from 0 and is 1 here
        // for the second picture.
        EXPECT_EQ(browser->photos()[i].index, static_cast<int>(i + 1));
        EXPECT_EQ(browser->photos()[i].originalUrl,
                  "http://127.0.0.1:1/advert-" + std::to_string(i) + ".png");
    }
    ASSERT_TRUE(browser->sourceView());
    EXPECT_TRUE(browser->sourceView()->isDescendantOfView(cell->imageScrollView()->scrollView().get()));
    EXPECT_EQ(browser->positionLabel()->text(), "2/3");
}

} // namespace
