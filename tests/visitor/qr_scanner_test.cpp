// The QR scanner on a navigation stack against the stand-in server: its rectangle of interest by
// screen class, the symbologies it asks for, a code inside and outside the scan frame, the three
// roads of a parse (the router, a refusal, a transport failure) and the restart after the tip, the
// screen out of view, one parse at a time, the torch, the scan line and a refused camera.
#include "VisitorFixture.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCapture.h"
#include "platform/gfx/Image.h"
#include "platform/services/BarcodeReader.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "tests/support/PhotoFixtures.h"
#include "tests/support/ReplyFaults.h"
#include "uikit/PictureNames.h"
#include "visitor/QRCodeViewController.h"
#include "visitor/VistorVisitHistoryViewController.h"

#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

const char* kParse = "property.qrCode.parse";
const platform::Size kFrame{750, 1334};
// In the scan frame of a 375 x 667 screen, and well below it.
const platform::Point kInside{375, 480};
const platform::Point kBelow{375, 1100};

// The button in the right slot of the bar.
std::shared_ptr<platform::Button> rightButton(KZQPlainNavigationBar& bar) {
    for (const auto& view : bar.subviews())
        if (auto button = std::dynamic_pointer_cast<platform::Button>(view);
            button && button->frame() == KZQPlainNavigationBar::rightBtnFrame())
            return button;
    return nullptr;
}

} // namespace

class QrScanner : public VisitorTest {
  public:
    // A server error status: a transport failure to the app.
    void dropNextParse() {
        server->server().hookNext(kParse, devserver::Hook::raw(500, "text/plain", "down"));
    }

  protected:
    std::shared_ptr<QRCodeViewController> open() {
        scanner = push(QRCodeViewController::create());
        return scanner;
    }
    void show(const std::string& text, platform::Point centre = kInside) {
        ASSERT_TRUE(platform::CameraFrameSource::shared().showQRCode(text, kFrame, centre, 240));
    }
    // Waits until the server has answered that many parse requests and the scanner has taken the
    // answer.
    void waitForParses(std::size_t n) {
        ASSERT_TRUE(support::waitUntil([&] { return count(kParse) >= n && !scanner->sendRequest(); },
                                       std::to_string(n) + " parse requests answered"));
    }
    bool scanning() const {
        return scanner->session() && scanner->session()->isRunning() && scanner->timer();
    }

    std::shared_ptr<QRCodeViewController> scanner;
};

TEST_F(QrScanner, RectangleOfInterestFollowsTheScreenClass) {
    struct Row {
        const char* comment;
        double W, H; // the application frame
        double top;  // the scan frame's top
    };
    const Row rows[] = {
        {"3.5-inch: a frame of at most 480 points puts the scan frame at 74", 320, 460, 74},
        {"4-inch", 320, 548, 114},
        {"4.7-inch", 375, 647, 114},
        {"5.5-inch", 414, 716, 114},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        const auto r = QRCodeViewController::rectOfInterest(row.W, row.H);
        EXPECT_EQ(QRCodeViewController::frameTop(row.H), row.top);
        // x and width along the height (230 of the frame's 250), y and height across the width.
        EXPECT_FLOAT_EQ(r.x, float(row.top) / float(row.H - 20));
        EXPECT_FLOAT_EQ(r.width, 230.0f / float(row.H - 20));
        EXPECT_FLOAT_EQ(r.y, (float(row.W) - 250.0f) * 0.5f / float(row.W));
        EXPECT_FLOAT_EQ(r.height, 250.0f / float(row.W));
    }
    platform::Screen::main().setSize({320, 480});
    open();
    EXPECT_EQ(scanner->groundView()->frame().y, 74);
    EXPECT_EQ(scanner->output()->rectOfInterest(), QRCodeViewController::rectOfInterest(320, 460));
}

TEST_F(QrScanner, AsksForTheFourSymbologiesUnlessTheDeviceIsASimulator) {
    open();
    EXPECT_EQ(scanner->output()->metadataObjectTypes(),
              (std::vector<std::string>{
                  platform::MetadataObjectType::QRCode, platform::MetadataObjectType::EAN13Code,
                  platform::MetadataObjectType::EAN8Code, platform::MetadataObjectType::Code128Code}));
    EXPECT_EQ(scanner->output()->metadataObjectsCallbackQueue()->label(), "QRCodeQueue");
    EXPECT_TRUE(scanning());
    navigation->popViewControllerAnimated(false);
    scanner.reset();

    platform::Device::current().setModelOverride("iPhone Simulator");
    open();
    EXPECT_TRUE(scanner->output()->metadataObjectTypes().empty());
}

TEST_F(QrScanner, ACodeInsideTheFrameIsParsedAndOpensWhatTheServerNames) {
    open();
    show("VP7001-3F9A2C", kBelow); // outside the frame: not read
    show("VP7001-3F9A2C");
    ASSERT_TRUE(support::waitUntil([&] { return routedTop() != nullptr; }, "the registration screen"));
    EXPECT_EQ(count(kParse), 1u) << "the code below the frame was not read";
    EXPECT_EQ(lastParams(kParse).value("qrCode", ""), "VP7001-3F9A2C");
    EXPECT_EQ(routedTop()->target, "VisitServeHandleViewController");
    EXPECT_EQ(routedTop()->argument, 7001);
    EXPECT_FALSE(scanner->sendRequest());
    EXPECT_FALSE(scanner->session()->isRunning()) << "scanning stays stopped under the opened screen";
    // Back on the scanner, it scans again.
    settle();
    navigation->popViewControllerAnimated(true);
    settle();
    EXPECT_TRUE(scanning());
}

TEST_F(QrScanner, WebLinksGoThroughTheRouter) {
    open();
    show("http://" + server->host() + "/h5/links.html");
    ASSERT_TRUE(support::waitUntil([&] { return routedTop() != nullptr; }, "the web page"));
    EXPECT_EQ(routedTop()->target, "KZQPlainWebViewController");
    EXPECT_EQ(routedTop()->argument["pageUrl"], "http://" + server->host() + "/h5/links.html");
    EXPECT_EQ(routedTop()->argument["defaultTitle"], "vuvar");
    settle();
    navigation->popViewControllerAnimated(true);
    settle();
    // "T80001": the system browser, with "http://" put in front; the scanner stays, stopped.
    show("vuvar-browser-link");
    waitForParses(2);
    ASSERT_FALSE(platform::Application::shared().openedURLs().empty());
    EXPECT_EQ(platform::Application::shared().openedURLs().back(), "http://www.example.com/visit");
    EXPECT_EQ(top(), scanner);
    EXPECT_FALSE(shows(QRCodeViewController::kUnknownCodeText));
    EXPECT_FALSE(scanner->session()->isRunning());
}

TEST_F(QrScanner, RefusalsAndUnknownTargetsShowATipAndScanningRestartsWhenItHasGone) {
    struct Row {
        const char* comment;
        std::string code;
        std::function<void(QrScanner&)> prepare;
        std::string tip;
    };
    const Row rows[] = {
        {"the server refuses a code it does not know", "nonsense", {}, "无法识别该二维码"},
        {"a transport failure", "VP7001-3F9A2C", [](QrScanner& t) { t.dropNextParse(); }, "网络错误"},
        {"a page code the router cannot open",
         "vuvar-page-unknown",
         {},
         QRCodeViewController::kUnknownCodeText},
    };
    open();
    std::size_t parses = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        if (row.prepare) row.prepare(*this);
        show(row.code);
        waitForParses(++parses);
        ASSERT_TRUE(support::waitUntil([&] { return shows(row.tip); }, "the tip " + row.tip));
        EXPECT_FALSE(scanning()) << "stopped while the tip shows";
        EXPECT_EQ(top(), scanner);
        letAlertGo();
        EXPECT_TRUE(scanning()) << "scanning again once the tip has gone";
    }
    EXPECT_EQ(loginScreens, 0);
}

TEST_F(QrScanner, ACodeParsedWhileTheScreenIsOutOfViewIsDropped) {
    open();
    server->server().hookNext(kParse, devserver::Hook::heldBack());
    show("VP7001-3F9A2C");
    ASSERT_TRUE(support::waitUntil([&] { return scanner->sendRequest(); }, "the parse request"));
    // The steward opens the history before the answer comes.
    auto history = push(VistorVisitHistoryViewController::create());
    EXPECT_FALSE(scanner->isInView());
    server->server().releaseHeld();
    waitForParses(1);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(top(), history) << "nothing opened over the history";
    EXPECT_FALSE(shows(QRCodeViewController::kUnknownCodeText));
    // A code handed over while out of view is not even sent.
    scanner->stopReading("VP7001-3F9A2C");
    EXPECT_FALSE(scanner->sendRequest());
}

// The album road: a picked picture's QR code is parsed once the picker has gone, as a scanned one;
// a picture without a code, or leaving the picker, opens nothing and scanning goes on.
TEST_F(QrScanner, AnAlbumPicturesCodeIsParsedOnceThePickerHasGone) {
    auto pass = platform::CameraFrameSource::qrCodeFrame("VP7001-3F9A2C", {600, 600}, {300, 300}, 400);
    auto blank = support::markedPicture(300, 300);
    support::writeAlbum("Camera Roll", {{"type", 16}, {"name", "Camera Roll"}, {"order", 0}},
                        {{"IMG_0001.PNG", pass->pngData()}, {"IMG_0002.PNG", blank->pngData()}});
    open();
    struct Case {
        const char* what;
        std::function<void(platform::PickerAnswering&)> answer;
    } leaveAlone[] = {
        {"a picture without a code",
         [](platform::PickerAnswering& p) { EXPECT_EQ(p.pickPositions({2}), ""); }},
        {"the picker left", [](platform::PickerAnswering& p) { p.cancelPicking(); }},
    };
    for (const auto& c : leaveAlone) {
        SCOPED_TRACE(c.what);
        scanner->openLocalPhoto();
        settle();
        auto picker = platform::PickerAnswering::visiblePicker();
        ASSERT_TRUE(picker);
        c.answer(*picker);
        settle();
        EXPECT_FALSE(platform::PickerAnswering::visiblePicker());
        EXPECT_TRUE(scanning()) << "back in view, the scanner scans";
    }
    EXPECT_EQ(count(kParse), 0u);

    scanner->openLocalPhoto();
    settle();
    EXPECT_FALSE(scanner->isInView()) << "the picker covers the scanner";
    auto picker = platform::PickerAnswering::visiblePicker();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->pickPositions({1}), "");
    settle();
    ASSERT_TRUE(support::waitUntil([&] { return routedTop() != nullptr; }, "the registration screen"));
    EXPECT_EQ(count(kParse), 1u);
    EXPECT_EQ(lastParams(kParse).value("qrCode", ""), "VP7001-3F9A2C");
    EXPECT_EQ(routedTop()->target, "VisitServeHandleViewController");
    EXPECT_EQ(routedTop()->argument, 7001);
}

// A picture file held in front of the camera: one shaped like the screen is the camera's whole view
// (a code outside the scan frame is not read); any other shape, wherever its code lies, is held up
// within the scan frame and read.
TEST_F(QrScanner, APictureFileNotShapedLikeTheScreenIsHeldWithinTheScanFrame) {
    support::TempDir folder;
    struct Case {
        const char* what;
        platform::Size size;
        platform::Point code;
        double side;
        bool read;
    } cases[] = {
        {"a screen-shaped picture with the code below the frame", kFrame, kBelow, 240, false},
        {"a screen-shaped picture with the code in the frame", kFrame, kInside, 240, true},
        {"a square pass", {600, 600}, {300, 300}, 420, true},
        {"a wide page with the code at its left", {1600, 600}, {260, 300}, 420, true},
        {"a tall strip with the code at its foot", {300, 1500}, {150, 1340}, 260, true},
        {"a small cut-out code", {120, 120}, {60, 60}, 100, true},
    };
    open();
    std::size_t parses = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder.path() / "pass.png";
        ASSERT_TRUE(platform::writeFileAtomically(
            file,
            platform::CameraFrameSource::qrCodeFrame("VP7001-3F9A2C", c.size, c.code, c.side)->pngData()));
        ASSERT_TRUE(scanning());
        std::string error;
        ASSERT_TRUE(platform::CameraFrameSource::shared().showPictureFile(file, &error)) << error;
        if (!c.read) {
            // A code read would stop the scanner at once; a frame without one leaves it scanning.
            ASSERT_TRUE(support::waitUntil([] { return !platform::DispatchQueue::hasBackgroundWork(); },
                                           "the frame read"));
            platform::RunLoop::main().runUntilIdle();
            EXPECT_TRUE(scanning());
            continue;
        }
        ASSERT_TRUE(support::waitUntil([&] { return routedTop() != nullptr; }, "the registration screen"));
        EXPECT_EQ(count(kParse), ++parses);
        EXPECT_EQ(routedTop()->argument, 7001);
        settle();
        navigation->popViewControllerAnimated(true);
        settle();
    }
    EXPECT_EQ(count(kParse), parses);
}

TEST_F(QrScanner, OneParseAtATimeAndTheCodeIsNeverLogged) {
    platform::LogCapture log;
    open();
    server->server().hookNext(kParse, devserver::Hook::delayed(std::chrono::milliseconds(200)));
    scanner->stopReading("VP7001-3F9A2C");
    scanner->stopReading("VP7002-88D01E"); // read while the first is outstanding: dropped
    waitForParses(1);
    ASSERT_TRUE(support::waitUntil([&] { return routedTop() != nullptr; }, "the registration screen"));
    EXPECT_EQ(count(kParse), 1u);
    EXPECT_EQ(routedTop()->argument, 7001);
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("VP700"), std::string::npos) << line;
}

TEST_F(QrScanner, LeavingSwitchesTheTorchOff) {
    open();
    auto device = platform::CaptureDevice::defaultDeviceWithMediaTypeVideo();
    scanner->ledButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_TRUE(scanner->turnLight());
    EXPECT_EQ(device->torchMode(), platform::CaptureTorchMode::on);
    EXPECT_EQ(scanner->ledButton()->currentBackgroundImage(), platform::Image::named(Pictures::kTorchOn));
    // The bar's right button opens the visit history.
    auto more = rightButton(*scanner->plainNavigationBar());
    ASSERT_TRUE(more);
    more->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<VistorVisitHistoryViewController>(top()));
    EXPECT_FALSE(scanner->turnLight());
    EXPECT_EQ(device->torchMode(), platform::CaptureTorchMode::off);
    EXPECT_EQ(scanner->ledButton()->currentBackgroundImage(), platform::Image::named(Pictures::kTorchOff));
    EXPECT_FALSE(scanner->timer());
    EXPECT_FALSE(scanner->session()->isRunning());
    // A device without a torch ignores the button.
    navigation->popViewControllerAnimated(false);
    device->setHasTorch(false);
    scanner->turnOnLed();
    EXPECT_FALSE(scanner->turnLight());
}

TEST_F(QrScanner, TheScanLineRunsDownToTheBottomAndBack) {
    open();
    // Down from 2 to 248 in steps of 2, then up to 4, then down again.
    std::vector<double> tops;
    for (int i = 0; i < 124 + 122 + 2; ++i) {
        scanner->goLineAnimation();
        tops.push_back(scanner->lineView()->frame().y);
    }
    EXPECT_EQ(tops.front(), 2);
    EXPECT_EQ(tops[123], 248);
    EXPECT_EQ(tops[124], 246) << "turns at 248 going down";
    EXPECT_EQ(tops[245], 4);
    EXPECT_EQ(tops[246], 6) << "turns at 4 going up";
    // The timer moves it every 0.03 seconds while scanning.
    const double before = scanner->lineView()->frame().y;
    platform::RunLoop::main().advance(platform::Duration(0.031));
    EXPECT_NE(scanner->lineView()->frame().y, before);
}

TEST_F(QrScanner, ARefusedCameraShowsWhyAndNeverStarts) {
    platform::CaptureDevice::setAuthorizationStatusForVideo(platform::AuthorizationStatus::denied);
    open();
    ASSERT_TRUE(scanner->tipsLabel());
    EXPECT_EQ(scanner->tipsLabel()->text(), QRCodeViewController::kRefusedText);
    EXPECT_FALSE(scanner->session());
    EXPECT_FALSE(scanner->timer());
    auto history = push(VistorVisitHistoryViewController::create());
    navigation->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(top(), scanner);
    EXPECT_FALSE(scanner->session());
    EXPECT_FALSE(scanner->timer());
}

// Every kind of fault a parse reply can have: never a crash; the scanner shows a tip, stays on top
// and scans again once the tip has gone. A success envelope without usable data names no target,
// which is the unknown code's tip.
TEST_F(QrScanner, EveryReplyFaultOfTheParseShowsATipAndScanningGoesOn) {
    const std::set<std::string> noTarget = {"data of the wrong type", "data missing"};
    // The parses the server has answered for one scanned text.
    auto parsesOf = [&](const std::string& code) {
        std::size_t n = 0;
        for (const auto& entry : server->server().requestLog())
            if (entry.method == kParse && platform::parseJson(entry.fields.at("params"))
                                                  .value_or(platform::Json::value_t::discarded)
                                                  .value("qrCode", "") == code)
                ++n;
        return n;
    };
    open();
    int round = 0;
    for (const auto& fault : support::replyFaults()) {
        SCOPED_TRACE(fault.name);
        // A text of its own each round: the timed-out parse is logged whenever its late answer
        // goes out, which must not count for a later round.
        const std::string code = "VP7001-3F9A2C-" + std::to_string(++round);
        auto undo = fault.install(*server, kParse);
        show(code);
        const std::string tip =
            noTarget.count(fault.name) ? QRCodeViewController::kUnknownCodeText : "网络错误";
        ASSERT_TRUE(
            support::waitUntil([&] { return !scanner->sendRequest() && shows(tip); }, "the tip " + tip));
        undo();
        // The server logs a request once answered: a refused one never, a timed-out one later.
        if (std::string(fault.name) == "refused connection") {
            EXPECT_EQ(parsesOf(code), 0u);
        } else if (std::string(fault.name) != "timeout") {
            EXPECT_EQ(parsesOf(code), 1u);
        }
        EXPECT_FALSE(scanning()) << "stopped while the tip shows";
        EXPECT_EQ(top(), scanner);
        letAlertGo();
        EXPECT_TRUE(scanning()) << "scanning again once the tip has gone";
    }
    EXPECT_EQ(loginScreens, 0);
}

// Printed codes often hold GBK rather than UTF-8. Their bytes, drawn into the camera's picture as
// the code holds them, are read as GB18030 and sent as text; bytes that are no text at all get the
// unknown code's tip without a request. Either way the steward stays signed in and scanning goes on.
TEST_F(QrScanner, CodesThatAreNotUtf8AreReadAsGb18030OrGetTheTipAndNeverSignTheStewardOut) {
    struct Row {
        const char* comment;
        std::string bytes;
        std::optional<std::string> sent; // the text the server is sent; none: no request
    };
    const Row rows[] = {
        {"GBK Chinese", "\xb7\xc3\xbf\xcd\xcd\xa8\xd0\xd0\xd6\xa4", "访客通行证"},
        {"letters and GBK Chinese", "VP7001-\xd5\xc5\xd0\xa1\xc3\xf7", "VP7001-张小明"},
        {"a four-byte GB18030 sequence", "\x81\x30\x81\x30", "\xc2\x80"},
        {"bytes GB18030 does not have", "\xff\xfe\x80\x01", std::nullopt},
        {"a GBK lead byte without its partner at the end", "VP7001\xb7", std::nullopt},
    };
    open();
    std::size_t parses = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        show(row.bytes);
        if (row.sent) {
            waitForParses(++parses);
            EXPECT_EQ(lastParams(kParse).value("qrCode", ""), *row.sent);
            EXPECT_TRUE(lastParams(kParse).contains("accessToken"));
            ASSERT_TRUE(
                support::waitUntil([&] { return shows("无法识别该二维码"); }, "the server's refusal"));
        } else {
            ASSERT_TRUE(support::waitUntil([&] { return shows(QRCodeViewController::kUnknownCodeText); },
                                           "the unknown code's tip"));
            EXPECT_EQ(count(kParse), parses) << "nothing sent";
        }
        EXPECT_EQ(top(), scanner);
        letAlertGo();
        EXPECT_TRUE(scanning()) << "scanning again once the tip has gone";
    }
    EXPECT_EQ(loginScreens, 0);
}

TEST_F(QrScanner, RandomBytesInACodeNeverSignTheStewardOut) {
    std::mt19937 random(20261213);
    open();
    for (int round = 0; round < 12; ++round) {
        std::string bytes(std::uniform_int_distribution<std::size_t>(1, 40)(random), '\0');
        for (auto& b : bytes)
            b = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        SCOPED_TRACE("round " + std::to_string(round));
        const auto before = count(kParse);
        show(bytes);
        ASSERT_TRUE(support::waitUntil(
            [&] {
                return !scanner->sendRequest() &&
                       (shows(QRCodeViewController::kUnknownCodeText) || shows("无法识别该二维码"));
            },
            "a tip"));
        if (count(kParse) > before) {
            EXPECT_TRUE(lastParams(kParse).contains("accessToken"));
        }
        letAlertGo();
        EXPECT_TRUE(scanning());
    }
    EXPECT_EQ(loginScreens, 0);
}
