// The keyboard-following input bar: where it rests, riding on the keyboard, growing with its text
// up to the limit and shrinking back, Send, the placeholder and the delegate's events.
#include "core/KeyboardViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/app/AppWindowTest.h"
#include "uikit/KeyboardInputView.h"
#include "uikit/KeyboardTextView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace vuvar;

namespace {

// Stands in for the real owner by overriding its hooks. It keeps each sent text in order and
// counts the changeTable and endTable calls, so tests can check when the owner is asked to resize
// or settle its table.
class CommentScreen : public KeyboardViewController {
  public:
    using KeyboardViewController::KeyboardViewController;
    std::vector<std::string> sent;
    int changeTableCalls = 0;
    int endTableCalls = 0;
    void sendMessage(const std::string& text) override { sent.push_back(text); }
    void changeTable() override { ++changeTableCalls; }
    void endTable() override { ++endTableCalls; }
};

class InputBarTest : public support::AppWindowTest {
  protected:
    // The base teardown runs first, and only then does the fixture drop its own reference to the
    // screen.
    void TearDown() override {
        AppWindowTest::TearDown();
        screen.reset();
    }

    // Each call builds a new screen and replaces any earlier one. Bouncing is set before the
    // screen becomes the window's root. The main run loop is then advanced by Duration(1) so
    // pending work runs before the test reads any frame.
    std::shared_ptr<CommentScreen> show(bool bounces = false) {
        screen = platform::make<CommentScreen>();
        screen->setBounces(bounces);
        window->setRootViewController(screen);
        RunLoop::main().advance(Duration(1));
        return screen;
    }
    // These helpers dereference the screen's input view, so they may only be called after show.
    KeyboardTextView& textView() { return *screen->inputView()->messageTextView(); }
    Rect bar() { return screen->inputView()->frame(); }
    double viewHeight() { return screen->view()->bounds().height; }
    // The keyboard as the screen recorded it: its keys and the toolbar the screen switches on.
    double keyboardHeight() { return screen->keyboardRect().height; }
    // Starts editing the way a finger does: a tap on the bar's text view.
    void startEditing() {
        // A null target converts the text view's bounds to window coordinates, which is what
        // window->tap takes; the tap lands at the centre. A failed ASSERT here returns only from
        // this helper, not from the calling test.
        Rect r = textView().convertRectToView(textView().bounds(), nullptr);
        ASSERT_TRUE(window->tap({r.x + r.width / 2, r.y + r.height / 2}));
        ASSERT_TRUE(textView().isFirstResponder());
    }

    std::shared_ptr<CommentScreen> screen;
};

// Without bouncing, the bar's top sits exactly on the view's bottom edge, so all 45 points are out
// of sight; with bouncing, the whole bar shows. The text view is inset 8 points on each side and
// (45 - 30) / 2 = 7.5 from the top, which centres it vertically.
TEST_F(InputBarTest, RestsJustBelowTheBottomOrInSightWhenBouncing) {
    struct Case {
        bool bounces;
        double expectedTopFromBottom;
    };
    // Each pass calls show again, so the second case gets a fresh screen rather than reusing the
    // first one.
    for (const Case& c : {Case{false, 0}, Case{true, 45}}) {
        show(c.bounces);
        EXPECT_DOUBLE_EQ(bar().y, viewHeight() - c.expectedTopFromBottom) << c.bounces;
        EXPECT_DOUBLE_EQ(bar().height, 45);
        EXPECT_DOUBLE_EQ(bar().width, screen->view()->bounds().width);
        EXPECT_EQ(textView().frame(), (Rect{8, 7.5, bar().width - 16, 30}));
        EXPECT_EQ(textView().returnKeyType(), ReturnKeyType::send);
    }
}

TEST_F(InputBarTest, RidesOnTheKeyboardAndStaysWhenItHidesUntilMovedBack) {
    show();
    screen->inputView()->messageTextView()->setPlaceHolder("写评论");
    // A tap on the bar is impossible while it is out of sight: the owner starts editing.
    textView().becomeFirstResponder();
    EXPECT_EQ(screen->keyboardRect(), Keyboard::shared().frame());
    EXPECT_DOUBLE_EQ(screen->animationDuration(), Keyboard::kAnimationDuration);
    // The bar sits directly on the keyboard: with a 667-point view and a 260-point keyboard, its
    // top is at 362 and its bottom at 407, the keyboard's y.
    EXPECT_DOUBLE_EQ(bar().y, viewHeight() - keyboardHeight() - 45);
    EXPECT_DOUBLE_EQ(bar().maxY(), Keyboard::shared().frame().y);
    EXPECT_GT(screen->previousTextViewContentHeight(), 0);

    // Resigning asks the owner to settle its table once, but does not move the bar. Of the states
    // tried, only 1 brings the bar back down, to viewHeight.
    textView().resignFirstResponder();
    EXPECT_EQ(screen->endTableCalls, 1);
    EXPECT_DOUBLE_EQ(bar().y, viewHeight() - keyboardHeight() - 45) << "the bar waits for its owner";
    screen->messageViewAnimationWithMessageRect(screen->keyboardRect(), bar(), 7);
    EXPECT_DOUBLE_EQ(bar().y, viewHeight() - keyboardHeight() - 45) << "an unknown state does nothing";
    screen->messageViewAnimationWithMessageRect(screen->keyboardRect(), bar(), 1);
    EXPECT_DOUBLE_EQ(bar().y, viewHeight());
}

// The keyboard here belongs to a different text field. The screen still records the keyboard's
// frame, but the bar stays at its resting y until its own text view takes focus.
TEST_F(InputBarTest, AnotherInputShowingTheKeyboardLeavesTheBarAtRest) {
    show(true);
    auto field = TextField::create({0, 100, 200, 30});
    screen->view()->addSubview(field);
    field->becomeFirstResponder();
    EXPECT_DOUBLE_EQ(screen->keyboardRect().height, Keyboard::shared().frame().height)
        << "the frame is still recorded";
    EXPECT_DOUBLE_EQ(bar().y, viewHeight() - 45);
    // Moving the focus to the bar then brings it up on top of the keyboard. (The keyboard covers
    // the resting bar, so no finger can reach it: the focus moves from code.)
    ASSERT_TRUE(textView().becomeFirstResponder());
    EXPECT_DOUBLE_EQ(bar().y, viewHeight() - keyboardHeight() - 45);
}

// The bar's height is 45 plus the fitted text height, capped at maxHeight, minus restHeight, the
// content height recorded when editing began. With a restHeight of 33 and text that fits in 70,
// the bar is 82 points tall; once the text needs more than 120, the bar stops at 45 + 120 - 33.
// The bottom edge stays fixed, so y falls as the height grows.
TEST_F(InputBarTest, GrowsUpwardWithTheTextUpToTheLimitAndShrinksBack) {
    show();
    textView().becomeFirstResponder();
    const double restHeight = screen->previousTextViewContentHeight();
    const double bottom = bar().maxY();
    const double maxHeight = KeyboardInputView::maxHeight();
    ASSERT_DOUBLE_EQ(maxHeight, 120);

    std::vector<double> heights{bar().height};
    std::vector<int> changeCalls{0};
    // Pasted line breaks stay in the text; one line at a time.
    for (int line = 2; line <= 7; ++line) {
        textView().insertText("\n行" + std::to_string(line));
        heights.push_back(bar().height);
        changeCalls.push_back(screen->changeTableCalls);
        // A height of 0 asks how tall the text must be at the current width.
        double fits = textView().sizeThatFits({textView().frame().width, 0}).height;
        EXPECT_DOUBLE_EQ(bar().height, 45 + std::min(fits, maxHeight) - restHeight) << line;
        EXPECT_DOUBLE_EQ(bar().maxY(), bottom) << "the bottom edge stays, line " << line;
        // The text view always stays 15 points shorter than the bar, keeping the 7.5-point margins
        // above and below it.
        EXPECT_DOUBLE_EQ(textView().frame().height, 30 + bar().height - 45) << line;
    }
    EXPECT_EQ(textView().text().find("\n行2"), 0u);
    EXPECT_GT(heights[1], heights[0]);
    EXPECT_DOUBLE_EQ(heights.back(), 45 + maxHeight - restHeight) << "growth stops at the limit";
    EXPECT_DOUBLE_EQ(heights[heights.size() - 2], heights.back());
    EXPECT_EQ(changeCalls.back(), changeCalls[changeCalls.size() - 2]) << "no change, no table resize";
    // The 4-point insets appear once the text scrolls at the limit; they are back to 0 once the
    // text is empty.
    EXPECT_DOUBLE_EQ(textView().contentInset().top, 4);
    EXPECT_DOUBLE_EQ(textView().contentInset().bottom, 4);

    // Deleting the lines again retraces the same heights, bottom edge fixed.
    for (int line = 7; line >= 2; --line) {
        // Each deleteBackward removes one whole character, including the multi-byte one, so three
        // calls remove one inserted line.
        for (int i = 0; i < 3; ++i) // "\n", "行" and the digit
            textView().deleteBackward();
        EXPECT_DOUBLE_EQ(bar().height, heights[std::size_t(line - 2)]) << line;
        EXPECT_DOUBLE_EQ(bar().maxY(), bottom) << line;
    }
    EXPECT_EQ(textView().text(), "");
    EXPECT_DOUBLE_EQ(bar().height, 45);
    EXPECT_DOUBLE_EQ(textView().contentInset().top, 0);
}

TEST_F(InputBarTest, SendSendsOnceEmptiesAndShrinksAndNeverBreaksTheLine) {
    show();
    textView().becomeFirstResponder();
    // Return on empty text sends nothing and does not settle the table.
    EXPECT_TRUE(window->pressReturn());
    EXPECT_TRUE(screen->sent.empty()) << "nothing to send";
    EXPECT_EQ(screen->endTableCalls, 0);

    textView().insertText("一\n二\n三");
    ASSERT_GT(bar().height, 45);
    // The text is sent once with its line breaks intact. The field is then emptied and the bar
    // drops back to 45 points, still on top of the keyboard.
    EXPECT_TRUE(window->pressReturn());
    EXPECT_EQ(screen->sent, (std::vector<std::string>{"一\n二\n三"}));
    EXPECT_EQ(textView().text(), "");
    EXPECT_DOUBLE_EQ(bar().height, 45);
    EXPECT_DOUBLE_EQ(bar().maxY(), Keyboard::shared().frame().y);
    EXPECT_EQ(screen->endTableCalls, 1);

    // Typed return presses Send too; the text never gets a line break from it.
    ASSERT_TRUE(window->typeText("好\n"));
    EXPECT_EQ(screen->sent.size(), 2u);
    EXPECT_EQ(screen->sent.back(), "好");
    EXPECT_EQ(textView().text(), "");
}

TEST_F(InputBarTest, PlaceholderIsShortenedToOneLineAndShowsOnlyWhileEmpty) {
    struct Case {
        UserInterfaceIdiom idiom;
        std::string text;
        std::string expected;
    };
    // The 40 counts bytes, including the two leading spaces.
    const std::string forty = "  abcdefghijklmnopqrstuvwxyz0123456789ab"; // 40 characters
    std::string longCjk;
    for (int i = 0; i < 34; ++i)
        longCjk += "评";
    std::string cjk25;
    for (int i = 0; i < 25; ++i)
        cjk25 += "评";
    for (const Case& c : {
             // On a phone, the leading spaces are dropped and the text is cut to 23 Latin
             // characters, or to 25 CJK ones, followed by "...". Short text is left alone. On a
             // pad, the text is kept whole, spaces included.
             Case{UserInterfaceIdiom::phone, forty, "abcdefghijklmnopqrstuvw..."},
             Case{UserInterfaceIdiom::phone, "说点什么吧", "说点什么吧"},
             Case{UserInterfaceIdiom::phone, longCjk, cjk25 + "..."},
             Case{UserInterfaceIdiom::pad, forty, forty},
         }) {
        // The idiom is device-wide state. Each case sets it before creating the view, and the last
        // case leaves pad set.
        Device::current().setUserInterfaceIdiom(c.idiom);
        auto view = KeyboardTextView::create({0, 0, 300, 30});
        view->setPlaceHolder(c.text);
        EXPECT_EQ(view->placeHolder(), c.expected) << c.text;
        EXPECT_TRUE(view->showsPlaceHolder());
        view->setText("x");
        EXPECT_FALSE(view->showsPlaceHolder());
        view->setText("");
        EXPECT_TRUE(view->showsPlaceHolder());
    }
}

TEST_F(InputBarTest, PlaceholderIsDrawnInItsColourOnlyWhileTheTextIsEmpty) {
    auto view = KeyboardTextView::create({0, 0, 300, 30});
    view->setPlaceHolder("写评论");
    view->setPlaceHolderTextColor(Color::fromHex(0xFF0000));
    // Thresholds, rather than exact equality, also count mostly-red pixels where glyph edges blend
    // with the background.
    auto redPixels = [&] {
        auto image = Renderer::renderView(*view, 1);
        int count = 0;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                Color c = image->pixel(x, y);
                count += c.r > 0.6 && c.g < 0.4 && c.b < 0.4;
            }
        return count;
    };
    EXPECT_GT(redPixels(), 0);
    view->setText("有字");
    EXPECT_EQ(redPixels(), 0);
}

// A styled text draws its runs as a label does, hides the placeholder, and an edit makes it plain.
TEST_F(InputBarTest, AStyledTextDrawsItsRunsAndHidesThePlaceholder) {
    auto view = KeyboardTextView::create({0, 0, 300, 30});
    view->setPlaceHolder("写评论");
    view->setPlaceHolderTextColor(Color::fromHex(0x0000FF));
    auto pixels = [&](auto test) {
        auto image = Renderer::renderView(*view, 1);
        int count = 0;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x)
                count += test(image->pixel(x, y));
        return count;
    };
    auto red = [](Color c) { return c.r > 0.6 && c.g < 0.4 && c.b < 0.4; };
    auto blue = [](Color c) { return c.b > 0.6 && c.r < 0.4 && c.g < 0.4; };
    // "回复 张三:" with the name in red.
    const std::string text = "回复 张三:";
    // Run offsets are UTF-8 byte counts: the start is the byte length of the prefix and the length
    // is the byte length of the name, so the run covers exactly the name.
    view->setAttributedText(text, {TextRun{std::string("回复 ").size(), std::string("张三").size(),
                                           Color::fromHex(0xFF0000), std::nullopt}});
    EXPECT_EQ(view->text(), text);
    EXPECT_EQ(view->textRuns().size(), 1u);
    EXPECT_FALSE(view->showsPlaceHolder());
    EXPECT_GT(pixels(red), 0);
    // No blue pixels means the placeholder is not drawn while styled text is present.
    EXPECT_EQ(pixels(blue), 0);
    // Typing makes the text plain: the runs counted bytes of the text as it was set.
    view->becomeFirstResponder();
    view->insertText("好");
    EXPECT_TRUE(view->textRuns().empty());
    EXPECT_EQ(pixels(red), 0);
    // Clearing the text through the styled setter brings the placeholder back.
    view->setAttributedText("", {});
    EXPECT_TRUE(view->showsPlaceHolder());
    EXPECT_GT(pixels(blue), 0);
}

TEST_F(InputBarTest, LinesByLengthFollowTheDeviceLineWidth) {
    struct Case {
        UserInterfaceIdiom idiom;
        std::size_t length;
        int lines;
    };
    // The cases fit floor(length / 33) + 1 lines on a phone: 99 / 33 = 3, plus 1 gives 4. On a pad
    // they fit floor(length / 109) + 1, so 109 characters first reach a second line.
    for (const Case& c : {Case{UserInterfaceIdiom::phone, 0, 1}, Case{UserInterfaceIdiom::phone, 32, 1},
                          Case{UserInterfaceIdiom::phone, 33, 2}, Case{UserInterfaceIdiom::phone, 99, 4},
                          Case{UserInterfaceIdiom::pad, 108, 1}, Case{UserInterfaceIdiom::pad, 109, 2}}) {
        Device::current().setUserInterfaceIdiom(c.idiom);
        EXPECT_EQ(KeyboardTextView::numberOfLinesForMessage(std::string(c.length, 'a')), c.lines) << c.length;
    }
    Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::pad);
    // On a pad the limits are 8 lines and 270 points, against the 120-point limit checked in the
    // growth test.
    EXPECT_EQ(KeyboardInputView::maxLines(), 8);
    EXPECT_DOUBLE_EQ(KeyboardInputView::maxHeight(), 270);
}

// Records each callback together with the text as it stood at that moment.
class RecordingDelegate : public KeyboardInputViewDelegate {
  public:
    std::vector<std::string> events;
    void inputTextViewDidBeginEditing(TextView& v) override { events.push_back("begin " + v.text()); }
    void inputTextViewDidChange(TextView& v) override { events.push_back("change " + v.text()); }
    void inputTextViewDidEndEditing(TextView& v) override { events.push_back("end " + v.text()); }
};

TEST_F(InputBarTest, ForwardsTheTextViewsEventsAndADelegateWithoutSendHearsNoSend) {
    // The bar is built on its own, with no controller as its owner.
    auto bar = KeyboardInputView::create({0, 400, 375, 45});
    window->addSubview(bar);
    auto delegate = std::make_shared<RecordingDelegate>();
    bar->setDelegate(delegate);
    bar->messageTextView()->becomeFirstResponder();
    window->typeText("a\n");
    bar->messageTextView()->resignFirstResponder();
    // Begin fires with empty text, and "a" produces one change. The "\n" adds neither a change
    // event nor a line break to the text.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin ", "change a", "end a"}));

    delegate.reset(); // a gone delegate hears nothing and breaks nothing
    bar->messageTextView()->becomeFirstResponder();
    window->typeText("b\n");
    // With no owner to send and clear the text, Return leaves it in place, so the second letter is
    // appended.
    EXPECT_EQ(bar->messageTextView()->text(), "ab");
}

} // namespace
