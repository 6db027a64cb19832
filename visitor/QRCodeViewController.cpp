/*
 * Scanner screen: a camera session whose code reader is limited to the framed square, dark masks
 * around the frame, a moving scan line, a torch button and a history button. viewDidLoad builds
 * the screen and sets up the camera unless access is refused; viewDidAppear starts the session and
 * the line timer. A code arrives on a serial queue, moves to the main queue, and reaches
 * stopReading, which stops scanning and posts the code to the server; parsed then lets
 * pushByQrCodeModel open a screen or a link, or shows an alert. Closing an alert restarts
 * scanning. The album path also ends in stopReading. m_inView, m_sendRequest and m_weakSelf are
 * shared by all these paths.
 */
#include "visitor/QRCodeViewController.h"

#include "visitor/ScannedCodeText.h"

#include "core/KZQAPIUrl.h"
#include "core/QrCodeModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/services/BarcodeReader.h"
#include "platform/services/QRCodeGenerator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "uikit/PictureNames.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIFontCommon.h"
#include "uikit/ZIZAlertView.h"
#include "visitor/ReqQrCode.h"
#include "visitor/VistorVisitHistoryViewController.h"

#include <algorithm>

namespace vuvar {

namespace {

constexpr double kCornerSide = 16;
constexpr double kTorchSide = 55;
constexpr double kLineWidth = 244;
constexpr double kLineHeight = 2;
constexpr double kHintGap = 8;
constexpr double kHintHeight = 40;
// At or below this screen height the scan frame starts at y = 74 instead of 114.
constexpr double kSmallScreenHeight = 480;

// The same list is given to the camera as the kinds to read and is used by isWanted to filter what
// it reports.
const char* const kWantedTypes[] = {
    platform::MetadataObjectType::QRCode, platform::MetadataObjectType::EAN13Code,
    platform::MetadataObjectType::EAN8Code, platform::MetadataObjectType::Code128Code};

bool isWanted(const std::string& type) {
    return std::find(std::begin(kWantedTypes), std::end(kWantedTypes), type) != std::end(kWantedTypes);
}

} // namespace

std::shared_ptr<QRCodeViewController> QRCodeViewController::create() {
    return platform::make<QRCodeViewController>();
}

QRCodeViewController::QRCodeViewController(platform::CreateKey key) : KZQPlainViewController(key) {
    // No parse request is outstanding yet.
    m_sendRequest = false;
}

QRCodeViewController::~QRCodeViewController() {
    // The timer and session can outlive the screen's view, so they are stopped here.
    if (m_timer) m_timer->invalidate();
    if (m_session) m_session->stopRunning();
}

double QRCodeViewController::frameTop(double H) {
    return H <= kSmallScreenHeight ? 74 : 114;
}

platform::Rect QRCodeViewController::rectOfInterest(double W, double H) {
    // The camera's x runs along the screen's height: the frame's top and height go there.
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    const float top = static_cast<float>(frameTop(H));
    const float side = static_cast<float>(kFrameSide);
    // Coordinates are fractions of the screen. Example: H = 667 (frame top 114) gives x = 114 /
    // 647 ≈ 0.176.
    const float x = top / (h - 20.0f);
    const float y = ((w - side) * 0.5f) / w;
    const float width = static_cast<float>(kInterestHeight) / (h - 20.0f);
    const float height = side / w;
    return {x, y, width, height};
}

// ---- life cycle ----

void QRCodeViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    // Set before any timer, alert or callback captures it; the closures below hold this weak
    // reference so they never keep the screen alive.
    m_weakSelf = platform::sharedFrom<QRCodeViewController>(this);
    loadNav();
    initBackGround();
    // notDetermined counts as allowed, so the camera is set up before the user has answered the
    // permission prompt.
    if (checkAuthority())
        setupCamera();
    else
        buildTipsLabel();
    // The history button is added in both branches.
    loadHistoryButton();
}

void QRCodeViewController::viewWillAppear(bool animated) {
    KZQPlainViewController::viewWillAppear(animated);
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::defaultStyle);
}

void QRCodeViewController::viewDidAppear(bool animated) {
    KZQPlainViewController::viewDidAppear(animated);
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::defaultStyle);
    // Set before scanning starts; stopReading, parsed and the restart closure all check it to drop
    // results that arrive while the screen is not shown.
    m_inView = true;
    startQrSession();
}

void QRCodeViewController::viewDidDisappear(bool animated) {
    KZQPlainViewController::viewDidDisappear(animated);
    m_inView = false;
    // Leaving the screen stops the line, the camera and the torch, so none of them keeps running
    // behind another screen.
    stopScanning();
    switchTorchOff();
}

void QRCodeViewController::loadNav() {
    setTitle("扫一扫");
    if (auto bar = plainNavigationBar()) {
        bar->setTitle("访客授权");
        bar->setTitleColor(platform::Color::black());
    }
}

// ---- building ----

void QRCodeViewController::initBackGround() {
    // The line starts at the top of the frame and moves down.
    m_upOrdown = false;
    m_num = 0;
    m_groundView = platform::ImageView::create();
    m_groundView->layer().setBorderWidth(1);
    m_groundView->layer().setBorderColor(platform::Color::white());
    view()->addSubview(m_groundView);
    loadCornerView();
    loadBottomView();

    m_lineView = platform::ImageView::create();
    m_lineView->setImage(platform::Image::named(Pictures::kScanLine));
    m_groundView->addSubview(m_lineView);

    m_hintLabel = platform::Label::create();
    m_hintLabel->setText("将二维码放入框内\n即可自动扫描");
    m_hintLabel->setTextAlignment(platform::TextAlignment::center);
    m_hintLabel->setTextColor(platform::Color::white());
    m_hintLabel->setFont(UIFontCommon::fontForTextTitleFont());
    m_hintLabel->setBackgroundColor(platform::Color::clear());
    m_hintLabel->setNumberOfLines(2);
    view()->addSubview(m_hintLabel);
    // Called directly so the frames exist before the first layout pass; viewDidLayoutSubviews does
    // nothing until m_groundView exists.
    viewDidLayoutSubviews();
}

void QRCodeViewController::loadCornerView() {
    // The index order (left-up, left-down, right-up, right-down) must match the frames set in
    // viewDidLayoutSubviews.
    const char* names[] = {Pictures::kScanCornerLeftUp, Pictures::kScanCornerLeftDown,
                           Pictures::kScanCornerRightUp, Pictures::kScanCornerRightDown};
    for (int i = 0; i < 4; ++i) {
        m_corners[i] = platform::ImageView::create();
        m_corners[i]->setImage(platform::Image::named(names[i]));
        m_groundView->addSubview(m_corners[i]);
    }
}

void QRCodeViewController::loadBottomView() {
    m_bottomView = platform::View::create();
    m_bottomView->setBackgroundColor(platform::Color{0, 0, 0, 0.8});
    view()->addSubview(m_bottomView);
    m_ledButton = UIButtonCommon::buttonWithFrame({0, 0, kTorchSide, kTorchSide},
                                                  platform::Image::named(Pictures::kTorchOff), nullptr,
                                                  platform::weakCall(this, &QRCodeViewController::turnOnLed));
    m_bottomView->addSubview(m_ledButton);
    // Four masks darken everything outside the frame: above it, left of it, right of it, and below
    // it down to the bottom bar.
    for (auto& mask : m_masks) {
        mask = platform::View::create();
        mask->setBackgroundColor(platform::Color{0, 0, 0, 0.7});
        view()->addSubview(mask);
    }
}

void QRCodeViewController::viewDidLayoutSubviews() {
    KZQPlainViewController::viewDidLayoutSubviews();
    if (!m_groundView) return;
    const auto bounds = view()->bounds();
    const double W = bounds.width;
    // Uses the same frameTop and device height as rectOfInterest, so the frame drawn here matches
    // the area the camera reads.
    const double top = frameTop(UIDeviceCommon::deviceHeight());
    const double left = (W - kFrameSide) / 2;
    const double bottom = top + kFrameSide;
    m_groundView->setFrame({left, top, kFrameSide, kFrameSide});
    const double far = kFrameSide - kCornerSide;
    m_corners[0]->setFrame({0, 0, kCornerSide, kCornerSide});
    m_corners[1]->setFrame({0, far, kCornerSide, kCornerSide});
    m_corners[2]->setFrame({far, 0, kCornerSide, kCornerSide});
    m_corners[3]->setFrame({far, far, kCornerSide, kCornerSide});
    const double barTop = bounds.height - kBottomBarHeight;
    m_bottomView->setFrame({0, barTop, W, kBottomBarHeight});
    m_ledButton->setFrame(
        {(W - kTorchSide) / 2, (kBottomBarHeight - kTorchSide) / 2, kTorchSide, kTorchSide});
    m_masks[0]->setFrame({0, 0, W, top});
    m_masks[1]->setFrame({0, top, left, kFrameSide});
    m_masks[2]->setFrame({left + kFrameSide, top, W - left - kFrameSide, kFrameSide});
    // Clamped at 0 when the bottom bar reaches above the frame's bottom edge.
    m_masks[3]->setFrame({0, bottom, W, std::max(0.0, barTop - bottom)});
    placeLine();
    // Its two lines whole, also where the font's lines are taller than the 40 points.
    const double hintHeight = std::max(kHintHeight, m_hintLabel->sizeThatFits({W, 0}).height);
    m_hintLabel->setFrame({0, bottom + kHintGap, W, hintHeight});
    if (m_previewLayer) m_previewLayer->setFrame(bounds);
    if (m_tipsView)
        m_tipsView->setFrame({0, 0, UIDeviceCommon::deviceWidth(), UIDeviceCommon::deviceHeight()});
}

void QRCodeViewController::placeLine() {
    // The line moves 2 points per timer tick; m_num sets its y.
    m_lineView->setFrame({(kFrameSide - kLineWidth) / 2, 2.0 * m_num, kLineWidth, kLineHeight});
}

void QRCodeViewController::loadHistoryButton() {
    auto button = platform::Button::create(platform::ButtonType::custom);
    auto more = platform::Image::named(Pictures::kStewardMore);
    button->setImage(more, platform::ControlStateNormal);
    button->setImage(more, platform::ControlStateHighlighted | platform::ControlStateSelected);
    button->addTarget(platform::weakCall(this, &QRCodeViewController::onHistoryClick),
                      platform::ControlEventTouchUpInside);
    setNaviBarRightBtn(button);
}

void QRCodeViewController::onHistoryClick() {
    if (auto navigation = navigationController())
        navigation->pushViewController(VistorVisitHistoryViewController::create(), true);
}

// ---- camera ----

bool QRCodeViewController::checkAuthority() {
    // Denied or restricted access returns false, and the screen shows the tips view instead of the
    // camera.
    const auto status = platform::CaptureDevice::authorizationStatusForVideo();
    return status == platform::AuthorizationStatus::notDetermined ||
           status == platform::AuthorizationStatus::authorized;
}

void QRCodeViewController::setupCamera() {
    // The camera and its input (a failure leaves no input; the screen goes on without one).
    m_device = platform::CaptureDevice::defaultDeviceWithMediaTypeVideo();
    m_input = platform::CaptureDeviceInput::deviceInputWithDevice(m_device);
    // The output that reads codes,
    m_output = platform::CaptureMetadataOutput::create();
    // only inside the scan frame.
    m_output->setRectOfInterest(
        rectOfInterest(UIDeviceCommon::deviceWidth(), UIDeviceCommon::deviceHeight()));
    // The session joins the input and the output.
    m_session = platform::CaptureSession::create();
    m_session->setSessionPreset(platform::CaptureSessionPresetHigh);
    // An input that failed to open, or that the session cannot take, is skipped, and the session
    // runs without it.
    if (m_session->canAddInput(m_input)) m_session->addInput(m_input);
    if (m_session->canAddOutput(m_output)) m_session->addOutput(m_output);
    // The codes read are handed over on a queue of their own.
    m_output->setMetadataObjectsDelegate(std::weak_ptr<platform::CaptureMetadataOutputObjectsDelegate>(
                                             platform::sharedFrom<QRCodeViewController>(this)),
                                         platform::DispatchQueue::serial(kQueueName));
    // The kinds of code to read; a simulator has no camera to read with.
    if (platform::Device::current().model().find("Simulator") == std::string::npos)
        m_output->setMetadataObjectTypes(
            std::vector<std::string>(std::begin(kWantedTypes), std::end(kWantedTypes)));
    // The camera's picture behind everything else.
    m_previewLayer = platform::CaptureVideoPreviewView::create(m_session);
    m_previewLayer->setFrame(view()->bounds());
    view()->insertSubview(m_previewLayer, 0);
    // The camera starts.
    if (!m_session->isRunning()) m_session->startRunning();
}

void QRCodeViewController::buildTipsLabel() {
    // A second call adds nothing.
    if (m_tipsLabel) return;
    const double W = UIDeviceCommon::deviceWidth(), H = UIDeviceCommon::deviceHeight();
    m_tipsView = platform::View::create(platform::Rect{0, 0, W, H});
    m_tipsView->setBackgroundColor(platform::Color::white());
    m_tipsLabel = platform::Label::create(platform::Rect{(W - 300) * 0.5, 100, 300, 100});
    m_tipsLabel->setText(kRefusedText);
    m_tipsLabel->setTextAlignment(platform::TextAlignment::center);
    m_tipsLabel->setFont(platform::Font::system(14));
    m_tipsLabel->setTextColor(platform::Color::fromHex(0x555555));
    m_tipsLabel->setNumberOfLines(0);
    m_tipsView->addSubview(m_tipsLabel);
    view()->addSubview(m_tipsView);
}

void QRCodeViewController::startQrSession() {
    // With no session (access was refused when the view loaded) nothing starts, and the tips view
    // stays.
    if (!checkAuthority() || !m_session) return;
    if (!m_session->isRunning()) m_session->startRunning();
    // At most one timer runs; stopScanning clears it so the next start makes a fresh one.
    if (!m_timer)
        m_timer = platform::Timer::scheduledTimer(kLineInterval, true, [weak = m_weakSelf](platform::Timer&) {
            if (auto self = weak.lock()) self->goLineAnimation();
        });
}

void QRCodeViewController::goLineAnimation() {
    // The line bounces: down until 2 * m_num reaches 248 (m_num = 124), then up until it falls to
    // 4 (m_num = 2). Starting from 0, the 124th tick puts it at y = 248 and reverses it.
    if (m_upOrdown) {
        --m_num;
        if (2 * m_num <= 4) m_upOrdown = false;
    } else {
        ++m_num;
        if (2 * m_num >= 248) m_upOrdown = true;
    }
    placeLine();
}

void QRCodeViewController::captureOutput_didOutputMetadataObjects(
    platform::CaptureMetadataOutput&, const std::vector<platform::MetadataObject>& metadataObjects) {
    // On "QRCodeQueue": nothing of the screen is read here but the weak reference set before the
    // camera started.
    if (metadataObjects.empty()) return;
    const auto& first = metadataObjects.front();
    // Only the first object is checked; if it is an unwanted kind, the whole batch is dropped even
    // when later objects are wanted.
    if (!isWanted(first.type)) return;
    // The string is copied into the closure, and stopReading runs on the main queue because it
    // changes the screen.
    platform::DispatchQueue::main().async([weak = m_weakSelf, code = first.stringValue] {
        if (auto self = weak.lock()) self->stopReading(code);
    });
}

void QRCodeViewController::stopScanning() {
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    if (m_session && m_session->isRunning()) m_session->stopRunning();
}

void QRCodeViewController::stopReading(const std::string& code) {
    // The line and the camera stop. The code itself is the visitor's: it is not logged.
    stopScanning();
    // Out of view, or one parse outstanding already: the code is dropped.
    if (!m_inView || m_sendRequest) return;
    // A code whose bytes are no text the server could be sent is one nothing can open.
    auto text = scannedCodeText(code);
    // scannedCodeText gives no value when the bytes cannot be sent, and that code gets the
    // unknown-code alert.
    if (!text) {
        ZIZAlertView::showAlertCaution(kUnknownCodeText, restartWhenTipHasGone());
        return;
    }
    ReqQrCode request;
    request.qrCode = std::move(*text);
    // Set before the request so further reads are dropped until one of the callbacks clears it.
    m_sendRequest = true;
    // The callbacks hold a strong reference, so the screen stays alive until the response arrives
    // and the flag is always cleared.
    auto self = platform::sharedFrom<QRCodeViewController>(this);
    requestPostWithUrl(
        KZQAPIUrl::urlForBaseQrCodeParse(), request, false,
        {.success =
             [self](const platform::Json& data, const Message&) {
                 self->m_sendRequest = false;
                 // Data that is not a JSON object is parsed as a default QrCodeModel, which then
                 // takes the unknown-code path in parsed.
                 self->parsed(data.is_object() ? platform::fromJson<QrCodeModel>(data) : QrCodeModel{});
             },
         .dataError =
             [self](std::int64_t, const Message& msg) {
                 self->m_sendRequest = false;
                 // Out of view, the failure is not shown and scanning is not restarted here.
                 if (!self->m_inView) return;
                 // An absent message shows as empty text.
                 ZIZAlertView::showAlertFailure(msg.value_or(""), self->restartWhenTipHasGone());
             },
         .netError =
             [self](const platform::HttpError&) {
                 self->m_sendRequest = false;
                 if (!self->m_inView) return;
                 ZIZAlertView::showAlertFailure(kNetErrorText, self->restartWhenTipHasGone());
             }});
}

void QRCodeViewController::parsed(const QrCodeModel& model) {
    // A code parsed after the steward left the screen opens nothing over whatever is there now.
    if (!m_inView) return;
    // Whether the router opened something: a screen pushed here, or a link for the browser.
    auto navigation = navigationController();
    // The top screen and the count of opened links are sampled before the call and compared right
    // after it returns; only changes made by then count as handled.
    const auto top = navigation ? navigation->topViewController() : nullptr;
    const auto browserLinks = platform::Application::shared().openedURLs().size();
    pushByQrCodeModel(model);
    const bool pushed = navigation && navigation->topViewController() != top;
    const bool browsed = platform::Application::shared().openedURLs().size() != browserLinks;
    if (pushed || browsed) return;
    ZIZAlertView::showAlertCaution(kUnknownCodeText, restartWhenTipHasGone());
}

std::function<void()> QRCodeViewController::restartWhenTipHasGone() {
    return [weak = m_weakSelf] {
        // Scanning restarts only if the screen is still alive and in view when the alert goes.
        if (auto self = weak.lock(); self && self->m_inView) self->startQrSession();
    };
}

void QRCodeViewController::switchTorchOff() {
    auto device = platform::CaptureDevice::defaultDeviceWithMediaTypeVideo();
    if (!device || !device->hasTorch()) return;
    device->lockForConfiguration();
    // The torch is only switched if this screen turned it on, so its state and the button image
    // stay in step.
    if (m_turnLight) setTorch(*device, false);
    device->unlockForConfiguration();
}

void QRCodeViewController::turnOnLed() {
    auto device = platform::CaptureDevice::defaultDeviceWithMediaTypeVideo();
    if (!device || !device->hasTorch()) return;
    device->lockForConfiguration();
    // Each tap toggles the torch from the state this screen last set.
    setTorch(*device, !m_turnLight);
    device->unlockForConfiguration();
}

void QRCodeViewController::setTorch(platform::CaptureDevice& device, bool on) {
    // The flag, the torch and the button image change together; switchTorchOff and turnOnLed both
    // rely on the flag.
    m_turnLight = on;
    device.setTorchMode(on ? platform::CaptureTorchMode::on : platform::CaptureTorchMode::off);
    m_ledButton->setBackgroundImage(platform::Image::named(on ? Pictures::kTorchOn : Pictures::kTorchOff));
}

// ---- the album road ----

void QRCodeViewController::openLocalPhoto() {
    auto picker = platform::ImagePickerController::create();
    // A photo-library picker with editing on; its result comes back through the delegate methods
    // below.
    picker->setSourceType(platform::ImagePickerSourceType::photoLibrary);
    picker->setDelegate(std::weak_ptr<platform::ImagePickerControllerDelegate>(
        platform::sharedFrom<QRCodeViewController>(this)));
    picker->setAllowsEditing(true);
    presentViewController(picker, true);
}

void QRCodeViewController::imagePickerController_didFinishPickingImage(
    platform::ImagePickerController& picker, const std::shared_ptr<platform::Image>& image,
    const platform::ImagePickerInfo& info) {
    // The edited picture is used first, then the original.
    const auto picture = image ? image : info.originalImage;
    const auto messages =
        picture ? platform::QRCodeDetector::messagesInImage(*picture) : std::vector<std::string>{};
    // The code goes on once the picker has gone and the scanner is in view again: handed on
    // earlier, the scanner out of view would drop it.
    picker.dismissViewControllerAnimated(true, [weak = m_weakSelf, messages] {
        // A picture with no readable code does nothing, and the scanner stays as it was.
        if (messages.empty()) return;
        if (auto self = weak.lock()) self->stopReading(messages.front());
    });
}

void QRCodeViewController::imagePickerControllerDidCancel(platform::ImagePickerController& picker) {
    // Cancelling only closes the picker; scanning resumes through viewDidAppear.
    picker.dismissViewControllerAnimated(true);
}

} // namespace vuvar
