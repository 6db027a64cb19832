// The four publishing forms: each form's checks in its own order with their tips, no sending while
// pictures upload, what goes to the server (communities in the chooser's order, texts as typed,
// picture keys, the notice's preview), success (tip, the list told, the form gone) and failure
// (tip, the form as it was, one new request on the next try), and no second request while the
// toast shows; and the content's caret staying in sight while it is typed into.
#include "PublishFixture.h"

#include "core/KZQRule.h"
#include "home/ChooseCommunityViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlCodec.h"
#include "platform/services/PickerAnswering.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextView.h"
#include "publish/CommunityNoticeAddViewController.h"
#include "publish/CommunityWindowAddViewController.h"
#include "publish/LiveTelecastAddViewController.h"
#include "publish/StewardReportAddViewController.h"
#include "tests/support/LongText.h"

#include <functional>
#include <set>

using namespace vuvar;
using platform::Json;
using vuvar::test::PublishTest;

namespace {

const char* kReport = "property.steward.reportService.saveReport";
const char* kNotice = "property.steward.manageNoticeService.saveManageNotice";
const char* kWindow = "property.steward.homeviewTitleService.saveHomeviewTitle";
const char* kLive = "property.steward.liveroomNewsService.saveLiveroomNews";

struct Kind {
    const char* name;
    std::function<std::shared_ptr<PublishFormViewController>()> make;
    const char* method;
    const char* pictureKeys; // null: no pictures
};
const Kind kReportForm{"report", [] { return StewardReportAddViewController::create(); }, kReport,
                       "reportImgKeys"};
const Kind kNoticeForm{"notice", [] { return CommunityNoticeAddViewController::create(); }, kNotice, nullptr};
const Kind kWindowForm{"window", [] { return CommunityWindowAddViewController::create(); }, kWindow,
                       "homeviewImgKeys"};
const Kind kLiveForm{"live", [] { return LiveTelecastAddViewController::create(); }, kLive,
                     "liveroomImgKeys"};

CommunityModel community(std::int64_t id, const std::string& shortName) {
    CommunityModel model;
    model.communityId = id;
    model.shortName = shortName;
    model.communityName = shortName + "小区";
    return model;
}

// What a form holds before "提交".
struct Input {
    bool community = false;
    const char* title = "";
    const char* content = "";
    int pictures = 0;
};

} // namespace

class PublishForms : public PublishTest {
  protected:
    std::shared_ptr<PublishFormViewController> open(const Kind& kind) {
        auto form = kind.make();
        form->setOnSendSuccessBlock([this] { ++listTold; });
        navigation->pushViewController(form, false);
        window->layoutIfNeeded();
        return form;
    }
    void fill(PublishFormViewController& form, const Input& input) {
        if (input.community)
            form.onMultiCommunitySelect({community(3002, "金色海岸"), community(3001, "桂花园")});
        if (form.titleField()) form.titleField()->setText(input.title);
        form.contentTextView()->setText(input.content);
        addPictures(form, input.pictures);
    }
    // Pictures as the album helper hands them over, each stored under its hash; more than the
    // strip holds arrive as the cell's report (the strip itself never takes a tenth).
    void addPictures(PublishFormViewController& form, int count) {
        if (!form.picsCell() || count == 0) return;
        auto helper = CameraAlbumHelper::instanceSingleton();
        auto hashes = std::make_shared<TextViewByLoadPictureCell::Hashes>(*form.picsCell()->hashArr());
        for (int i = 0; i < count; ++i) {
            const auto hash = storedPicture(static_cast<int>(hashes->size()));
            hashes->push_back(hash);
            if (count <= 9)
                form.picsCell()->cameraAlbum_image_hash(*helper, support::markedPicture(30, 30), hash);
        }
        if (count > 9) form.picsCell()->getImageHashsBlock()(hashes);
    }
    void submit(PublishFormViewController& form) {
        window->layoutIfNeeded();
        ASSERT_TRUE(window->tapView(form.commandButton()));
        platform::RunLoop::main().runUntilIdle();
    }
    bool sending() const { return platform::HttpClient::shared().inFlight() > 0; }
    // Waits for the reply to the form's request.
    void answered() {
        ASSERT_TRUE(support::waitUntil([&] { return !sending(); })) << "the reply to the publication";
        platform::RunLoop::main().runUntilIdle();
    }

    int listTold = 0;
};

TEST_F(PublishForms, EachFormChecksInItsOwnOrderAndSendsNothingOnARefusal) {
    struct Case {
        const Kind& kind;
        const char* what;
        Input input;
        const char* tip;
    };
    const Case cases[] = {
        // The report: communities first.
        {kReportForm, "fresh", {}, "请选择小区"},
        {kReportForm, "all but a community", {false, "标题", "内容", 1}, "请选择小区"},
        {kReportForm, "a title of spaces", {true, "  \t ", "内容", 1}, "请输入标题"},
        {kReportForm, "no content", {true, "标题", "", 1}, "请输入内容"},
        {kReportForm, "line breaks and no picture", {true, "标题", "\n\n", 0}, "必须上传一张图片!"},
        {kReportForm, "ten pictures", {true, "标题", "内容", 10}, "图片数量过多!9张！"},
        // The notice: its texts before the communities.
        {kNoticeForm, "fresh", {}, "请输入标题"},
        {kNoticeForm, "no community", {false, "标题", "内容"}, "请选择小区"},
        {kNoticeForm, "no content", {true, "标题", " "}, "请输入内容"},
        // The window: three to nine pictures, the communities last.
        {kWindowForm, "fresh", {}, "请输入标题"},
        {kWindowForm, "no text", {true, "名称", "", 3}, "请输入内容"},
        {kWindowForm, "two pictures", {true, "名称", "文字", 2}, "必须上传三张图片!"},
        {kWindowForm, "three pictures, no community", {false, "名称", "文字", 3}, "请选择小区"},
        {kWindowForm, "ten pictures, no community", {false, "名称", "文字", 10}, "图片数量过多!9张！"},
        // The live room: no title, the missing picture last.
        {kLiveForm, "fresh", {}, "请输入内容"},
        {kLiveForm, "spaces", {true, "", "   ", 1}, "请输入内容"},
        {kLiveForm, "ten pictures, no community", {false, "", "文字", 10}, "图片数量过多!9张！"},
        {kLiveForm, "no community, no picture", {false, "", "文字", 0}, "请选择小区"},
        {kLiveForm, "no picture", {true, "", "文字", 0}, "请至少上传一张图片!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + ": " + c.what);
        auto form = open(c.kind);
        fill(*form, c.input);
        submit(*form);
        EXPECT_TRUE(shows(c.tip)) << c.tip;
        EXPECT_EQ(form->firstRefusal(), std::optional<std::string>(c.tip));
        EXPECT_FALSE(sending());
        EXPECT_EQ(navigation->topViewController(), form) << "the form stays";
        letTipGo();
        navigation->popViewControllerAnimated(false);
    }
    for (const char* method : {kReport, kNotice, kWindow, kLive})
        EXPECT_TRUE(sent(method).empty()) << method;
}

TEST_F(PublishForms, WhatEachFormSends) {
    struct Case {
        const Kind& kind;
        Input input;
    };
    const Case cases[] = {
        {kReportForm, {true, " 标题 ", "\n第一行\n", 9}},
        {kNoticeForm, {true, "停水", "  明天停水"}},
        {kWindowForm, {true, "银杏", "黄了", 3}},
        {kLiveForm, {true, "", " 维修 ", 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        auto form = open(c.kind);
        fill(*form, c.input);
        const auto hashes =
            form->picsCell() ? *form->picsCell()->hashArr() : TextViewByLoadPictureCell::Hashes{};
        submit(*form);
        answered();
        const auto all = sent(c.kind.method);
        ASSERT_EQ(all.size(), 1u);
        const Json& params = all[0];
        EXPECT_EQ(params["communityIds"], "3002,3001") << "in the chooser's order";
        EXPECT_EQ(params["content"], c.input.content) << "as typed";
        EXPECT_EQ(params["title"], c.input.title) << "as typed; the news sends it empty";
        EXPECT_FALSE(params.contains("communityId"));
        if (c.kind.pictureKeys) {
            Json keys = Json::array();
            for (const auto& hash : hashes)
                keys.push_back({{"imageUrl", hash}});
            EXPECT_EQ(params[c.kind.pictureKeys], keys) << "in strip order";
            EXPECT_EQ(keys.size(), static_cast<std::size_t>(c.input.pictures));
        } else {
            EXPECT_EQ(params["contentThumb"], "  明天停水");
        }
        letTipGo();
    }
}

TEST_F(PublishForms, SuccessShowsItsTextTellsTheListAndCloses) {
    struct Case {
        const Kind& kind;
        Input input;
        const char* text;
    };
    const Case cases[] = {
        {kReportForm, {true, "标题", "内容", 1}, "发表成功！"},
        {kNoticeForm, {true, "标题", "内容"}, "发布成功！"},
        {kWindowForm, {true, "名称", "文字", 3}, "发布成功！"},
        {kLiveForm, {true, "", "文字", 1}, "发表成功！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        listTold = 0;
        auto form = open(c.kind);
        std::weak_ptr<PublishFormViewController> weak = form;
        fill(*form, c.input);
        submit(*form);
        form.reset();
        answered();
        EXPECT_EQ(listTold, 1);
        settle();
        EXPECT_EQ(navigation->topViewController(), screen) << "the form is gone";
        EXPECT_TRUE(shows(c.text)) << "the tip stays over the list";
        EXPECT_TRUE(weak.expired()) << "nothing keeps the closed form";
        letTipGo();
    }
}

TEST_F(PublishForms, AFailureShowsTheServersMessageAndKeepsTheFormForOneNewTry) {
    auto form = open(kReportForm);
    fill(*form, {true, "标题", "内容", 2});
    server->server().hookNext(kReport, devserver::Hook::answer(2100, "小区暂停发布"));
    submit(*form);
    answered();
    EXPECT_TRUE(shows("小区暂停发布"));
    EXPECT_EQ(listTold, 0);
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(form->titleField()->text(), "标题");
    EXPECT_EQ(form->contentTextView()->text(), "内容");
    EXPECT_EQ(form->hashArr().size(), 2u);
    EXPECT_EQ(form->communityIds(), "3002,3001");
    letTipGo();

    // A transfer that fails says so; the next try sends one request.
    server->server().hookNext(kReport, devserver::Hook::raw(502, "text/html", "<h1>Bad Gateway</h1>"));
    submit(*form);
    answered();
    EXPECT_TRUE(shows("网络错误"));
    EXPECT_EQ(navigation->topViewController(), form);
    letTipGo();
    submit(*form);
    answered();
    EXPECT_EQ(sent(kReport).size(), 3u) << "one request a try";
    EXPECT_EQ(listTold, 1);
}

TEST_F(PublishForms, TheToastTakesTheTouchesSoNothingIsSentTwice) {
    auto form = open(kNoticeForm);
    fill(*form, {true, "标题", "内容"});
    server->server().hookNext(kNotice, devserver::Hook::delayed(std::chrono::milliseconds(300)));
    submit(*form);
    ASSERT_TRUE(sending());
    // The button is under the backdrop now.
    window->tapView(form->commandButton());
    window->tapView(form->commandButton());
    platform::RunLoop::main().runUntilIdle();
    answered();
    EXPECT_EQ(sent(kNotice).size(), 1u);
    EXPECT_EQ(listTold, 1);
}

// A notice of several thousand Chinese characters makes a form of about 60 KiB (nine bytes a
// character, escaped): the stand-in server takes it whole, as the company's server does.
TEST_F(PublishForms, ALongNoticeIsPublishedWhole) {
    std::string content;
    for (int i = 0; i < 1'600; ++i)
        content += "明天停水";
    auto form = open(kNoticeForm);
    fill(*form, {true, "停水", content.c_str()});
    submit(*form);
    answered();
    EXPECT_TRUE(shows("发布成功！"));
    EXPECT_FALSE(shows("网络错误"));
    EXPECT_EQ(listTold, 1);
    const auto all = sent(kNotice);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0]["content"] == content) << "the whole text arrived";
    const auto logged = server->server().requestLog().back();
    EXPECT_EQ(logged.verb, "POST");
    const std::size_t formSize = platform::formEncode({logged.fields.begin(), logged.fields.end()}).size();
    EXPECT_GT(formSize, 56u * 1024) << "the form is as long as the test means it to be";
    EXPECT_LE(formSize, 64u * 1024);
    letTipGo();
}

TEST_F(PublishForms, NothingIsSentWhilePicturesAreStillUploading) {
    support::writeCameraRoll(2);
    auto form = open(kReportForm);
    fill(*form, {true, "标题", "内容", 1});
    server->server().hookNext("base.QiniuService.getToken", devserver::Hook::heldBack());
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("add-picture"));
    ASSERT_TRUE(window->tapViewWithText("从相册选择"));
    settle();
    ASSERT_EQ(platform::PickerAnswering::visiblePicker()->pickPositions({1, 2}), "");
    ASSERT_TRUE(form->picsCell()->hasPendingUploads());
    form->onCommandButtonClick();
    EXPECT_TRUE(shows("图片还在上传，请稍候再提交"));
    EXPECT_TRUE(sent(kReport).empty());
    server->server().releaseHeld();
    for (int step = 0; step < 400 && form->picsCell()->hasPendingUploads(); ++step) {
        platform::RunLoop::main().advance(platform::Duration(0.05));
        platform::RunLoop::main().runUntil([&] { return !form->picsCell()->hasPendingUploads(); },
                                           platform::Duration(0.025));
    }
    ASSERT_FALSE(form->picsCell()->hasPendingUploads());
    letTipGo();
    form->onCommandButtonClick();
    answered();
    ASSERT_EQ(sent(kReport).size(), 1u);
    EXPECT_EQ(sent(kReport)[0]["reportImgKeys"].size(), 3u);
}

TEST_F(PublishForms, TheCommunityRowAndTheChoosersTicks) {
    EXPECT_EQ(PublishFormViewController::communityRowText({}), "请选择小区");
    EXPECT_EQ(PublishFormViewController::communityRowText({community(12, "甲")}), "甲");
    EXPECT_EQ(PublishFormViewController::communityRowText({community(12, "甲"), community(7, "乙")}),
              "甲 等2个小区");
    EXPECT_EQ(PublishFormViewController::communityRowText(
                  {community(1, "甲"), community(2, "乙"), community(3, "丙")}),
              "甲 等3个小区");

    KZQRule::setCommunityId(3002);
    auto form = open(kLiveForm);
    auto chooser = [&] {
        EXPECT_TRUE(window->tapView(form->communityCell()));
        settle();
        return std::dynamic_pointer_cast<ChooseCommunityViewController>(navigation->topViewController());
    };
    // Without a choice the home page's community stands ticked; leaving changes nothing.
    auto first = chooser();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->defaultCommunities().size(), 1u);
    EXPECT_EQ(first->defaultCommunities()[0].communityId, 3002);
    EXPECT_TRUE(first->multiSelection());
    EXPECT_FALSE(first->setDefault());
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(form->currentCommunities().empty());
    EXPECT_EQ(form->communityCell()->textLabel()->text(), "请选择小区");
    form->onMultiCommunitySelect({});
    EXPECT_EQ(form->communityCell()->textLabel()->text(), "请选择小区");

    form->onMultiCommunitySelect({community(12, "甲"), community(7, "乙")});
    EXPECT_EQ(form->communityCell()->textLabel()->text(), "甲 等2个小区");
    EXPECT_EQ(form->communityIds(), "12,7");
    auto again = chooser();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->defaultCommunities().size(), 2u);
    EXPECT_EQ(again->defaultCommunities()[0].communityId, 12);
    EXPECT_EQ(again->defaultCommunities()[1].communityId, 7);
}

TEST(NoticePreview, TheFirst32UnitsNeverHalfACharacter) {
    struct Case {
        std::string content;
        std::string thumb;
    };
    const std::string ten = "一二三四五六七八九十";
    const std::string forty = ten + ten + ten + ten;
    const std::string thirtyOne(31, 'a');
    const Case cases[] = {
        {ten, ten},
        {forty, ten + ten + ten + "一二"},
        {std::string(32, 'a'), std::string(32, 'a')},
        // An emoji of two units whose first unit is the 32nd stays out whole.
        {thirtyOne + "😀b", thirtyOne},
        {std::string(30, 'a') + "😀b", std::string(30, 'a') + "😀"},
        {"   " + forty, "   " + ten + ten + ten.substr(0, 9 * 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(CommunityNoticeAddViewController::contentThumbOf(c.content), c.thumb);
    }
}

// Every kind of fault a reply can have, on the publication's request: never a crash; the form
// stays with what was typed and says "网络错误", except where the envelope said success (code 0),
// which a publication takes as done whatever data came with it.
TEST_F(PublishForms, EveryReplyFaultKeepsTheFormAndSaysSo) {
    const std::set<std::string> acceptedAsDone = {"data of the wrong type", "data missing"};
    for (const auto& fault : support::replyFaults()) {
        SCOPED_TRACE(fault.name);
        auto form = open(kReportForm);
        fill(*form, {true, "标题", "内容", 1});
        auto undo = fault.install(*server, kReport);
        submit(*form);
        answered();
        undo();
        if (acceptedAsDone.count(fault.name)) {
            EXPECT_TRUE(shows("发表成功！"));
        } else {
            EXPECT_TRUE(shows("网络错误"));
            EXPECT_EQ(navigation->topViewController(), form);
            EXPECT_EQ(form->titleField()->text(), "标题");
            EXPECT_EQ(form->contentTextView()->text(), "内容");
            EXPECT_EQ(form->hashArr().size(), 1u);
        }
        letTipGo();
        navigation->popToRootViewControllerAnimated(false);
        settle(1.0);
    }
}

// The notice's content keeps its caret in sight, inside the view and above the keyboard, while a
// person types line after line into it, breaks a line, deletes, pastes and moves the caret.
TEST_F(PublishForms, TheContentKeepsItsCaretInSightWhileTyping) {
    auto form = open(kNoticeForm);
    auto content = form->contentTextView();
    ASSERT_TRUE(window->tapView(content));
    settle();
    ASSERT_TRUE(content->isFirstResponder());
    ASSERT_TRUE(platform::Keyboard::shared().isVisible());
    auto caretInSight = [&] {
        const platform::Rect caret = content->convertRectToView(content->caretRect(), nullptr);
        const platform::Rect shown = window->visibleRect(*content);
        return caret.height > 0 && caret.y >= shown.y - 0.5 && caret.maxY() <= shown.maxY() + 0.5 &&
               caret.maxY() <= platform::Keyboard::shared().frame().y + 0.5;
    };
    for (int line = 1; line <= 15; ++line) {
        window->typeText("第" + std::to_string(line) + "行停水通知");
        EXPECT_TRUE(caretInSight()) << "typing line " << line;
        if (line < 15) window->pressReturn();
        EXPECT_TRUE(caretInSight()) << "return after line " << line;
    }
    EXPECT_GT(content->contentOffset().y, 0) << "the lines went up";
    settle();
    EXPECT_TRUE(caretInSight()) << "after the frame";

    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"up to the first line",
         [&] {
             for (int i = 0; i < 14; ++i)
                 content->moveCaret(platform::CaretMovement::up, false);
         }},
        {"down to the last line",
         [&] {
             for (int i = 0; i < 14; ++i)
                 content->moveCaret(platform::CaretMovement::down, false);
         }},
        {"backspace after scrolling to the top",
         [&] {
             content->setContentOffset({0, 0});
             window->deleteBackward();
         }},
        {"return after scrolling to the top",
         [&] {
             content->setContentOffset({0, 0});
             window->pressReturn();
         }},
        {"a paste of many lines",
         [&] {
             platform::Pasteboard::general().setString("一\n二\n三\n四\n五\n六\n七\n八");
             // On the caret (in sight above the keyboard): the text goes where the finger is.
             window->longPress(content->convertRectToView(content->caretRect(), nullptr).center());
             ASSERT_TRUE(window->tapViewWithText("粘贴"));
         }},
    };
    for (const auto& [what, act] : steps) {
        act();
        EXPECT_TRUE(caretInSight()) << what;
    }
    // The caret keys kept their column: the last line's end stayed after the caret.
    EXPECT_TRUE(content->text().ends_with("第15行停水\n一\n二\n三\n四\n五\n六\n七\n八知")) << content->text();
}

// The report's content holding as much as a paste takes, in 2,000 lines, shows all of it: pasted
// in, it is scrolled to its end and shows its last line; a letter typed there is drawn; a tap at
// the start of the last line puts the caret there; the caret keys reach the first line and it
// shows.
TEST_F(PublishForms, TheReportsContentShowsAllItHolds) {
    auto form = open(kReportForm);
    auto content = form->contentTextView();
    ASSERT_TRUE(window->tapView(content));
    settle();
    ASSERT_TRUE(content->isFirstResponder());
    const std::string text = support::filledLines(2000, 32);
    ASSERT_LE(text.size(), platform::kPasteLimit);
    content->paste(text);
    settle();
    ASSERT_EQ(content->text(), text);
    const platform::Rect shown = window->visibleRect(*content);
    auto caretLine = [&] {
        const platform::Rect caret = content->convertRectToView(content->caretRect(), nullptr);
        EXPECT_GE(caret.y, shown.y - 0.5);
        EXPECT_LE(caret.maxY(), shown.maxY() + 0.5);
        return caret;
    };
    platform::Rect caret = caretLine();
    EXPECT_GT(support::inkIn(*window, {shown.x, caret.y, caret.x - shown.x, caret.height}), 50)
        << "the last line is drawn";
    const platform::Rect after{caret.x + 1, caret.y, 12, caret.height};
    const int blank = support::inkIn(*window, after);
    ASSERT_TRUE(window->typeText("W"));
    settle();
    EXPECT_TRUE(content->text() == text + "W");
    EXPECT_GT(support::inkIn(*window, after), blank + 10) << "the typed letter is drawn";

    window->tap({shown.x + 2, caret.midY()});
    const std::size_t lastLine = text.rfind('\n') + 1;
    EXPECT_EQ(content->selectedRange(),
              (platform::TextRange{platform::utf16Length(text.substr(0, lastLine)), 0}));
    for (int i = 0; i < 1999; ++i)
        content->moveCaret(platform::CaretMovement::up, false);
    settle();
    EXPECT_EQ(content->selectedRange(), (platform::TextRange{0, 0}));
    caret = caretLine();
    EXPECT_GT(support::inkIn(*window, {caret.x + 2, caret.y, shown.maxX() - caret.x - 2, caret.height}), 50)
        << "the first line is drawn";
}
