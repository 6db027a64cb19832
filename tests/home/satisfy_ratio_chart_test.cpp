#include "home/FrontpageSatisfyRatioCell.h"
#include "home/ReplyModel.h"
#include "home/SatisfyRationView.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using platform::Color;
using platform::Json;
using platform::Label;
using platform::Renderer;
using namespace vuvar;

namespace {

const Color kChartBackground = Color::fromRGB255(247, 247, 247);
const Color kBar = Color::fromRGB255(67, 175, 233);
const Color kAxis = Color::fromRGB255(220, 220, 220);
const Color kGrid = Color::fromRGB255(226, 239, 245);
const std::vector<std::string> kLabels = {"非常满意", "满意", "一般", "尚可", "不满意",
                                          "很差",     "其他", "八",   "九"};

bool nearColor(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02 &&
           std::abs(a.a - b.a) < 0.02;
}

// The colour at a point of the chart (in points) in an image rendered at `scale`.
Color pixelAt(const platform::Image& image, double x, double y) {
    return image.pixel(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
}

// Text ink in the rectangle (in points): a pixel darker than `threshold` in every channel. The
// lines and bars of the chart are all lighter than the grey texts.
constexpr double kGreyInk = 0.8;
constexpr double kBlackInk = 0.3;
bool inked(const platform::Image& image, const platform::Rect& r, double threshold) {
    for (double y = r.y; y < r.maxY(); y += 1 / image.scale())
        for (double x = r.x; x < r.maxX(); x += 1 / image.scale()) {
            Color c = pixelAt(image, x, y);
            if (c.a > 0.5 && c.r < threshold && c.g < threshold && c.b < threshold) return true;
        }
    return false;
}

// Nothing but the chart's background in the rectangle.
bool blank(const platform::Image& image, const platform::Rect& r) {
    for (double y = r.y; y < r.maxY(); y += 1 / image.scale())
        for (double x = r.x; x < r.maxX(); x += 1 / image.scale())
            if (!nearColor(pixelAt(image, x, y), kChartBackground)) return false;
    return true;
}

std::vector<AnswerOptionModel> options(const std::vector<double>& percents) {
    Json array = Json::array();
    for (std::size_t i = 0; i < percents.size(); ++i)
        array.push_back({{"id", i + 1}, {"cnt", "3"}, {"optionLabel", kLabels[i]}, {"percent", percents[i]}});
    auto question = modelFromReply<QuestionOptionModel>(Json{{"answerOption", array}});
    return question->answerOption.value();
}

std::string percentText(const platform::View& bar) {
    return std::static_pointer_cast<Label>(bar.subviews().at(0))->text();
}

// The bars rise over two seconds; these pictures are of where they come to rest.
void letTheBarsRest(platform::View& view) {
    view.removeAllAnimations();
    for (const auto& sub : view.subviews())
        letTheBarsRest(*sub);
}

// The chart as the home page's row holds it on a 375-point screen.
std::shared_ptr<SatisfyRationView> chart() {
    return SatisfyRationView::create({0, 0, 365, 160});
}

} // namespace

TEST(SatisfyRatioChart, BarsRiseToTheirShareWithTheirPercentagesAbove) {
    auto view = chart();
    view->setDataArray(options({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 1.0}));
    const double tops[] = {84, 78, 72, 66, 60, 54, 30};
    const double xs[] = {40, 86.79, 133.57, 180.36, 227.14, 273.93, 320.71};
    const char* texts[] = {"10%", "20%", "30%", "40%", "50%", "60%", "100%"};
    ASSERT_EQ(view->ratioViews().size(), 7u);
    EXPECT_FLOAT_EQ(SatisfyRationView::columnStep(375), 46.785713f);
    letTheBarsRest(*view);
    auto image = Renderer::renderView(*view, 2);
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(texts[i]);
        const auto& bar = view->ratioViews()[i];
        EXPECT_NEAR(bar->frame().y, tops[i], 1e-4);
        EXPECT_NEAR(bar->frame().x, xs[i], 0.01);
        EXPECT_EQ(bar->frame().width, 15);
        EXPECT_EQ(bar->frame().height, 65);
        EXPECT_EQ(percentText(*bar), texts[i]);
        EXPECT_EQ(platform::TextLayout::unknownGlyphs(texts[i], platform::Font::system(12)), 0);
        // The bar shows from its top to the base line and is cropped below it.
        EXPECT_TRUE(nearColor(pixelAt(*image, xs[i] + 7.5, tops[i] + 4), kBar));
        EXPECT_TRUE(nearColor(pixelAt(*image, xs[i] + 7.5, 89), kBar));
        EXPECT_FALSE(nearColor(pixelAt(*image, xs[i] + 7.5, tops[i] - 2), kBar));
        EXPECT_TRUE(nearColor(pixelAt(*image, xs[i] + 13, 100), kChartBackground));
        // Its percentage is written in the 20 points above its top, its line ending there.
        EXPECT_TRUE(inked(*image, {xs[i] - 12.5, tops[i] - 20, 40, 19.5}, kGreyInk));
        const auto& label = *std::static_pointer_cast<Label>(bar->subviews().at(0));
        EXPECT_LE(label.frame().y + label.textRectForBounds(label.bounds()).maxY(), 1e-9) << "not on the bar";
    }
}

TEST(SatisfyRatioChart, AZeroShareHidesTheBarButShowsPartOfItsPercentage) {
    auto view = chart();
    view->setDataArray(options({0, 0.2, 0.3, 0.4, 0.5, 0.6, 1.0}));
    const auto& bar = view->ratioViews()[0];
    EXPECT_EQ(bar->frame().y, 90);
    EXPECT_EQ(percentText(*bar), "0%");
    letTheBarsRest(*view);
    auto image = Renderer::renderView(*view, 2);
    EXPECT_FALSE(nearColor(pixelAt(*image, 47.5, 89), kBar));
    EXPECT_FALSE(nearColor(pixelAt(*image, 47.5, 92), kBar));
    EXPECT_TRUE(inked(*image, {27.5, 76, 40, 13.5}, kGreyInk));
}

TEST(SatisfyRatioChart, EveryOptionListReplacesThePlotUpToSevenBars) {
    struct Case {
        std::size_t options;
        std::size_t bars;
    } cases[] = {{0, 0}, {1, 1}, {5, 5}, {6, 6}, {7, 7}, {8, 7}, {9, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.options) + " options");
        auto view = chart();
        // Whatever was drawn before goes.
        view->setDataArray(options({0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9}));
        const auto before = view->ratioViews();
        std::vector<double> percents(c.options, 0.5);
        view->setDataArray(options(percents));
        ASSERT_EQ(view->ratioViews().size(), c.bars);
        EXPECT_EQ(view->containerView()->subviews().size(), c.bars);
        EXPECT_EQ(view->descLabelArray(),
                  std::vector<std::string>(kLabels.begin(), kLabels.begin() + c.bars));
        for (const auto& bar : view->ratioViews()) {
            EXPECT_EQ(std::count(before.begin(), before.end(), bar), 0);
            EXPECT_EQ(bar->frame().y, 60);
            EXPECT_LT(bar->frame().maxX(), 365);
        }
        letTheBarsRest(*view);
        auto image = Renderer::renderView(*view, 2);
        const float step = SatisfyRationView::columnStep(375);
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_EQ(nearColor(pixelAt(*image, step * i + 47.5, 80), kBar), i < c.bars) << "column " << i;
    }
}

TEST(SatisfyRatioChart, PercentagesRoundToTheNearestWholePercent) {
    struct Case {
        double percent;
        const char* text;
    } cases[] = {{0.53, "53%"},   {0.29, "29%"}, {0.57, "57%"}, {0.004, "0%"},         {0.005, "1%"},
                 {0.996, "100%"}, {1.0, "100%"}, {0, "0%"},     {1e300, "1000000000%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SatisfyRationView::percentText(c.percent), c.text);
        auto view = chart();
        view->setDataArray(options({c.percent}));
        ASSERT_EQ(view->ratioViews().size(), 1u);
        EXPECT_EQ(percentText(*view->ratioViews()[0]), c.text);
    }
}

TEST(SatisfyRatioChart, TheScaleIsDrawnWithOrWithoutBars) {
    auto view = chart();
    letTheBarsRest(*view);
    auto image = Renderer::renderView(*view, 4);
    struct Case {
        const char* name;
        double x, y;
        Color color;
    } cases[] = {
        {"base line", 15, 90, kAxis},
        {"base line end", 344, 90, kAxis},
        {"past the base line", 350, 90, kChartBackground},
        {"vertical axis", 20, 40, kAxis},
        {"axis top", 20, 19, kChartBackground},
        {"tick at 100", 26, 30, kAxis},
        {"tick at 50", 26, 60, kAxis},
        {"grid 25", 100, 75, kGrid},
        {"grid 50", 343, 60, kGrid},
        {"grid 75", 200, 45, kGrid},
        {"grid 100", 60, 30, kGrid},
        {"grid start", 41, 75, kChartBackground},
        {"between lines", 100, 68, kChartBackground},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(nearColor(pixelAt(*image, c.x, c.y), c.color));
    }
    EXPECT_TRUE(inked(*image, {0, 25, 18, 10}, kGreyInk));
    EXPECT_TRUE(inked(*image, {4, 59, 14, 8}, kGreyInk));
    // Cropped to their bands: nothing of them above or below.
    EXPECT_TRUE(blank(*image, {0, 15, 18, 10}));
    EXPECT_TRUE(blank(*image, {0, 35.5, 18, 10}));
    EXPECT_TRUE(blank(*image, {0, 50, 18, 9}));
    EXPECT_TRUE(blank(*image, {0, 67.5, 18, 10}));
    EXPECT_EQ(platform::TextLayout::unknownGlyphs("100", platform::Font::system(10)), 0);
}

TEST(SatisfyRatioChart, OptionLabelsAreWrittenDownInAColumnUnderTheirBars) {
    auto view = chart();
    view->setDataArray(options({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 1.0}));
    letTheBarsRest(*view);
    auto image = Renderer::renderView(*view, 2);
    const float step = SatisfyRationView::columnStep(375);
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(kLabels[i]);
        EXPECT_EQ(platform::TextLayout::unknownGlyphs(kLabels[i], platform::Font::system(10)), 0);
        const double x = step * i + 40;
        EXPECT_TRUE(inked(*image, {x, 92, 10, 10}, kBlackInk));
        EXPECT_TRUE(blank(*image, {x + 10.5, 92, std::min(step - 11.0, 364.0 - x - 10.5), 60}));
    }
    // Four characters stack four lines down; two characters stop after the second line.
    const double lineHeight = platform::TextLayout::lineHeight(platform::Font::system(10));
    EXPECT_TRUE(inked(*image, {40, 92 + 3 * lineHeight, 10, lineHeight}, kBlackInk));
    EXPECT_TRUE(blank(*image, {40 + step, 92 + 2 * lineHeight, 10, 60 - 2 * lineHeight}));
}

TEST(SatisfyRatioChart, TheCellInsetsTheChartAndShowsThePeriod) {
    auto cell = FrontpageSatisfyRatioCell::create("satisfy");
    cell->setFrame({0, 0, 375, 170});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->ratioView()->frame(), (platform::Rect{5, 5, 365, 160}));

    cell->setModel(std::nullopt);
    EXPECT_EQ(cell->ratioView()->timeLabel()->text(), "");
    cell->setModel(modelFromReply<QuestionOptionModel>(
        Json{{"timeRange", {{"firstDayOfMonth", "2016-05-01"}, {"lastDayOfMonth", "2016-05-31"}}},
             {"answerOption",
              Json::array({{{"optionLabel", "a"}, {"percent", "0.5"}}, {}, {}, {}, {}, {}, {}})}}));
    EXPECT_EQ(cell->ratioView()->timeLabel()->text(), "2016-05-01-2016-05-31");
    ASSERT_EQ(cell->ratioView()->ratioViews().size(), 7u);
    EXPECT_EQ(cell->ratioView()->ratioViews()[0]->frame().y, 60);

    // The chart shows what the last question says: without a period it shows none; no options,
    // options that are no list, or no question at all leave an empty plot without a period.
    cell->setModel(modelFromReply<QuestionOptionModel>(
        Json{{"answerOption", Json::array({{{"optionLabel", "b"}, {"percent", 0.25}}})}}));
    EXPECT_EQ(cell->ratioView()->timeLabel()->text(), "");
    ASSERT_EQ(cell->ratioView()->ratioViews().size(), 1u);
    EXPECT_EQ(cell->ratioView()->descLabelArray(), std::vector<std::string>{"b"});
    const std::optional<QuestionOptionModel> empties[] = {
        modelFromReply<QuestionOptionModel>(
            Json{{"answerOption", "none"}, {"timeRange", {{"firstDayOfMonth", "x"}}}}),
        modelFromReply<QuestionOptionModel>(Json{{"answerOption", Json::array()}}), QuestionOptionModel{},
        std::nullopt};
    for (const auto& empty : empties) {
        cell->setModel(modelFromReply<QuestionOptionModel>(
            Json{{"timeRange", {{"firstDayOfMonth", "2016-05-01"}, {"lastDayOfMonth", "2016-05-31"}}},
                 {"answerOption", Json::array({{{"optionLabel", "a"}, {"percent", "0.5"}}})}}));
        ASSERT_EQ(cell->ratioView()->ratioViews().size(), 1u);
        cell->setModel(empty);
        EXPECT_EQ(cell->ratioView()->timeLabel()->text(), "");
        EXPECT_TRUE(cell->ratioView()->ratioViews().empty());
        EXPECT_TRUE(cell->ratioView()->containerView()->subviews().empty());
        EXPECT_TRUE(cell->ratioView()->descLabelArray().empty());
    }

    const auto label = cell->ratioView()->timeLabel()->frame();
    EXPECT_EQ(label.maxX(), 365 - 10);
    EXPECT_EQ(label.y, 7.5);
    EXPECT_EQ(label.height, 10);
    EXPECT_EQ(cell->ratioView()->timeLabel()->textAlignment(), platform::TextAlignment::right);
}
