// Visitor passes: the QR pictures of the QR helper (sizes, sharp modules, no picture for no code),
// the pass card's texts, stamp and code (which reads back from the drawn card), the pass sheet's
// geometry and greeting, and the pass screen with its records panel and instructions button.
#include "VisitorFixture.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/services/BarcodeReader.h"
#include "platform/ui/Renderer.h"
#include "uikit/DateHelper.h"
#include "uikit/PictureNames.h"
#include "uikit/UIDeviceCommon.h"
#include "visitor/AuthorizationDetailViewController.h"
#include "visitor/AuthorizationListViewController.h"
#include "visitor/AuthorizationVisiterViewController.h"
#include "visitor/AuthorizationVisitorView.h"
#include "visitor/QRCodeHelper.h"
#include "visitor/VistorVisitHistoryViewController.h"
#include "web/KZQWebViewController.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// The texts zbar reads in a picture (QR codes only).
std::vector<std::string> qrTexts(const platform::Image& picture) {
    // The reader looks only for QR symbols, so other barcode kinds in the picture are never
    // reported. The picture is turned into a grey frame before it is read.
    platform::BarcodeReader reader({platform::MetadataObjectType::QRCode});
    std::vector<std::string> texts;
    for (const auto& code : reader.read(platform::GreyFrame::fromImage(picture)))
        texts.push_back(code.text);
    return texts;
}

// Builds one complete pass: every text field is filled and there is a code to draw. The visit date
// is in milliseconds, and the card test expects it formatted from the same value in seconds,
// 1765584000.
AuthorizationDetailModel passModel() {
    AuthorizationDetailModel model;
    // Status "1" is expected to give the first large stamp picture (index 0), and validity type 0
    // is expected to read as the visit day.
    model.statusEnum = "1";
    model.validPeriodType = 0;
    model.visitorName = "张小明";
    model.visitorMobile = "13800138000";
    model.authorizer = "李阿姨";
    model.authMobile = "13900139000";
    model.visitorAddress = "阳光花园3栋1201";
    model.gatePwd = "418265";
    model.qrCode = "VP7001-3F9A2C";
    model.visitDate = 1765584000000;
    return model;
}

} // namespace

class VisitorPass : public VisitorTest {};

TEST_F(VisitorPass, QrPicturesAreSharpSquaresOfTheRequestedSize) {
    auto& helper = QRCodeHelper::instanceSingleton();
    // The bare module grid has one pixel per module, so its width n is the module count the
    // requested sizes below are built from.
    const auto modules = helper.loadQRForString("VP7001-3F9A2C");
    ASSERT_TRUE(modules);
    const int n = modules->pixelWidth();
    struct Row {
        double size;
        int side; // the truncated side
    };
    // Each expected side is the requested size truncated: n*8 and n stay exact, and 200.5 gives
    // 200. 375 is expected as n times the per-module scale 375/n, truncated, so the test accepts
    // whatever rounding that product has rather than assuming exactly 375.
    const Row rows[] = {
        {double(n) * 8, n * 8}, {375, int(std::trunc(n * (375.0 / n)))}, {200.5, 200}, {double(n), n}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        auto picture = helper.loadQRCodeImageFormQRString("VP7001-3F9A2C", row.size);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(), row.side);
        EXPECT_EQ(picture->pixelHeight(), row.side);
        // Only black and white: no grey edges between modules.
        std::set<std::uint32_t> colours;
        // Each pixel is read as one 32-bit word, with rows located through the stride, since a row
        // may be padded beyond its width in bytes.
        for (int y = 0; y < picture->pixelHeight(); ++y)
            for (int x = 0; x < picture->pixelWidth(); ++x)
                colours.insert(
                    reinterpret_cast<const std::uint32_t*>(picture->data() + y * picture->stride())[x]);
        // Only the two opaque words may appear. Any blended edge colour would add a third entry to
        // the set.
        EXPECT_EQ(colours, (std::set<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
    }
    // Exactly 8 x 8 pixels a module: each pixel is its module's colour.
    auto eight = helper.loadQRCodeImageFormQRString("VP7001-3F9A2C", n * 8);
    // Every 3rd row and 5th column is sampled. Pixel (x, y) must equal module (x/8, y/8); for
    // example, pixel (13, 6) takes the colour of module (1, 0).
    for (int y = 0; y < n * 8; y += 3)
        for (int x = 0; x < n * 8; x += 5)
            ASSERT_EQ(eight->pixel(x, y), modules->pixel(x / 8, y / 8)) << x << "," << y;
    // Encoding the same text at the same size a second time must give byte-identical PNG data.
    EXPECT_EQ(eight->pngData(), helper.loadQRCodeImageFormQRString("VP7001-3F9A2C", n * 8)->pngData())
        << "the same text and size give the same picture";
}

TEST_F(VisitorPass, NoPictureWithoutACodeOrASize) {
    auto& helper = QRCodeHelper::instanceSingleton();
    EXPECT_FALSE(helper.loadQRCodeImageFormQRString("", 200)) << "no text";
    // 3000 digits plus a letter is more than one QR symbol holds, so encoding fails and no picture
    // is returned.
    EXPECT_FALSE(helper.loadQRCodeImageFormQRString(std::string(3000, '9') + "x", 200))
        << "too long for a code";
    // Zero, negative and NaN sizes each give no picture.
    for (double size : {0.0, -10.0, std::nan("")})
        EXPECT_FALSE(helper.loadQRCodeImageFormQRString("VP7001", size)) << size;
    // A null source image gives no picture either.
    EXPECT_FALSE(helper.loadQRCodeImageFormCIImage(nullptr, 200));
    // The logo variant: none when the logo is as large as the code.
    auto logo = platform::Image::named(Pictures::kShareLogo);
    // A logo as large as the code (200 of 200) gives no picture. A 30 logo on a 210 code gives one
    // whose width stays the requested 210.
    EXPECT_FALSE(helper.loadQRCodeImageFormQRString("VP7001", 200, logo, 200));
    auto withLogo = helper.loadQRCodeImageFormQRString("VP7001", 210, logo, 30);
    ASSERT_TRUE(withLogo);
    EXPECT_EQ(withLogo->pixelWidth(), 210);
}

TEST_F(VisitorPass, ChineseTextRoundTripsThroughTheDrawnCode) {
    // Both an ASCII code and a text with Chinese characters and full-width punctuation must decode
    // to exactly the original bytes.
    for (const std::string text : {"VP7001-3F9A2C", "访客：张小明，阳光花园3栋1201"}) {
        auto picture = QRCodeHelper::instanceSingleton().loadQRCodeImageFormQRString(text, 300);
        ASSERT_TRUE(picture);
        // On a white page, as a screen shows it.
        auto page = platform::Image::withColor(platform::Color::white(), {340, 340});
        platform::Canvas canvas(page);
        canvas.drawImage(*picture, {20, 20, 300, 300});
        EXPECT_EQ(qrTexts(*page), std::vector<std::string>{text});
    }
}

TEST_F(VisitorPass, TheCardShowsThePassAndItsCodeReadsBack) {
    const double W = UIDeviceCommon::deviceWidth();
    auto card = AuthorizationVisitorView::create({12, 10, W - 24, 480});
    // Before setModel, the password label holds only its prefix and the code view has no picture.
    EXPECT_EQ(card->digitalPswLabel()->text(), "数字密码:");
    EXPECT_FALSE(card->qrCodeImageView()->image());
    card->setModel(passModel());
    EXPECT_EQ(card->digitalPswLabel()->text(), "数字密码:418265");
    EXPECT_EQ(card->nameLabel()->text(), "张小明");
    EXPECT_EQ(card->phoneVisitorLabel()->text(), "13800138000");
    EXPECT_EQ(card->permitTypeLabel()->text(), "授权方式:当天");
    // The highlighted tail starts right after the prefix, measured in UTF-8 bytes (three per
    // Chinese character here). Only the value part gets the highlight colour.
    EXPECT_EQ(card->permitTypeLabel()->tailByteOffset(), std::string("授权方式:").size());
    EXPECT_EQ(card->permitTypeLabel()->tailColor(), AuthorizationVisitorView::highlightColor());
    // The model's millisecond date is shown as its seconds value formatted with DateHelper's style
    // 0.
    EXPECT_EQ(card->visitTimeLabel()->text(), "到访时间:" + DateHelper::dateBySeconds(1765584000, 0));
    EXPECT_EQ(card->visitAddress()->text(), "受访地址:阳光花园3栋1201");
    EXPECT_EQ(card->phoneOwnerLabel()->text(), "手机号码:13900139000");
    EXPECT_EQ(card->ownerLabel()->text(), "受访人:李阿姨");
    EXPECT_EQ(card->statusImageView()->image(), platform::Image::named(Pictures::kVisitorStatusLarge[0]));
    ASSERT_TRUE(card->qrCodeImageView()->image());
    EXPECT_EQ(card->qrCodeImageView()->frame().width, 104);
    // What the card draws reads back as the pass's code.
    auto drawn = platform::Renderer::renderView(*card, 2);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(qrTexts(*drawn), std::vector<std::string>{"VP7001-3F9A2C"});
}

// The stamp is pressed over the head's lower edge: it shows whole, drawn over the head, and its
// ring stays clear of the ink of the visitor's name.
TEST_F(VisitorPass, TheStampShowsWholeAndItsRingClearsTheName) {
    const double W = UIDeviceCommon::deviceWidth();
    auto card = AuthorizationVisitorView::create({12, 10, W - 24, 480});
    card->setModel(passModel());
    card->layoutIfNeeded();
    constexpr int kScale = 2;
    auto drawn = platform::Renderer::renderView(*card, kScale);
    ASSERT_TRUE(drawn);
    const platform::Rect stamp = card->statusImageView()->frame();
    const platform::Point centre = stamp.center();

    // Every dark pixel of the name lies outside the ring.
    const platform::Rect name = card->nameLabel()->frame();
    int ink = 0;
    double nearest = 1e9;
    // The name label's frame is scanned in rendered pixels, that is, its points times the scale.
    for (int y = int(name.y * kScale); y < int((name.y + name.height) * kScale); ++y)
        for (int x = int(name.x * kScale); x < int((name.x + name.width) * kScale); ++x) {
            const platform::Color c = drawn->pixel(x, y);
            // Ink is an opaque pixel whose colour channels sum to at most 0.6. Light or
            // transparent pixels are skipped.
            if (c.a < 0.5 || c.r + c.g + c.b > 0.6) continue;
            ++ink;
            nearest =
                std::min(nearest, std::hypot(x / double(kScale) - centre.x, y / double(kScale) - centre.y));
        }
    ASSERT_GT(ink, 0) << "the name is drawn";
    // The nearest ink must lie beyond half the stamp's width, its ring's radius, so the ring never
    // crosses a stroke of the name.
    EXPECT_GT(nearest, stamp.width / 2) << "the ring touches the name " << card->nameLabel()->text();

    // The top of the ring, over the head, is the stamp's and not the head's.
    const int topX = int(centre.x * kScale), topY = int((stamp.y + 1.5) * kScale);
    const platform::Color withStamp = drawn->pixel(topX, topY);
    // Rendering again without the stamp's image gives the same pixel as it looks without the
    // stamp. A summed channel difference above 0.1 shows the stamp is drawn there, on top of the
    // head.
    card->statusImageView()->setImage(nullptr);
    auto bare = platform::Renderer::renderView(*card, kScale);
    ASSERT_TRUE(bare);
    const platform::Color without = bare->pixel(topX, topY);
    EXPECT_GT(std::fabs(withStamp.r - without.r) + std::fabs(withStamp.g - without.g) +
                  std::fabs(withStamp.b - without.b),
              0.1)
        << "the head hides the stamp's top";
}

TEST_F(VisitorPass, TheCardsValidityPasswordAndStampByValue) {
    struct Row {
        const char* comment;
        std::optional<double> type;
        std::string pwd, status;
        const char* validity;
        const char* password;
        const char* stamp;
    };
    // Type 1 gives one entry and one exit, with status "5" showing the overtime stamp. Type 2 and
    // status "0" are unknown. An empty password empties the whole password line, prefix included,
    // unlike the prefix-only label before any model is set.
    const Row rows[] = {
        {"one entry and one exit, expired", 1, "12", "5", "授权方式:一进一出", "数字密码:12",
         "authorization_status_large_overtime"},
        {"an unknown validity empties the line; an unknown status sets no stamp", 2, "", "0", "", "",
         nullptr},
        {"an absent validity reads as the visit day", std::nullopt, "7", "3", "授权方式:当天", "数字密码:7",
         "authorization_status_large_entered"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        auto card = AuthorizationVisitorView::create({12, 10, 351, 480});
        auto model = passModel();
        model.validPeriodType = row.type;
        model.gatePwd = row.pwd;
        model.statusEnum = row.status;
        // Clearing the code keeps each row's card without a picture, so only the placeholder
        // background shows.
        model.qrCode.clear();
        card->setModel(model);
        EXPECT_EQ(card->permitTypeLabel()->text(), row.validity);
        EXPECT_EQ(card->digitalPswLabel()->text(), row.password);
        EXPECT_EQ(card->statusImageView()->image(), row.stamp ? platform::Image::named(row.stamp) : nullptr);
        EXPECT_FALSE(card->qrCodeImageView()->image()) << "no code: the grey square stays";
        EXPECT_TRUE(card->qrCodeImageView()->backgroundColor());
    }
}

TEST_F(VisitorPass, TheSheetLaysItsCodeInABoxAndGreetsTheSteward) {
    // The box of 260 by 295 and the code of 220 by 220 are asserted for this 320-wide screen.
    platform::Screen::main().setSize({320, 568});
    // The stored name goes into the greeting with 先生 after it. With no stored name, the greeting
    // keeps only the title.
    KZQRule::setName("王管家");
    auto sheet = AuthorizationDetailViewController::create();
    sheet->communityName = "阳光花园";
    sheet->arriveTime = "2025-12-13";
    sheet->arriveCount = "当天";
    sheet->password = "418265";
    sheet->qrCode = "VP7001-3F9A2C";
    push(sheet);
    EXPECT_EQ(sheet->title(), "访客授权");
    EXPECT_EQ(sheet->boxView()->frame().size(), (platform::Size{260, 295}));
    EXPECT_EQ(sheet->codeView()->frame().size(), (platform::Size{220, 220}));
    EXPECT_TRUE(sheet->qrCodeImage());
    for (const char* text :
         {"阳光花园访客通行证", "尊敬的王管家先生:", "到访时间:2025-12-13", "有效期:当天", "数字密码:418265"})
        EXPECT_TRUE(shows(text)) << text;
    // Without a stored name, and without a code.
    KZQRule::setName(std::nullopt);
    // This sheet has no fields set, so it makes no code image and its code view stays empty.
    auto bare = AuthorizationDetailViewController::create();
    push(bare);
    EXPECT_TRUE(shows("尊敬的先生:"));
    EXPECT_FALSE(bare->qrCodeImage());
    EXPECT_FALSE(bare->codeView()->image());
}

TEST_F(VisitorPass, ThePassScreenShowsItsRecordsAboveTheCard) {
    // The visit history's bar button opens the authorisations.
    auto history = push(VistorVisitHistoryViewController::create());
    EXPECT_TRUE(shows("授权记录"));
    history->onAuthorizationsClick();
    settle();
    auto list = std::dynamic_pointer_cast<AuthorizationListViewController>(top());
    ASSERT_TRUE(list);
    // The list fills from the server after the screen opens, so the test waits for all three
    // authorisations.
    ASSERT_TRUE(support::waitUntil([&] { return list->listArray().size() == 3; }, "the authorisations"));
    EXPECT_TRUE(shows("授权记录"));
    // The second authorisation has two visits.
    list->tableView_didSelectRowAtIndexPath(*list->listTableView(), {0, 1});
    settle();
    auto pass = std::dynamic_pointer_cast<AuthorizationVisiterViewController>(top());
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->authorizationID(), 7002);
    // The pass card appears only after the pass's data arrives, so its frames are read after this
    // wait.
    ASSERT_TRUE(support::waitUntil([&] { return pass->authorPassportView() != nullptr; }, "the pass card"));
    EXPECT_EQ(pass->title(), "访客证");
    // Two records: a panel 129 high, the card 20 below it, the content 20 below the card.
    EXPECT_EQ(pass->recordView()->frame().height, 129);
    EXPECT_EQ(pass->authorPassportView()->frame().y, 164);
    // The content is the no-record height of 510 plus 154 added by the panel and spacing. Compare
    // the plain case at the end.
    EXPECT_EQ(pass->contentView()->frame().height, 154 + 510);
    EXPECT_TRUE(shows("南门"));
    EXPECT_TRUE(shows("北门"));
    EXPECT_TRUE(shows("访客证"));
    // The instructions button on the card's corner opens the instructions page.
    ASSERT_TRUE(pass->introductionButton());
    // The button's x plus 50 equals the card's width, putting it 50 in from the card's right edge.
    EXPECT_EQ(pass->introductionButton()->frame().x + 50, pass->authorPassportView()->bounds().width);
    pass->introductionButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    settle();
    auto page = std::dynamic_pointer_cast<KZQWebViewController>(top());
    ASSERT_TRUE(page);
    // Two pops remove the instructions page and the pass, leaving the list on top for the next
    // selection.
    navigation->popViewControllerAnimated(false);
    navigation->popViewControllerAnimated(false);
    // An authorisation without visits has no panel; the card starts 10 below the top.
    list->tableView_didSelectRowAtIndexPath(*list->listTableView(), {0, 0});
    settle();
    auto plain = std::dynamic_pointer_cast<AuthorizationVisiterViewController>(top());
    ASSERT_TRUE(plain);
    ASSERT_TRUE(support::waitUntil([&] { return plain->authorPassportView() != nullptr; }, "the pass card"));
    // With no panel, the card sits at 10 and the content is just the card's 510.
    EXPECT_EQ(plain->authorPassportView()->frame().y, 10);
    EXPECT_EQ(plain->contentView()->frame().height, 510);
}
