// The password screens nothing in the app opens yet: the recovery choice, the reset form (its
// field limits, its button following every change of the text, its checks in order) and the
// login-history screen that resumes the stored session.
#include "AccountFixture.h"

#include "account/FindPasswordListViewController.h"
#include "account/LoginHistoryViewController.h"
#include "account/ResetPasswordViewController.h"
#include "core/KZQNavigationController.h"
#include "core/KZQPlainViewController.h"
#include "platform/gfx/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/TextField.h"
#include "uikit/PictureNames.h"

using namespace vuvar;
using vuvar::test::AccountTest;

namespace {

class PasswordScreens : public AccountTest {
  protected:
    // The stack is released before the base teardown runs, so the screens it holds go before
    // whatever the base fixture takes down.
    void TearDown() override {
        navigation.reset();
        AccountTest::TearDown();
    }
    // A screen pushed onto a stack with the system bar, as the app's own stacks push it.
    template <typename Screen> std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
        // The plain screen is the stack's root, so the screen under test is pushed above it and
        // popping it leaves the plain screen on top.
        navigation = KZQNavigationController::create(KZQPlainViewController::create());
        window->setRootViewController(navigation);
        // Pushed without animation, so the screen is on top as soon as the call returns.
        navigation->pushViewController(screen, false);
        // Layout runs before the screen is handed back, so its fields and buttons have frames that
        // taps can hit.
        window->layoutIfNeeded();
        return screen;
    }
    // The one system alert's message, taken away; empty when none shows.
    static std::string takeAlert() {
        // Every visible alert is removed, not only the first, so no leftover alert can be read by
        // a later check; only the first one's message is returned.
        auto alerts = platform::AlertView::visibleAlerts();
        if (alerts.empty()) return {};
        std::string message = alerts.front()->message();
        for (auto& alert : alerts)
            alert->removeFromSuperview();
        return message;
    }
    // Taps the clear button of a field that is being edited.
    void tapClearButton(platform::TextField& field) {
        // The clear button's rectangle is given in the field's own bounds; converting to a null
        // view puts it in window coordinates, and the tap lands at its centre.
        const platform::Rect r =
            field.convertRectToView(field.clearButtonRectForBounds(field.bounds()), nullptr);
        ASSERT_TRUE(window->tap({r.x + r.width / 2, r.y + r.height / 2}));
    }

    std::shared_ptr<KZQNavigationController> navigation;
};

} // namespace

// The email row leaves the list on top, while the phone row pushes the reset form, titled after
// that row.
TEST_F(PasswordScreens, TheRecoveryChoiceOpensTheResetFormFromThePhoneRowOnly) {
    auto list = show(FindPasswordListViewController::create());
    EXPECT_TRUE(window->findViewWithText("通过邮箱找回"));
    ASSERT_TRUE(window->tapViewWithText("通过邮箱找回"));
    // Settling lets any push the tap started finish before the top of the stack is read.
    settle();
    EXPECT_EQ(navigation->topViewController(), list);

    ASSERT_TRUE(window->tapViewWithText("通过手机找回"));
    settle();
    auto form = std::dynamic_pointer_cast<ResetPasswordViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "通过手机找回");
    // The form opens with empty fields, so its button starts disabled.
    EXPECT_FALSE(form->confirmButton()->isEnabled());
}

// All steps act on one form in order, so each step's expected text and button state depend on the
// steps before it.
TEST_F(PasswordScreens, TheResetFormCutsItsFieldsAndFollowsEveryChangeWithItsButton) {
    auto form = show(ResetPasswordViewController::create());
    auto phone = form->phoneCell()->infoTextFiled();
    auto code = form->codeCell()->infoTextFiled();
    auto password = form->passwordCell()->infoTextFiled();
    const auto& button = *form->confirmButton();

    enum class Edit { type, erase, clear };
    struct Step {
        const char* name;
        std::shared_ptr<platform::TextField> field;
        Edit edit;
        std::string typed;
        std::string fieldText; // what the field holds afterwards
        bool enabled;
    };
    // Twelve phone digits are cut to eleven ("13800138000") and seven code digits to six
    // ("123456"). The button turns on once all three fields hold text ("a1" fills the last one)
    // and off when any field is cleared. The final "139" enables it, so the button does not wait
    // for a full-length phone number.
    const Step steps[] = {
        {"twelve digits of phone", phone, Edit::type, "138001380001", "13800138000", false},
        {"seven digits of code", code, Edit::type, "1234567", "123456", false},
        {"the last empty field filled", password, Edit::type, "a1", "a1", true},
        {"the code's last digit deleted", code, Edit::erase, "", "12345", true},
        {"the password cleared with its button", password, Edit::clear, "", "", false},
        {"the password typed again", password, Edit::type, "b", "b", true},
        {"the phone cleared with its button", phone, Edit::clear, "", "", false},
        {"a phone number typed again", phone, Edit::type, "139", "139", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // Layout is redone on each step so the field's frame is current before it is tapped.
        window->layoutIfNeeded();
        // The tap starts editing the field, which the typing, the deletion and the clear button
        // all need.
        ASSERT_TRUE(window->tapView(s.field));
        switch (s.edit) {
        case Edit::type:
            ASSERT_TRUE(window->typeText(s.typed));
            break;
        case Edit::erase:
            ASSERT_TRUE(window->deleteBackward());
            break;
        case Edit::clear:
            tapClearButton(*s.field);
            break;
        }
        EXPECT_EQ(s.field->text(), s.fieldText);
        EXPECT_EQ(button.isEnabled(), s.enabled);
    }
}

TEST_F(PasswordScreens, TheResetFormChecksItsInputInOrder) {
    struct Case {
        const char* phone;
        const char* code;
        const char* password;
        const char* onConfirm;    // the alert of "确定" (empty: none)
        const char* onCodeButton; // the alert of the code button (empty: none, the bean is built)
    };
    // Confirm checks the phone is present, then its form, then the code, then the password, and
    // shows only the first failure. The code button checks only the phone. "12800138000",
    // "19800138000" and the ten-digit "1380013800" are all rejected, while "13800138000" passes.
    const Case cases[] = {
        {"", "", "", "请输入手机号", "请输入手机号"},
        {"", "123456", "pw", "请输入手机号", "请输入手机号"},
        {"12800138000", "", "", "请输入正确的手机号", "请输入正确的手机号"},
        {"19800138000", "123456", "pw", "请输入正确的手机号", "请输入正确的手机号"},
        {"1380013800", "123456", "pw", "请输入正确的手机号", "请输入正确的手机号"},
        {"13800138000", "", "", "请输入验证码", ""},
        {"13800138000", "", "pw", "请输入验证码", ""},
        {"13800138000", "123456", "", "请输入新密码", ""},
        {"13800138000", "123456", "pw", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + " / " + c.code + " / " + c.password);
        // Each case gets a new form, so nothing typed or built in one case carries into the next.
        auto form = show(ResetPasswordViewController::create());
        // The texts are set directly rather than typed, so the field limits and the button's
        // tracking play no part here.
        form->phoneCell()->infoTextFiled()->setText(c.phone);
        form->codeCell()->infoTextFiled()->setText(c.code);
        form->passwordCell()->infoTextFiled()->setText(c.password);

        form->whenResetPasswordAction();
        EXPECT_EQ(takeAlert(), c.onConfirm);

        form->timerButtonAction();
        EXPECT_EQ(takeAlert(), c.onCodeButton);
        // A request is built exactly when the code button shows no alert.
        EXPECT_EQ(form->codeRequest().has_value(), std::string(c.onCodeButton).empty());
        if (form->codeRequest()) {
            EXPECT_EQ(form->codeRequest()->mobile, c.phone);
            EXPECT_EQ(form->codeRequest()->deviceId, KZQRule::deviceId());
            // The request's JSON holds only the two keys, deviceId and mobile.
            EXPECT_EQ(platform::toJson(*form->codeRequest()),
                      (platform::Json{{"deviceId", KZQRule::deviceId()}, {"mobile", c.phone}}));
        }
        // Nothing is sent and the countdown does not start.
        EXPECT_TRUE(form->phoneCell()->timerButton()->isEnabled());
        EXPECT_FALSE(form->phoneCell()->timerButton()->timer());
    }
    // Even in the passing cases neither action sent anything: no request is in flight and the
    // server logged none.
    EXPECT_EQ(platform::HttpClient::shared().inFlight(), 0u);
    EXPECT_TRUE(server->server().requestLog().empty());
}

TEST_F(PasswordScreens, TheCodeButtonIsStoppedWhenTheFormHasGone) {
    auto form = show(ResetPasswordViewController::create());
    auto timerButton = form->phoneCell()->timerButton();
    EXPECT_EQ(timerButton->titleForState(platform::ControlStateNormal), "获取验证码");
    // The pop is unanimated, so the form leaves the stack at once; the button it held then shows
    // "重新获取" in place of "获取验证码".
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(timerButton->titleForState(platform::ControlStateNormal), "重新获取");
}

TEST_F(PasswordScreens, TheLoginHistoryShowsTheLaunchPictureOfThePhoneAndResumesTheSession) {
    struct Case {
        const char* model;
        const char* picture;
    };
    // "iPhone 6S" with a capital S falls to the 568 picture, unlike "iPhone 6s", while "iPhone 5S"
    // and "iPhone 5s" both get 568. An empty model also gets 568.
    const Case cases[] = {
        {"iPhone 4", Pictures::kLaunch480},
        {"iPhone 4S", Pictures::kLaunch480},
        {"iPhone 5", Pictures::kLaunch568},
        {"iPhone 5S", Pictures::kLaunch568},
        {"iPhone 5s", Pictures::kLaunch568},
        {"iPhone 6", Pictures::kLaunch667},
        {"iPhone 6s", Pictures::kLaunch667},
        {"iPhone 6 Plus", Pictures::kLaunch773},
        {"iPhone 6s Plus", Pictures::kLaunch773},
        {"iPhone 6S", Pictures::kLaunch568},
        {"", Pictures::kLaunch568},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_STREQ(LoginHistoryViewController::launchPictureForModel(c.model), c.picture);
    }

    // An "iPhone 6s": the 667-point picture, the stored token held again, a connect key asked for.
    platform::Device::current().setMachineIdentifierOverride("iPhone8,1");
    // The token is stored before the screen is created so the screen can pick it up when it loads.
    KZQRule::setAccessToken(std::string("stored-token"));
    auto screen = show(LoginHistoryViewController::create());
    ASSERT_TRUE(screen->imageView()->image());
    // The image is compared by size with the named 667 picture.
    EXPECT_EQ(screen->imageView()->image()->size(), platform::Image::named(Pictures::kLaunch667)->size());
    // The picture fills the whole view.
    EXPECT_EQ(screen->imageView()->frame(), screen->view()->bounds());
    EXPECT_EQ(RunSession::shared().accessToken(), "stored-token");
    // The connect key arrives later than the token, so the test waits for it.
    ASSERT_TRUE(
        support::waitUntil([&] { return RunSession::shared().connectInfo() != nullptr; }, "the connect key"));
}
