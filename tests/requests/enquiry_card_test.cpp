// The enquiry card and the reply rows: heights from the text and the pictures, the grid of four a
// row on two screen widths, the replied state, the steward's mirrored row.
#include "tests/support/app/CoreTest.h"

#include "core/KZQPlainViewController.h"
#include "media/TopicPictureCell.h"
#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "posts/RunForVoteCommentCell.h"
#include "requests/CommonalityEnquireKeeperCell.h"
#include "requests/CommonalityEnquireListCell.h"
#include "tests/support/BigPicture.h"
#include "tests/support/Motion.h"
#include "uikit/NSStringCommon.h"
#include "uikit/UIImageCommon.h"

#include <cmath>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// Builds a list item the way a server row would arrive: the isReply key is added only when a value
// is given, so the null default leaves it absent, and images is always an array, empty for zero
// pictures, with URLs that differ only by index (p0.png, p1.png, …).
CommunityEnquireListItemModel enquiry(std::size_t pictures, Json isReply = Json(),
                                      std::string content = "问题") {
    Json row{{"id", 7001}, {"utterer", "张女士"}, {"content", content}, {"createTime", 0}};
    if (!isReply.is_null()) row["isReply"] = isReply;
    row["images"] = Json::array();
    for (std::size_t i = 0; i < pictures; ++i)
        row["images"].push_back({{"imageUrl", "http://127.0.0.1:1/p" + std::to_string(i) + ".png"}});
    return platform::fromJson<CommunityEnquireListItemModel>(row);
}

// Measures text the way the cells are expected to, in the 13-point system font at the given width
// with an effectively unbounded height, so the expected heights below hold whatever the font
// metrics are.
double textHeight(const std::string& text, double width) {
    return NSStringCommon::getHeightWithFont(text, platform::Font::system(13), {width, 99999});
}

class EnquiryCard : public CoreTest {};

// Each case gives the screen width, the picture count, the side of one picture, the grid's frame
// height and what the pictures add to the card; e.g. 375 points with nine pictures makes three
// grid rows of 66 + 10, less the last gap, for 218, and the card adds 3 × 91.25 − 10 = 263.75.
TEST_F(EnquiryCard, PicturesMakeRowsOfFourOnBothScreenWidths) {
    struct Case {
        double screenWidth;
        std::size_t pictures;
        double pictureSize, gridHeight, pictureExtra;
    } cases[] = {
        // 320 points: 52-point pictures; five make two grid rows of 62 less the last gap (114),
        // and the card adds 2 x (67.5 + 10) - 10 = 145 for them.
        {320, 5, 52, 114, 145},  {320, 4, 52, 52, 67.5},
        {375, 1, 66, 66, 81.25}, {375, 9, 66, 3 * 76 - 10, 3 * 91.25 - 10},
        {375, 0, 66, -1, 0},
    };
    // The screen is resized before the cell is created, and the picture size is checked straight
    // after creation, so each case sees the size for its own width.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + " pt, " + std::to_string(c.pictures) + " pictures");
        platform::Screen::main().setSize({c.screenWidth, 568});
        auto cell = CommonalityEnquireListCell::create();
        EXPECT_EQ(cell->pictureSize(), c.pictureSize);
        const auto model = enquiry(c.pictures);
        cell->setModel(model);
        // With no pictures the grid is only required to be hidden, so the gridHeight of −1 in that
        // case is never read.
        if (c.pictures == 0) {
            EXPECT_TRUE(cell->pictureView()->isHidden());
        } else {
            EXPECT_FALSE(cell->pictureView()->isHidden());
            EXPECT_EQ(cell->pictureView()->frame().height, c.gridHeight);
            EXPECT_EQ(cell->pictureView()->numberOfItemsInSection(0), static_cast<int>(c.pictures));
        }
        // The text column is the screen width less 73, e.g. 302 at 375 points; the card's height
        // is that text's height plus 70 plus the pictures' share, which is 0 for none and 67.5 for
        // one row of four at 320 points.
        const double text = textHeight("问题", c.screenWidth - 73);
        EXPECT_DOUBLE_EQ(CommonalityEnquireListCell::getHeightFromModel(model), text + 70 + c.pictureExtra);
    }
}

// Any isReply other than 0, such as 1 or 2, shows 已回复, while 0 and an absent key both show 未回复.
TEST_F(EnquiryCard, ReadsRepliedFromAnyValueButZero) {
    struct Case {
        Json isReply;
        const char* shown;
    } cases[] = {{1, "已回复"}, {2, "已回复"}, {0, "未回复"}, {Json(), "未回复"}};
    // One cell takes every case in turn, so each setModel must overwrite the label left by the
    // previous one.
    auto cell = CommonalityEnquireListCell::create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isReply.dump());
        cell->setModel(enquiry(0, c.isReply));
        EXPECT_EQ(cell->statuslabel()->text(), c.shown);
    }
}

// After five pictures, an enquiry without pictures must hide the grid and empty its picture list,
// and a later one with two must show it again with two items, not five.
TEST_F(EnquiryCard, AReusedCardShowsOnlyTheNewEnquirysPictures) {
    auto cell = CommonalityEnquireListCell::create();
    cell->setModel(enquiry(5));
    cell->setModel(enquiry(0, 1, "没有图片"));
    EXPECT_TRUE(cell->pictureView()->isHidden());
    EXPECT_TRUE(cell->pictureGrid()->pictures().empty());
    EXPECT_EQ(cell->contentLabel()->text(), "没有图片");
    cell->setModel(enquiry(2));
    EXPECT_FALSE(cell->pictureView()->isHidden());
    EXPECT_EQ(cell->pictureView()->numberOfItemsInSection(0), 2);
}

// A card with five pictures on a screen of the key window.
struct ShownCard {
    // The order matters: the cell sits in the host's view inside the key window and gets the host
    // as its controller before the model is set, and both layout passes run so the grid's item
    // cells exist before thumbnail() looks them up.
    ShownCard() {
        window->makeKeyAndVisible();
        window->setRootViewController(host);
        cell->setFrame({0, 0, 375, 300});
        host->view()->addSubview(cell);
        cell->setSuperVC(host);
        cell->setModel(enquiry(5));
        cell->layoutIfNeeded();
        cell->pictureView()->layoutIfNeeded();
    }
    // Detaching the host from the window ends the presentation each test leaves open.
    ~ShownCard() { window->setRootViewController(nullptr); }
    // Returns the picture view of the grid item at that index, or null when the item there is not
    // a TopicPictureCell.
    std::shared_ptr<platform::View> thumbnail(int index) const {
        auto item = std::dynamic_pointer_cast<TopicPictureCell>(
            cell->pictureView()->cellForItemAtIndexPath({0, index}));
        return item ? item->pictures() : nullptr;
    }
    // Null when the host presents nothing or presents something other than a photo browser.
    std::shared_ptr<platform::PhotoBrowser> browser() const {
        return std::dynamic_pointer_cast<platform::PhotoBrowser>(host->presentedViewController());
    }

    std::shared_ptr<platform::Window> window = platform::Window::create();
    std::shared_ptr<KZQPlainViewController> host = KZQPlainViewController::create();
    std::shared_ptr<CommonalityEnquireListCell> cell = CommonalityEnquireListCell::create();
};

TEST_F(EnquiryCard, ATappedPictureOpensTheBrowserThereWithTheFullPictures) {
    ShownCard card;
    // Calls the grid's selection handler directly for the third item, with no tap involved.
    card.cell->pictureGrid()->collectionView_didSelectItemAtIndexPath(*card.cell->pictureView(), {0, 2});
    auto browser = card.browser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 2);
    EXPECT_EQ(browser->style(), platform::PhotoBrowserStyle::zoom);
    ASSERT_EQ(browser->photos().size(), 5u);
    // The photo's own index is one higher than its position in the list: the third photo, at
    // position 2, carries index 3.
    EXPECT_EQ(browser->photos()[2].index, 3);
    EXPECT_EQ(browser->photos()[2].originalUrl, "http://127.0.0.1:1/p2.png");
    EXPECT_EQ(browser->sourceView(), card.thumbnail(2));
}

// Opened at the first picture and paged on to the third, the browser closes into the third's
// thumbnail.
TEST_F(EnquiryCard, TheBrowserClosesIntoTheThumbnailOfThePictureItShows) {
    ShownCard card;
    // Here the first picture is opened with a real tap, so the gesture path from thumbnail to
    // browser is exercised as well.
    ASSERT_TRUE(card.window->tapView(card.thumbnail(0)));
    auto browser = card.browser();
    ASSERT_TRUE(browser);
    // The opening zoom has to finish before the drags, or they would land on a page that is still
    // moving.
    ASSERT_TRUE(support::letMotionFinish());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(browser->photos()[std::size_t(i)].sourceView.lock(), card.thumbnail(i)) << i;
    for (int page = 1; page <= 2; ++page) {
        // A leftward drag across the page moves one picture on, so two drags take the browser from
        // index 0 to index 2.
        card.window->drag({300, 400}, {40, 400});
        ASSERT_TRUE(support::letMotionFinish());
        ASSERT_EQ(browser->currentIndex(), page);
    }
    auto third = card.thumbnail(2);
    ASSERT_TRUE(third);
    const auto& page = browser->pages()[2];
    // The third thumbnail's frame in the page's coordinates; the next line requires it to differ
    // from the first thumbnail's, so the final check can tell which thumbnail the picture closed
    // into.
    const platform::Rect home = third->convertRectToView(third->bounds(), page.get());
    ASSERT_NE(home, card.thumbnail(0)->convertRectToView(card.thumbnail(0)->bounds(), page.get()));
    std::shared_ptr<platform::View> picture;
    // Takes the first image view among the page's subviews as the picture that animates.
    for (const auto& sub : page->subviews())
        if (!picture && std::dynamic_pointer_cast<platform::ImageView>(sub)) picture = sub;
    ASSERT_TRUE(picture);

    card.window->tap({187, 333});
    // Advancing by the double-tap interval lets the recognizer give up waiting for a second tap
    // and treat the first as a single tap that closes the browser.
    platform::RunLoop::main().advance(platform::TapGestureRecognizer::kDoubleTapInterval);
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(card.host->presentedViewController(), nullptr) << "closed by the tap";
    EXPECT_EQ(picture->presentationFrame(), home) << "the closing picture lands on its own thumbnail";
}

TEST_F(EnquiryCard, ReplyRowsGrowWithTheirText) {
    // 375 less the 73 points beside the text gives 302, the same text width the card uses.
    const double width = 375 - 73;
    const std::string longText(400, 'x');
    // Empty content gives exactly the fixed 70, and 400 characters must wrap onto several lines to
    // pass 100.
    EXPECT_EQ(RunForVoteCommentCell::getHeightFromModelContent(""), 70);
    EXPECT_EQ(RunForVoteCommentCell::contentWidth(), width);
    EXPECT_DOUBLE_EQ(RunForVoteCommentCell::getHeightFromModelContent(longText),
                     textHeight(longText, width) + 70);
    EXPECT_GT(RunForVoteCommentCell::getHeightFromModelContent(longText), 100);

    auto reply = platform::fromJson<CommunityEnquireReplyModel>(
        Json{{"replyer", "王管家"}, {"content", longText}, {"createTime", 1500000000123LL}});
    EXPECT_DOUBLE_EQ(CommonalityEnquireKeeperCell::getHeightFromModel(reply),
                     textHeight(longText, width) + 70);
    auto keeper = CommonalityEnquireKeeperCell::create();
    keeper->setModel(reply);
    // The steward's row adds the (管家) suffix to the name and right-aligns it, mirroring a
    // resident's row.
    EXPECT_EQ(keeper->nameLabel()->text(), "王管家(管家)");
    EXPECT_EQ(keeper->nameLabel()->textAlignment(), platform::TextAlignment::right);
    EXPECT_EQ(keeper->timeLabel()->text().size(), 16u); // "yyyy-MM-dd HH:mm"
}

// The table gives a new steward's row its reply before it lays the row out: the head picture waits
// for that layout and is decoded for the 45-point head, not for the whole screen.
TEST_F(EnquiryCard, TheStewardsHeadPictureIsDecodedForTheHead) {
    support::BigPicture big;
    auto keeper = CommonalityEnquireKeeperCell::create();
    keeper->setModel(platform::fromJson<CommunityEnquireReplyModel>(
        Json{{"replyer", "王管家"}, {"content", "好的"}, {"portrait", big.url()}}));
    // The frame height comes from the model, as the table would give it, so the layout that
    // follows sizes the head before the picture is decoded.
    keeper->setFrame({0, 0, 375, CommonalityEnquireKeeperCell::getHeightFromModel(keeper->model())});
    keeper->layoutIfNeeded();
    EXPECT_EQ(keeper->headImageView()->bounds().size(), (platform::Size{45, 45}));
    // Checks that the big picture was decoded for the 45-point view, with the general placeholder
    // shown meanwhile.
    EXPECT_TRUE(support::BigPicture::decodedForTheView(*keeper->headImageView(),
                                                       UIImageCommon::imageForPlaceholder()));
}

} // namespace
