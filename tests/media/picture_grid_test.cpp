// The picture grid: its size for one picture (known, unknown, huge, one side unknown) and for
// several; the app-wide cell sizes; what each cell shows; the tap that opens the browser.
#include "MediaFixture.h"

#include "media/KZQImageBrowser.h"
#include "media/PattemPictureView.h"
#include "media/TopicPictureCell.h"

using namespace vuvar;
using platform::Rect;
using platform::Size;
using vuvar::test::MediaTest;
using Item = PattemPictureView::Item;

namespace {

// Width and height are optional, so a model can carry an unknown size on one or both sides.
ImageModel sized(std::optional<double> width, std::optional<double> height) {
    ImageModel model;
    model.tempUrl = "http://127.0.0.1:9/t.png";
    model.imageUrl = "http://127.0.0.1:9/f.png";
    model.width = width;
    model.height = height;
    return model;
}

std::vector<Item> models(int n) {
    // Returns n copies of the same item, each of a known 100 x 100 size.
    return std::vector<Item>(std::size_t(n), Item{sized(100, 100)});
}

class PictureGridTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        mount();
    }
    // A grid on the screen at (10, 100) with these items, as a host cell lays it out.
    std::shared_ptr<PattemPictureView> grid(std::vector<Item> items) {
        auto view = PattemPictureView::create();
        Size size = PattemPictureView::getPictureViewSize(items);
        view->setFrame({10, 100, size.width, size.height});
        view->setSuperVC(screen);
        view->setModelArr(std::move(items));
        screen->view()->addSubview(view);
        window->layoutIfNeeded();
        return view;
    }
    std::shared_ptr<TopicPictureCell> cell(const PattemPictureView& view, int i) {
        // Returns null when there is no cell at that index or when the cell is not a
        // TopicPictureCell.
        return std::dynamic_pointer_cast<TopicPictureCell>(
            view.pictureCollectView()->cellForItemAtIndexPath(platform::IndexPath::forItem(i, 0)));
    }
};

} // namespace

TEST_F(PictureGridTest, TheGridSizesItselfFromItsPictures) {
    struct Case {
        const char* what;
        std::vector<Item> items;
        Size size;
        platform::ContentMode mode; // of the first picture
    };
    // A single picture fits inside 200 points: 1000 x 500 becomes 200 x 100, and 30000 x 20000
    // becomes 200 x 133.33. A tall 100 x 1000 picture would be 20 wide at a height of 200, so it
    // is widened to a third of 200. A picture smaller than that keeps its size. Any unknown or
    // zero side gives a 200-point square in aspect fill. Several pictures use 70-point cells with
    // a 2-point gap: three columns give 3 × 70 + 2 × 2 = 214, each row adds 72, and four pictures
    // use two columns, 142 wide.
    const Case cases[] = {
        {"one wide picture", {sized(1000, 500)}, {200, 100}, platform::ContentMode::scaleToFill},
        {"one tall picture is widened to a third",
         {sized(100, 1000)},
         {200.0 / 3, 200},
         platform::ContentMode::scaleToFill},
        {"one small picture keeps its size", {sized(120, 90)}, {120, 90}, platform::ContentMode::scaleToFill},
        {"one picture of unknown size",
         {sized(std::nullopt, std::nullopt)},
         {200, 200},
         platform::ContentMode::scaleAspectFill},
        {"one picture of zero size", {sized(0, 0)}, {200, 200}, platform::ContentMode::scaleAspectFill},
        {"one picture with only its width known",
         {sized(300, std::nullopt)},
         {200, 200},
         platform::ContentMode::scaleAspectFill},
        {"one picture with only its height known",
         {sized(std::nullopt, 300)},
         {200, 200},
         platform::ContentMode::scaleAspectFill},
        {"one huge picture",
         {sized(30000, 20000)},
         {200, 133.0 + 1.0 / 3},
         platform::ContentMode::scaleToFill},
        {"one picture in memory, in points",
         {support::markedPicture(100, 50)},
         {100, 50},
         platform::ContentMode::scaleToFill},
        {"two pictures: one row", models(2), {214, 72}, platform::ContentMode::scaleAspectFill},
        {"three pictures: one row", models(3), {214, 72}, platform::ContentMode::scaleAspectFill},
        {"four pictures: two by two", models(4), {142, 144}, platform::ContentMode::scaleAspectFill},
        {"five pictures: two rows", models(5), {214, 144}, platform::ContentMode::scaleAspectFill},
        {"nine pictures: three rows", models(9), {214, 216}, platform::ContentMode::scaleAspectFill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Size size = PattemPictureView::getPictureViewSize(c.items);
        EXPECT_NEAR(size.width, c.size.width, 1e-9);
        EXPECT_NEAR(size.height, c.size.height, 1e-9);
        // Every non-empty case has a height; the empty list at the end of the test is the only
        // zero.
        EXPECT_GT(size.height, 0) << "never a grid of no height";
        auto view = grid(c.items);
        EXPECT_EQ(view->pictureCollectView()->frame().size(), size);
        // Every picture has its cell on screen, the lone one too (its cell is the whole square).
        ASSERT_EQ(view->pictureCollectView()->visibleCells().size(), c.items.size());
        auto first = cell(*view, 0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->pictures()->contentMode(), c.mode);
        if (c.items.size() == 1) {
            // The single cell always covers the whole 200-point square, and the picture inside it
            // takes the computed size.
            EXPECT_EQ(first->frame(), (Rect{0, 0, 200, 200}));
            EXPECT_NEAR(first->pictures()->frame().width, c.size.width, 1e-9);
            EXPECT_NEAR(first->pictures()->frame().height, c.size.height, 1e-9);
        } else {
            EXPECT_EQ(first->pictures()->frame(), (Rect{0, 0, 70, 70}));
            // Each row's height includes a trailing 2-point gap, so the last cell ends 2 points
            // above the grid's bottom edge, for example at 70 in a 72-point grid.
            EXPECT_EQ(cell(*view, int(c.items.size()) - 1)->frame().maxY(), size.height - 2);
        }
        view->removeFromSuperview();
    }
    // An empty list keeps the three-column width and has no height.
    EXPECT_EQ(PattemPictureView::getPictureViewSize({}), (Size{214, 0}));
}

// Thumbnails stand 2 points apart in every row, also in a grid of one row.
TEST_F(PictureGridTest, EveryRowHasTheSameGapsBetweenItsThumbnails) {
    for (int count : {2, 3, 4, 5, 7, 9}) {
        SCOPED_TRACE(std::to_string(count) + " pictures");
        auto view = grid(models(count));
        // Four pictures use a 2 x 2 layout; every other count uses three columns, with a step of
        // 72 = 70 + 2.
        const int columns = count == 4 ? 2 : 3;
        for (int i = 0; i < count; ++i) {
            auto thumbnail = cell(*view, i);
            ASSERT_TRUE(thumbnail) << i;
            EXPECT_NEAR(thumbnail->frame().x, (i % columns) * 72.0, 1e-9) << i;
            EXPECT_NEAR(thumbnail->frame().y, (i / columns) * 72.0, 1e-9) << i;
        }
        view->removeFromSuperview();
    }
}

TEST_F(PictureGridTest, ThePictureSizesHoldForEveryGridOfTheRun) {
    auto before = grid(models(5));
    auto sizer = PattemPictureView::create();
    // (375 - 140 - 4) / 3 = 77 points per cell, and the single-picture side is 2 × 77 + 2 = 156.
    sizer->setPictureSize((375 - 140 - 4) / 3.0); // as a question cell does on a 375-point screen
    EXPECT_EQ(PattemPictureView::cellSide(), 77);
    EXPECT_EQ(PattemPictureView::singleSide(), 156);
    // Five pictures need 3 × 77 + 2 × 2 = 235 of width and 2 × (77 + 2) = 158 of height.
    EXPECT_EQ(PattemPictureView::getPictureViewSize(models(5)), (Size{235, 158}));
    auto after = grid(models(1));
    EXPECT_EQ(cell(*after, 0)->frame().size(), (Size{156, 156}));
    // A grid already on screen follows at its next layout.
    before->setModelArr(models(5));
    window->layoutIfNeeded();
    EXPECT_EQ(cell(*before, 0)->frame().size(), (Size{77, 77}));
}

TEST_F(PictureGridTest, EachKindOfItemFillsItsCell) {
    // Names: a picture of the app, the placeholder for an empty name, an address for anything else.
    auto names = grid({std::string("kzq_logo"), std::string(""), std::string("http://127.0.0.1:9/n.png")});
    EXPECT_EQ(names->type(), PattemPictureView::kindName);
    EXPECT_EQ(cell(*names, 0)->pictures()->image(), platform::Image::named("kzq_logo"));
    EXPECT_EQ(cell(*names, 1)->pictures()->image(), platform::Image::named("square_default_image"));
    EXPECT_EQ(cell(*names, 2)->pictures()->image(), platform::Image::named("square_default_image"))
        << "the placeholder until the address brings its picture";
    // Pictures in memory, and models whose thumbnail is loaded.
    auto picture = support::markedPicture(10, 10);
    auto images = grid({picture, picture});
    EXPECT_EQ(images->type(), PattemPictureView::kindImage);
    EXPECT_EQ(cell(*images, 1)->pictures()->image(), picture);
    auto modelGrid = grid(models(2));
    EXPECT_EQ(modelGrid->type(), PattemPictureView::kindModel);

    // An empty list after a full one keeps the size and the kind; an unknown kind changes nothing.
    Rect frame = modelGrid->pictureCollectView()->frame();
    // An empty list leaves the grid as it was instead of shrinking it or changing its kind.
    modelGrid->setModelArr({});
    EXPECT_EQ(modelGrid->pictureCollectView()->frame(), frame);
    EXPECT_EQ(modelGrid->type(), PattemPictureView::kindModel);
    // A std::monostate item is stored in the list, but the frame does not change.
    modelGrid->setModelArr({std::monostate{}});
    EXPECT_EQ(modelGrid->pictureCollectView()->frame(), frame);
    EXPECT_EQ(modelGrid->modelArr().size(), 1u);
}

TEST_F(PictureGridTest, TappingAPictureOpensTheBrowserOutOfThatThumbnail) {
    auto view = grid(models(5));
    // The third picture: row 1, column 3.
    window->tap({10 + 144 + 35, 100 + 35});
    settle();
    auto browser = std::dynamic_pointer_cast<KZQImageBrowser>(navigation->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->style(), KZQImageBrowserShowAnimationStyleScale);
    EXPECT_EQ(browser->currentIndex(), 2);
    ASSERT_EQ(browser->modelArr().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(browser->modelArr()[std::size_t(i)]->imageView(), cell(*view, i)->pictures()) << i;
    // The origin rectangle is in window coordinates: the grid's offset of (10, 100) plus the third
    // column's 144.
    EXPECT_EQ(browser->modelArr()[2]->originRect(), (Rect{154, 100, 70, 70}));
    // The full-picture address comes from imageUrl, not from tempUrl.
    EXPECT_EQ(browser->modelArr()[2]->HDURL(), "http://127.0.0.1:9/f.png");

    // Without a host screen nothing opens.
    browser->dismissViewControllerAnimated(false);
    auto orphan = grid(models(2));
    orphan->setSuperVC(nullptr);
    // This grid is placed below the first one, which ends at y = 244, so the tap at y = 435 can
    // only reach the orphan grid.
    orphan->setFrame({10, 400, 214, 72});
    window->tap({10 + 35, 400 + 35});
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}
