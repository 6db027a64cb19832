// The camera stand-in and code reading: QR pictures made with libqrencode read back with zbar, the
// symbologies a reader is asked for, the metadata output's rectangle of interest and queue, the
// session's running state, the torch and the camera's authorisation.
#include "ServicesFixture.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/services/BarcodeReader.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/CaptureDevice.h"
#include "platform/services/CaptureSession.h"
#include "platform/services/QRCodeGenerator.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

using namespace platform;

namespace {

// An EAN-13 barcode of the 13 digits (the last the check digit), 2 pixels a module, with quiet
// zones: the L, G and R patterns and the first digit's parity as the standard gives them.
std::shared_ptr<Image> ean13(const std::string& digits) {
    static const char* L[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                              "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                   "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    auto invert = [](std::string p) {
        for (char& c : p)
            c = c == '1' ? '0' : '1';
        return p;
    };
    std::string bits = "101";
    const int first = digits[0] - '0';
    for (int i = 1; i <= 6; ++i) {
        std::string l = L[digits[i] - '0'];
        if (parity[first][i - 1] == 'G') {
            l = invert(l);
            std::reverse(l.begin(), l.end());
        }
        bits += l;
    }
    bits += "01010";
    for (int i = 7; i <= 12; ++i)
        bits += invert(L[digits[i] - '0']);
    bits += "101";
    const int module = 2, quiet = 20;
    Canvas canvas(static_cast<int>(bits.size()) * module + 2 * quiet, 80);
    canvas.fillRect({0, 0, double(canvas.image()->pixelWidth()), 80}, Color::white());
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            canvas.fillRect({double(quiet + int(i) * module), 10, double(module), 60}, Color::black());
    return canvas.image();
}

// A code picture with a white border, as any screen shows it.
std::shared_ptr<Image> withQuietZone(const Image& code, int scale = 4) {
    const int side = code.pixelWidth() * scale + 8 * scale;
    Canvas canvas(side, side);
    canvas.fillRect({0, 0, double(side), double(side)}, Color::white());
    for (int y = 0; y < code.pixelHeight(); ++y)
        for (int x = 0; x < code.pixelWidth(); ++x)
            if (code.pixel(x, y).r < 0.5)
                canvas.fillRect(
                    {double((x + 4) * scale), double((y + 4) * scale), double(scale), double(scale)},
                    Color::black());
    return canvas.image();
}

std::vector<std::string> readAll(const std::vector<std::string>& types, const Image& picture) {
    BarcodeReader reader(types);
    std::vector<std::string> texts;
    for (const auto& code : reader.read(GreyFrame::fromImage(picture)))
        texts.push_back(code.type + ":" + code.text);
    return texts;
}

// Records what the output delivers and on which thread.
class Recorder : public CaptureMetadataOutputObjectsDelegate {
  public:
    void captureOutput_didOutputMetadataObjects(CaptureMetadataOutput&,
                                                const std::vector<MetadataObject>& objects) override {
        std::lock_guard lock(mutex);
        for (const auto& object : objects)
            texts.push_back(object.stringValue);
        offMain = offMain && std::this_thread::get_id() != mainThread;
        calls.fetch_add(1);
    }
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return texts;
    }
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> calls{0};
    std::atomic<bool> offMain{true};

  private:
    std::mutex mutex;
    std::vector<std::string> texts;
};

const Size kFrame{750, 1334};

} // namespace

class CameraCodes : public services_test::ServicesTest {
  protected:
    void TearDown() override {
        session.reset();
        ServicesTest::TearDown();
    }
    // A running session whose output reads the types into the recorder, within the rectangle.
    void startSession(std::vector<std::string> types, Rect interest = {0, 0, 1, 1}) {
        session = CaptureSession::create();
        auto input =
            CaptureDeviceInput::deviceInputWithDevice(CaptureDevice::defaultDeviceWithMediaTypeVideo());
        ASSERT_TRUE(input);
        session->addInput(input);
        output = CaptureMetadataOutput::create();
        session->addOutput(output);
        output->setMetadataObjectsDelegate(recorder, DispatchQueue::serial("CameraCodesQueue"));
        output->setMetadataObjectTypes(types);
        output->setRectOfInterest(interest);
        session->startRunning();
    }
    void waitForCalls(int n) {
        ASSERT_TRUE(support::waitUntil([&] { return recorder->calls.load() >= n; },
                                       std::to_string(n) + " deliveries of the metadata output"));
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<CaptureSession> session;
    std::shared_ptr<CaptureMetadataOutput> output;
};

TEST_F(CameraCodes, GeneratedCodesAreOneModulePerPixelAndReadBackWithZbar) {
    struct Row {
        const char* comment;
        std::string text;
        int modules; // 0: any size
    };
    const Row rows[] = {
        {"a short text makes the smallest code (version 1, 21 modules)", "VP7001", 21},
        {"a visitor pass's code", "VP7001-3F9A2C", 0},
        {"Chinese text goes in as UTF-8 and comes out the same", "访客通行证：张小明 粤B12345", 0},
        {"a web link", "http://www.example.com/h5/app/v-caption.html?id=7001", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        auto code = QRCodeGenerator::outputImage(row.text, QRCodeGenerator::CorrectionLevel::M);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->pixelWidth(), code->pixelHeight());
        if (row.modules) {
            EXPECT_EQ(code->pixelWidth(), row.modules);
        }
        // No quiet zone: the finder pattern's dark corner is the first pixel.
        EXPECT_LT(code->pixel(0, 0).r, 0.5);
        EXPECT_EQ(readAll({MetadataObjectType::QRCode}, *withQuietZone(*code)),
                  std::vector<std::string>{std::string(MetadataObjectType::QRCode) + ":" + row.text});
        EXPECT_EQ(QRCodeDetector::messagesInImage(*withQuietZone(*code)), std::vector<std::string>{row.text});
    }
    EXPECT_FALSE(QRCodeGenerator::outputImage("", QRCodeGenerator::CorrectionLevel::M))
        << "no code for no text";
    EXPECT_FALSE(QRCodeGenerator::outputImage(std::string(3000, 'x'), QRCodeGenerator::CorrectionLevel::M))
        << "more than a version 40 code holds at level M";
}

TEST_F(CameraCodes, AReaderFindsOnlyTheSymbologiesItWasAskedFor) {
    const auto qr =
        withQuietZone(*QRCodeGenerator::outputImage("VP7001", QRCodeGenerator::CorrectionLevel::M));
    const auto bar = ean13("6901234567892");
    const std::string qrRead = std::string(MetadataObjectType::QRCode) + ":VP7001";
    const std::string barRead = std::string(MetadataObjectType::EAN13Code) + ":6901234567892";
    EXPECT_EQ(readAll({MetadataObjectType::QRCode}, *qr), std::vector<std::string>{qrRead});
    EXPECT_TRUE(readAll({MetadataObjectType::EAN13Code, MetadataObjectType::Code128Code}, *qr).empty());
    EXPECT_EQ(readAll({MetadataObjectType::EAN13Code}, *bar), std::vector<std::string>{barRead});
    EXPECT_TRUE(readAll({MetadataObjectType::QRCode, MetadataObjectType::EAN8Code}, *bar).empty());
    EXPECT_TRUE(readAll({}, *qr).empty()) << "a reader asked for nothing reads nothing";
    EXPECT_TRUE(readAll({"org.iso.PDF417"}, *qr).empty()) << "types the camera cannot read are ignored";
}

TEST_F(CameraCodes, TheOutputReadsOnItsQueueOnlyCodesInsideItsRectangleOfInterest) {
    // The scanner's rectangle on a 375 x 647 application frame: down the frame from 0.18 to 0.55,
    // across the middle two thirds.
    startSession({MetadataObjectType::QRCode}, {114.0 / 627, 62.5 / 375, 230.0 / 627, 250.0 / 375});
    // Outside (low on the frame), then inside (in the scan frame): the serial queue reads them in
    // order, so once the second is delivered the first has been read and left out.
    ASSERT_TRUE(CameraFrameSource::shared().showQRCode("outside", kFrame, {375, 1100}, 240));
    ASSERT_TRUE(CameraFrameSource::shared().showQRCode("inside", kFrame, {375, 480}, 240));
    waitForCalls(1);
    EXPECT_EQ(recorder->seen(), std::vector<std::string>{"inside"});
    EXPECT_TRUE(recorder->offMain) << "the delegate is called on the output's queue";
    // Half in, half out of the rectangle (its top edge at 0.18 of the height: 242 pixels).
    ASSERT_TRUE(CameraFrameSource::shared().showQRCode("straddling", kFrame, {375, 250}, 240));
    ASSERT_TRUE(CameraFrameSource::shared().showQRCode("inside again", kFrame, {375, 480}, 240));
    waitForCalls(2);
    EXPECT_EQ(recorder->seen(), (std::vector<std::string>{"inside", "inside again"}));
}

TEST_F(CameraCodes, MetadataCoordinatesRunDownTheFrameAndFromItsRightEdge) {
    // A code in the frame's top-right corner sits at the metadata origin.
    const auto r = CaptureMetadataOutput::metadataRectForFrameRect({650, 0, 100, 200}, 750, 1000);
    EXPECT_DOUBLE_EQ(r.x, 0);
    EXPECT_DOUBLE_EQ(r.y, 0);
    EXPECT_DOUBLE_EQ(r.width, 0.2);
    EXPECT_NEAR(r.height, 100.0 / 750, 1e-12);
}

TEST_F(CameraCodes, OnlyARunningSessionWithAnInputAndWantedTypesReadsFrames) {
    startSession({MetadataObjectType::QRCode});
    session->stopRunning();
    CameraFrameSource::shared().showQRCode("while stopped", kFrame, {375, 480}, 240);
    output->setMetadataObjectTypes({});
    session->startRunning();
    CameraFrameSource::shared().showQRCode("without types", kFrame, {375, 480}, 240);
    output->setMetadataObjectTypes({MetadataObjectType::QRCode});
    CameraFrameSource::shared().showQRCode("running", kFrame, {375, 480}, 240);
    waitForCalls(1);
    EXPECT_EQ(recorder->seen(), std::vector<std::string>{"running"});
    EXPECT_EQ(CameraFrameSource::shared().framesShown(), 3);
    EXPECT_TRUE(session->previewImage()) << "the preview keeps the last frame";
}

TEST_F(CameraCodes, APictureFileOrAFolderOfThemIsShownFrameByFrame) {
    startSession({MetadataObjectType::QRCode});
    const auto folder = home->path() / "frames";
    std::filesystem::create_directories(folder);
    for (const char* text : {"first", "second"}) {
        auto frame = CameraFrameSource::qrCodeFrame(text, kFrame, {375, 480}, 240);
        std::ofstream(folder / (std::string(text) + ".png"), std::ios::binary) << frame->pngData();
    }
    std::string error;
    ASSERT_TRUE(CameraFrameSource::shared().showPictureFile(folder, &error)) << error;
    waitForCalls(2);
    EXPECT_EQ(recorder->seen(), (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(CameraFrameSource::shared().showPictureFile(home->path() / "missing.png", &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

// Frames handed over while the session ran but not yet read when it stops are not read: a folder
// of pictures is shown at once, and the scanner stops at the first code it reads.
TEST_F(CameraCodes, FramesNotYetReadWhenTheSessionStopsAreDropped) {
    startSession({MetadataObjectType::QRCode});
    // The queue is held until the session has stopped, with three frames waiting.
    std::promise<void> stopped;
    output->metadataObjectsCallbackQueue()->async([done = stopped.get_future().share()] { done.wait(); });
    for (const char* text : {"first", "second", "third"})
        CameraFrameSource::shared().showQRCode(text, kFrame, {375, 480}, 240);
    session->stopRunning();
    stopped.set_value();
    // Running again, the next frame is read: it is the only one.
    session->startRunning();
    CameraFrameSource::shared().showQRCode("after", kFrame, {375, 480}, 240);
    waitForCalls(1);
    ASSERT_TRUE(DispatchQueue::waitForBackgroundWork(Duration(30)));
    EXPECT_EQ(recorder->seen(), std::vector<std::string>{"after"});
}

// A camera's photo is many times the screen: the camera sees it at its own frame's size, as it
// sees everything, and reads its code there.
TEST_F(CameraCodes, APhotoOfManyMegapixelsIsSeenAtTheFramesSizeAndItsCodeRead) {
    startSession({MetadataObjectType::QRCode});
    struct Row {
        const char* comment;
        const char* text;
        Size size;
        Point centre;
        double codeSide;
    };
    const Row rows[] = {
        {"a screen-shaped photo, four times the screen each way",
         "screen-shaped",
         {3000, 5336},
         {1500, 1920},
         960},
        {"a landscape photo, held up to the camera", "held", {4000, 3000}, {2000, 1500}, 1800},
    };
    const double framePixels = kFrame.width * kFrame.height;
    int shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        const auto file = home->path() / (std::string(row.text) + ".jpg");
        std::ofstream(file, std::ios::binary)
            << CameraFrameSource::qrCodeFrame(row.text, row.size, row.centre, row.codeSide)->jpegData(0.9);
        std::string error;
        ASSERT_TRUE(CameraFrameSource::shared().showPictureFile(file, &error)) << error;
        waitForCalls(++shown);
        EXPECT_EQ(recorder->seen().back(), row.text);
        const auto& preview = session->previewImage();
        ASSERT_TRUE(preview);
        EXPECT_LE(double(preview->pixelWidth()) * preview->pixelHeight(), 2 * framePixels);
    }
}

TEST_F(CameraCodes, TheTorchChangesOnlyOnALockedDeviceThatHasOne) {
    auto device = CaptureDevice::defaultDeviceWithMediaTypeVideo();
    device->setTorchMode(CaptureTorchMode::on);
    EXPECT_EQ(device->torchMode(), CaptureTorchMode::off) << "not locked";
    device->lockForConfiguration();
    device->setTorchMode(CaptureTorchMode::on);
    device->unlockForConfiguration();
    EXPECT_EQ(device->torchMode(), CaptureTorchMode::on);
    device->setHasTorch(false);
    device->lockForConfiguration();
    device->setTorchMode(CaptureTorchMode::off);
    EXPECT_EQ(device->torchMode(), CaptureTorchMode::on) << "no torch to change";
}

TEST_F(CameraCodes, ARefusedCameraGivesNoInput) {
    for (auto status : {AuthorizationStatus::denied, AuthorizationStatus::restricted}) {
        CaptureDevice::setAuthorizationStatusForVideo(status);
        std::string error;
        EXPECT_FALSE(CaptureDeviceInput::deviceInputWithDevice(
            CaptureDevice::defaultDeviceWithMediaTypeVideo(), &error));
        EXPECT_FALSE(error.empty());
    }
    CaptureDevice::setAuthorizationStatusForVideo(AuthorizationStatus::notDetermined);
    EXPECT_TRUE(CaptureDeviceInput::deviceInputWithDevice(CaptureDevice::defaultDeviceWithMediaTypeVideo()));
}
