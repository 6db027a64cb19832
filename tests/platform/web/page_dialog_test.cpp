// A page's own dialogs and file inputs, as a phone's web view shows them: the app's alert with the
// page's text (确定, or 取消 and 确定, a text field for a prompt), one at a time, each answered
// once, the page going on with the answer; a file input gets the files the app's chooser gives. A
// page that floods the app with dialogs, or that is left while one is open, has them answered as a
// web view without dialogs does, and the window keeps answering.
#include "platform/web/WebViewTestApi.h"
#include "tests/platform/web/WebFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"

#include <httplib.h>

#include <fstream>
#include <map>
#include <optional>

namespace webtest {
namespace {

// The stand-in pages, each with a button (#go) that asks its question and writes what the page
// got into its title.
const std::map<std::string, std::string> kPages{
    {"/confirm", "<button id='go' onclick=\"document.title = confirm('确定要提交吗？') ? '提交了' : "
                 "'没提交'\">提交</button>"},
    {"/prompt",
     "<button id='go' onclick=\"document.title = String(prompt('您的名字', '王'))\">名字</button>"},
    {"/alert", "<button id='go' onclick=\"alert('已保存'); document.title = '看过了'\">保存</button>"},
    {"/alerts", "<button id='go' onclick=\"for (let i = 0; i < 100; ++i) alert('第' + i + '个'); "
                "document.title = '完'\">一百个</button>"},
    {"/plain", "<p id='go'>平常的一页</p><script>document.title = '平常页'</script>"},
    // Outsized texts: a 1 MB alert, a prompt whose default text is 10 MB; the prompt's answer's
    // length goes into the title.
    {"/long-alert",
     "<button id='go' onclick=\"alert('长'.repeat(350000)); document.title = '看过了'\">长</button>"},
    {"/long-prompt", "<button id='go' onclick=\"const a = prompt('请'.repeat(20000), 'a'.repeat(10 << 20)); "
                     "document.title = a === null ? 'null' : String(a.length)\">长</button>"},
    // A file input: its file's name, size and first two bytes go into the title, or "没选" when
    // the choice is given up.
    {"/picture",
     "<input id='go' type='file' accept='image/*' oncancel=\"document.title = '没选'\" onchange=\"const f = "
     "this.files[0]; f.arrayBuffer().then(b => { const v = new Uint8Array(b); document.title = f.name + ':' "
     "+ f.size + ':' + v[0].toString(16) + v[1].toString(16) })\">"},
    {"/any-file", "<input id='go' type='file' oncancel=\"document.title = '没选'\" onchange=\"document.title "
                  "= this.files[0].name\">"},
    {"/pdf", "<input id='go' type='file' accept='application/pdf' oncancel=\"document.title = '没选'\" "
             "onchange=\"document.title = this.files[0].name\">"},
};

class DialogServer {
  public:
    DialogServer()
        : m_server([](httplib::Server& routes) {
              routes.Get(R"(/[a-z-]+)", [](const httplib::Request& req, httplib::Response& res) {
                  auto it = kPages.find(req.path);
                  if (it == kPages.end()) {
                      res.status = 404;
                      return;
                  }
                  res.set_content("<!DOCTYPE html><html><head><meta charset='utf-8'><title>问</title></head>"
                                  "<body style='margin:0'><div style='height:80px'>" +
                                      it->second + "</div></body></html>",
                                  "text/html; charset=utf-8");
              });
          }) {}
    std::string url(const std::string& path) const { return m_server.url(path); }

  private:
    support::LoopbackServer m_server;
};

class PageDialog : public WebViewTest {
  protected:
    void SetUp() override {
        WebViewTest::SetUp();
        // The button fills the top of the page, where a tap finds it.
        web->setFrame(window->bounds());
        m_heard = WebViewTestApi::pageDialogsHeard();
    }
    void TearDown() override {
        WebView::setFileChooser(nullptr);
        WebViewTest::TearDown();
    }
    // The page's button tapped; the page then waits on its dialog.
    void tapGo(const std::shared_ptr<WebView>& view = nullptr) {
        auto& target = view ? *view : *web;
        ASSERT_TRUE(window->tap(support::web::centreOf(target, "go")));
    }
    // Until a page's dialog shows (never answered here), or the page has gone on without one (its
    // title changed: the dialog was answered unshown) or the engine showed a window of its own. A
    // view shows a dialog as it hears of it: one it heard of and did not show fails at once.
    std::shared_ptr<AlertView> shownDialog(const std::shared_ptr<WebView>& view = nullptr) {
        auto& target = view ? *view : *web;
        waitUntil([&] { return !AlertView::visibleAlerts().empty() || wentOn(target) || heardOfAnother(); },
                  "the page's dialog");
        auto alerts = AlertView::visibleAlerts();
        EXPECT_FALSE(alerts.empty()) << "no dialog shows for the page's question: " << target.title();
        m_heard = WebViewTestApi::pageDialogsHeard();
        return alerts.empty() ? nullptr : alerts.back();
    }
    // Whether a view has heard of a page's dialog or file input since the last one looked at.
    bool heardOfAnother() const { return WebViewTestApi::pageDialogsHeard() > m_heard; }
    // The page's title is no longer the one it has while its question is open.
    static bool wentOn(const WebView& view) { return view.title() != "问" && !view.title().empty(); }
    // The page's script run, which puts its question back (its title 问 again), and until the view
    // has heard of that: the title reaches the view after the script's result, and until then the
    // last answer would pass for the next one.
    void askAgain(const std::string& script) {
        ASSERT_EQ(run(script), "again");
        ASSERT_TRUE(waitUntil([&] { return web->title() == "问"; }, "the page's question to be open again"));
    }
    // What the page got, as its title says once it has gone on ("" when it never does).
    std::string pageGot(const std::shared_ptr<WebView>& view = nullptr) {
        auto& target = view ? *view : *web;
        return waitUntil([&] { return wentOn(target); }, "the page to go on") ? target.title() : "";
    }
    static std::vector<std::string> buttonsOf(const AlertView& alert) {
        std::vector<std::string> titles;
        for (int i = 0; i < alert.numberOfButtons(); ++i)
            titles.push_back(alert.buttonTitleAtIndex(i));
        return titles;
    }

    DialogServer pages;

  private:
    int m_heard = 0; // the dialogs the views had heard of when the last was looked at
};

struct Answered {
    const char* name;
    const char* page;
    const char* tapped; // the button
    std::vector<std::string> buttons;
    const char* title; // what the page got
    friend void PrintTo(const Answered& c, std::ostream* out) { *out << c.name; }
};

class PageDialogAnswers : public PageDialog, public ::testing::WithParamInterface<Answered> {};

// The page's text over the buttons a phone shows; the page goes on as the tapped button says.
TEST_P(PageDialogAnswers, ThePageGoesOnWithTheTappedAnswer) {
    const auto& c = GetParam();
    ASSERT_TRUE(load(pages.url(c.page)));
    tapGo();
    auto alert = shownDialog();
    ASSERT_TRUE(alert) << "no dialog shows";
    EXPECT_EQ(buttonsOf(*alert), c.buttons);
    EXPECT_EQ(alert->title(), "");
    ASSERT_TRUE(tapButton(*alert, c.tapped));
    EXPECT_EQ(pageGot(), c.title);
    EXPECT_TRUE(settle());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

const Answered kAnswers[] = {
    {"ConfirmOK", "/confirm", "确定", {"取消", "确定"}, "提交了"},
    {"ConfirmCancelled", "/confirm", "取消", {"取消", "确定"}, "没提交"},
    {"AlertOK", "/alert", "确定", {"确定"}, "看过了"},
    {"PromptOKKeepsTheDefaultText", "/prompt", "确定", {"取消", "确定"}, "王"},
    {"PromptCancelledIsNull", "/prompt", "取消", {"取消", "确定"}, "null"},
};

INSTANTIATE_TEST_SUITE_P(, PageDialogAnswers, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageDialog, ShowsThePagesTextAndAPromptTakesWhatIsTyped) {
    ASSERT_TRUE(load(pages.url("/prompt")));
    tapGo();
    auto alert = shownDialog();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "您的名字");
    auto field = alert->textFieldAtIndex(0);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "王") << "the prompt's default text";
    ASSERT_TRUE(field->isFirstResponder()) << "typing goes to the field";
    field->setText("");
    ASSERT_TRUE(window->typeText("李师傅"));
    ASSERT_TRUE(tapButton(*alert, WebView::kDialogConfirm));
    EXPECT_EQ(pageGot(), "李师傅");
}

// A page that opens a hundred alerts in a loop has the first few shown and the rest answered at
// once; the window answers every tap meanwhile and the page comes to its end.
TEST_F(PageDialog, AFloodOfAlertsShowsOnlyTheFirstFew) {
    ASSERT_TRUE(load(pages.url("/alerts")));
    answerDialogs = WebView::kDialogConfirm;
    tapGo();
    EXPECT_TRUE(titleBecomes("完"));
    EXPECT_EQ(dialogsShown, (std::vector<std::string>{"第0个", "第1个", "第2个"}));
    EXPECT_TRUE(settle());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());

    // The steward's next tap on the page starts anew: its dialogs show again at once.
    ASSERT_NO_FATAL_FAILURE(askAgain("document.title = '问'; 'again'"));
    tapGo();
    EXPECT_TRUE(titleBecomes("完"));
    EXPECT_EQ(dialogsShown, (std::vector<std::string>{"第0个", "第1个", "第2个", "第0个", "第1个", "第2个"}));
}

// One dialog at a time across every page: another page's question while one shows gets the answer
// of a web view without dialogs, and so does a page whose view is not in the key window.
TEST_F(PageDialog, OneAtATimeAndOnlyForAViewInTheKeyWindow) {
    ASSERT_TRUE(load(pages.url("/confirm")));
    auto other = makeView({0, 300, window->bounds().width, 200});
    extra.push_back(other);
    ASSERT_TRUE(load(pages.url("/plain"), other));
    tapGo();
    auto alert = shownDialog();
    ASSERT_TRUE(alert);
    EXPECT_EQ(run("String(confirm('另一个'))", other), "false");
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1u);
    ASSERT_TRUE(tapButton(*alert, WebView::kDialogConfirm));
    EXPECT_EQ(pageGot(), "提交了");

    other->removeFromSuperview();
    EXPECT_EQ(run("String(confirm('看不见'))", other), "false");
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

// A page left while its dialog shows: the alert goes, the page's question is answered, and
// what comes next works.
class PageLeft;
struct Leaving {
    const char* name;
    std::function<void(PageLeft&)> leave;
    friend void PrintTo(const Leaving& c, std::ostream* out) { *out << c.name; }
};

class PageLeft : public PageDialog, public ::testing::WithParamInterface<Leaving> {
  public:
    void loadAnother() { web->loadRequest(pages.url("/plain")); }
    void takeDown() {
        web->removeFromSuperview();
        delegates.erase(web.get());
        web.reset();
    }
};

TEST_P(PageLeft, WhileADialogShowsAnswersIt) {
    ASSERT_TRUE(load(pages.url("/confirm")));
    tapGo();
    auto alert = shownDialog();
    ASSERT_TRUE(alert);
    GetParam().leave(*this);
    EXPECT_TRUE(RunLoop::main().runUntil([] { return AlertView::visibleAlerts().empty(); }, kPatience))
        << "the page's dialog goes with it";
    // A later page's dialog shows as the first did.
    auto next = makeView(window->bounds());
    extra.push_back(next);
    ASSERT_TRUE(load(pages.url("/alert"), next));
    tapGo(next);
    auto shown = shownDialog(next);
    ASSERT_TRUE(shown) << "another page's dialog shows";
    ASSERT_TRUE(tapButton(*shown, WebView::kDialogConfirm));
    EXPECT_EQ(pageGot(next), "看过了");
}

const Leaving kLeavings[] = {
    {"LoadsAnotherPage", [](PageLeft& test) { test.loadAnother(); }},
    {"IsTakenDown", [](PageLeft& test) { test.takeDown(); }},
};

INSTANTIATE_TEST_SUITE_P(, PageLeft, ::testing::ValuesIn(kLeavings),
                         [](const auto& info) { return std::string(info.param.name); });

// A page left while the app's chooser shows for its file input: the chooser is told to take down
// what it shows, and its late answer is not heard.
TEST_P(PageLeft, WhileAFileChoiceShowsWithdrawsIt) {
    std::optional<WebView::FileChoice> shown;
    int withdrawn = 0;
    WebView::setFileChooser([&](WebView&, WebView::FileChoice choice) {
        *choice.withdraw = [&] { ++withdrawn; };
        shown = std::move(choice);
    });
    ASSERT_TRUE(load(pages.url("/picture")));
    tapGo();
    ASSERT_TRUE(
        waitUntil([&] { return shown || wentOn(*web) || heardOfAnother(); }, "the file input's chooser"));
    ASSERT_TRUE(shown) << "the page went on without asking: " << web->title();
    EXPECT_EQ(withdrawn, 0);
    GetParam().leave(*this);
    // Taken down, the view withdraws the choice as it goes; a page left, before the next one loads.
    if (web) ASSERT_TRUE(waitUntil([&] { return withdrawn > 0 || delegate().ended() > 1; }, "the next page"));
    EXPECT_EQ(withdrawn, 1) << "the chooser is withdrawn with its page";
    shown->done({"/nowhere/photo.jpg"}); // no longer heard
    ASSERT_TRUE(settle());
    EXPECT_EQ(withdrawn, 1);
}

// A page's outsized texts: the alert shows as much of its message as a label lays out, and the
// prompt's field holds as much of the default text as an input takes a paste, cut as a paste is,
// and with the same tip; the page gets back what the field held.
TEST_F(PageDialog, OutsizedTextsAreShownAsALabelAndAnInputHoldThem) {
    int cuts = 0;
    Pasteboard::general().setStore({[](const Pasteboard::Answer& answer) { answer(""); },
                                    [](const std::string&) {}, nullptr, [&] { ++cuts; }});
    const struct {
        const char* page;
        const char* title; // after 确定
        std::size_t field; // bytes in the prompt's field
        int cuts;
    } cases[] = {
        {"/long-alert", "看过了", 0, 0},
        {"/long-prompt", "65536", kPasteLimit, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(load(pages.url(c.page)));
        tapGo();
        auto alert = shownDialog();
        ASSERT_TRUE(alert);
        EXPECT_LE(alert->message().size(), TextLayout::maxLayoutBytes);
        EXPECT_EQ(alert->message(), std::string(TextLayout::layoutInput(alert->message())));
        EXPECT_GT(alert->message().size(), TextLayout::maxLayoutBytes - 4) << "the message's start, whole";
        auto field = alert->textFieldAtIndex(0);
        EXPECT_EQ(field ? field->text().size() : 0, c.field);
        EXPECT_EQ(cuts, c.cuts) << "the tip of a paste cut at the inputs' bound";
        ASSERT_TRUE(tapButton(*alert, WebView::kDialogConfirm));
        EXPECT_EQ(pageGot(), c.title);
        cuts = 0;
    }
    Pasteboard::general().reset();
}

// A file input that takes pictures (or any file) asks the app's chooser, and the page gets the
// file chosen; one that takes something else is refused without asking. Either way the page hears
// of it: of the file, or of the choice given up.
struct Chosen {
    const char* name;
    const char* page;
    bool asked;        // the chooser is asked
    bool given;        // and gives the picture (else it gives up)
    const char* title; // what the page then shows
    friend void PrintTo(const Chosen& c, std::ostream* out) { *out << c.name; }
};

class PageFileInput : public PageDialog, public ::testing::WithParamInterface<Chosen> {};

TEST_P(PageFileInput, GetsWhatTheAppsChooserGives) {
    const auto& c = GetParam();
    support::TempDir folder("vuvar-page-file");
    const auto picture = folder.path() / "photo.jpg";
    const std::string jpeg = Image::withColor(Color::fromRGB255(200, 40, 40), {8, 8})->jpegData(0.9);
    std::ofstream(picture, std::ios::binary) << jpeg;
    int asked = 0;
    WebView::setFileChooser([&](WebView& view, WebView::FileChoice choice) {
        ++asked;
        EXPECT_EQ(&view, web.get());
        EXPECT_FALSE(choice.multiple);
        choice.done(c.given ? std::vector<std::string>{picture.string()} : std::vector<std::string>{});
        choice.done({picture.string()}); // a second answer is not heard
    });
    const std::string expected = c.title == std::string("JPEG")
                                     ? "photo.jpg:" + std::to_string(jpeg.size()) + ":ffd8"
                                     : std::string(c.title);
    ASSERT_TRUE(load(pages.url(c.page)));
    // Twice: the input asks again, and is answered again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(
            askAgain("document.title = '问'; document.getElementById('go').value = ''; 'again'"));
        tapGo();
        ASSERT_TRUE(waitUntil([&] { return wentOn(*web); }, "the page to hear of its file input"));
        EXPECT_EQ(web->title(), expected);
        EXPECT_EQ(asked, c.asked ? round : 0);
    }
}

const Chosen kChoices[] = {
    {"PictureChosen", "/picture", true, true, "JPEG"},
    {"PictureGivenUp", "/picture", true, false, "没选"},
    {"AnyFileGetsAPicture", "/any-file", true, true, "photo.jpg"},
    {"OtherFilesAreRefused", "/pdf", false, true, "没选"},
};

INSTANTIATE_TEST_SUITE_P(, PageFileInput, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace webtest
