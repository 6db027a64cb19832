/*
 * Checks the plain navigation bar, the navigation controller and the plain screen through what
 * they expose. For the bar it checks the picture and title insets for a few picture sizes, how the
 * left and right buttons are replaced and framed, and how a cover view hides and brings back the
 * title. For the controller it checks the tab-bar flag set on pushed screens and the shared bar
 * appearance, and for the screen its extended-layout edges. The bar tests build a bar on their own
 * with makeBar, while the controller test runs inside the CoreTest fixture because it pushes a
 * screen and reads global appearance.
 */
#include "core/KZQNavigationController.h"
#include "core/KZQPlainNavigationBar.h"
#include "core/KZQPlainViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationBar.h"
#include "tests/support/app/CoreTest.h"

#include <gtest/gtest.h>

using namespace vuvar;
using platform::Rect;

namespace {

// Builds a bar whose frame is exactly the size the class reports, placed at the origin, so frame
// checks compare against that size rather than a hand-picked one.
std::shared_ptr<KZQPlainNavigationBar> makeBar() {
    const auto size = KZQPlainNavigationBar::barSize();
    return KZQPlainNavigationBar::create({0, 0, size.width, size.height});
}

// True only when view is non-null and parent is its direct superview; a view nested deeper under
// parent counts as not contained.
bool contains(const platform::View& parent, const std::shared_ptr<platform::View>& view) {
    return view && view->superview().get() == &parent;
}

} // namespace

TEST(PlainNavigationBar, ButtonPictureInsetsCentreThePictureHalfway) {
    // Each case pairs a picture size with the insets expected for the button's image and for its
    // title.
    struct Case {
        platform::Size picture;
        platform::EdgeInsets image;
        platform::EdgeInsets title;
    };
    // In every case the title's second inset is minus the picture width (-24, -58, -64), and only
    // the smallest picture, 24 by 24, gets non-zero image insets.
    const Case cases[] = {
        {{24, 24}, {4, 9, 4, 9}, {4, -24, 4, 9}},
        {{58, 38}, {0, 0, 0, 0}, {0, -58, 0, 0}},
        {{64, 48}, {0, 0, 0, 0}, {0, -64, 0, 0}},
    };
    for (const auto& c : cases) {
        // Tags failures with the picture width, which differs in every case.
        SCOPED_TRACE(c.picture.width);
        EXPECT_EQ(KZQPlainNavigationBar::imageInsetsForImageSize(c.picture), c.image);
        EXPECT_EQ(KZQPlainNavigationBar::titleInsetsForImageSize(c.picture), c.title);
    }
}

TEST(PlainNavigationBar, SideButtonsAreReplacedAndPlaced) {
    auto bar = makeBar();
    // The size the class reports gives a 64-point tall frame.
    EXPECT_EQ(bar->frame().height, 64);
    ASSERT_TRUE(bar->btnLeft());
    // A fresh bar's left slot holds its back button itself, the same object.
    EXPECT_EQ(bar->btnLeft(), bar->btnBackButton());
    // The default back button shows its picture, the same while pressed.
    const auto picture = bar->btnLeft()->imageForState(platform::ControlStateNormal);
    // The streamed text names the back picture, so a missing resource shows in the failure
    // message.
    ASSERT_TRUE(picture) << KZQPlainNavigationBar::kBackPicture;
    EXPECT_GT(picture->size().width, 0);
    // The highlighted state returns the very same picture object as the normal state.
    EXPECT_EQ(bar->btnLeft()->imageForState(platform::ControlStateHighlighted), picture);
    // Forces the button's layout so the image view's frame reflects the insets before it is
    // measured.
    bar->btnLeft()->layoutIfNeeded();
    const auto shown = bar->btnLeft()->imageView()->frame();
    EXPECT_EQ(shown.size(), picture->size()) << "shown whole, not squeezed away by its insets";
    bar->btnBack(); // no owning screen: nothing happens

    // Keeps the old button alive so its superview can still be checked after it is taken out.
    auto back = bar->btnLeft();
    // Passing null empties the left slot and removes the previous button from the bar.
    bar->setLeftBtn(nullptr);
    EXPECT_FALSE(bar->btnLeft());
    EXPECT_FALSE(contains(*bar, back));
    auto left = platform::Button::create();
    bar->setLeftBtn(left);
    // A new left button is placed at x 2, y 22, 60 wide and 40 high.
    EXPECT_EQ(left->frame(), (Rect{2, 22, 60, 40}));

    auto first = platform::Button::create();
    auto second = platform::Button::create();
    // Setting a second right button replaces the first, which then leaves the bar.
    bar->setRightBtn(first);
    bar->setRightBtn(second);
    EXPECT_FALSE(contains(*bar, first));
    EXPECT_TRUE(contains(*bar, second));
    // The right button takes the frame the class publishes as rightBtnFrame.
    EXPECT_EQ(second->frame(), KZQPlainNavigationBar::rightBtnFrame());
}

TEST(PlainNavigationBar, CoverViewOnTheTitleComesAndGoes) {
    auto bar = makeBar();
    bar->setTitle("标题");
    auto cover = platform::View::create({0, 0, 10, 10});
    // Covering the title hides the title label and gives the cover the label's frame, so the 10 by
    // 10 frame given at creation is replaced.
    bar->showCoverViewOnTitleView(cover);
    EXPECT_TRUE(bar->labelTitle()->isHidden());
    EXPECT_EQ(cover->frame(), bar->labelTitle()->frame());
    // Hiding that same cover shows the title again and takes the cover off the bar.
    bar->hideCoverView(cover);
    EXPECT_FALSE(bar->labelTitle()->isHidden());
    EXPECT_FALSE(contains(*bar, cover));

    // A view under another parent, never shown on the bar.
    auto elsewhere = platform::View::create();
    auto other = platform::View::create();
    other->addSubview(elsewhere);
    bar->showCoverView(platform::View::create());
    // Hiding a view that is not the bar's cover must leave it under its own parent and leave the
    // left button visible.
    bar->hideCoverView(elsewhere);
    EXPECT_FALSE(bar->btnLeft()->isHidden());
    EXPECT_TRUE(contains(*other, elsewhere)) << "a view elsewhere stays where it is";
}

// Runs the controller test inside CoreTest, since it pushes a screen and reads the shared bar
// appearance.
class KZQNavigationControllerTest : public vuvar::test::CoreTest {};

TEST_F(KZQNavigationControllerTest, PushedScreensHideTheTabBarAndSystemBarsTakeTheAppStyle) {
    auto root = platform::ViewController::create();
    auto navigation = vuvar::KZQNavigationController::create(root);
    // The root is not marked to hide the bottom bar; only screens pushed after it are.
    EXPECT_FALSE(root->hidesBottomBarWhenPushed());
    auto next = platform::ViewController::create();
    // Pushed without animation so the flag can be checked straight after.
    navigation->pushViewController(next, false);
    EXPECT_TRUE(next->hidesBottomBarWhenPushed());
    // The appearance is read from the shared accessor after the controller has been created and
    // has pushed.
    const auto& bars = platform::NavigationBar::appearance();
    EXPECT_EQ(bars.titleTextAttributes.color, platform::Color::fromHex(0x333333));
    EXPECT_EQ(bars.barButtonTitleAttributes.font->size, 13);
    EXPECT_TRUE(bars.backButtonTitleHidden);
    EXPECT_EQ(bars.backButtonBackgroundLeftCap, 30);
}

TEST(KZQPlainViewControllerTest, ContentStaysBelowTheTopBar) {
    auto screen = vuvar::KZQPlainViewController::create();
    // The top edge is left out of extended layout and opaque bars are not extended under, so the
    // content starts below the navigation bar.
    EXPECT_FALSE(screen->extendedLayoutIncludesOpaqueBars());
    EXPECT_EQ(screen->edgesForExtendedLayout(), platform::ViewController::RectEdgeLeft |
                                                    platform::ViewController::RectEdgeBottom |
                                                    platform::ViewController::RectEdgeRight);
}
