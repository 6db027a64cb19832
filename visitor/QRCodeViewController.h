#pragma once
// "访客授权" (titled "扫一扫"): the steward's camera screen for visitors' codes. The live picture
// lies behind a square scan frame with a moving scan line; the first QR code or barcode read inside
// the frame stops the camera and goes to the server ("property.qrCode.parse"), and the parsed code
// goes to the page-code router, which opens a web page, the system browser or a native screen such
// as visit registration. A torch button lights the scene; the bar's right button opens the visit
// history.
//
// The screen acts only while it is in view: the camera runs from viewDidAppear to
// viewDidDisappear, and a code whose parse comes back while the screen is out of view is dropped.
// A code the router cannot open, a refusal and a transport failure each show a tip, after which
// scanning starts again. The scanned text never goes to the log.
//
// Threads: the camera's metadata arrives on the serial queue "QRCodeQueue"; captureOutput only
// hands the first code's text to the main thread, where everything else happens.
#include "core/KZQPlainViewController.h"
#include "platform/foundation/Timer.h"
#include "platform/services/CaptureDevice.h"
#include "platform/services/CaptureSession.h"
#include "platform/services/CaptureVideoPreviewView.h"
#include "platform/services/ImagePickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace vuvar {

struct QrCodeModel;

class QRCodeViewController : public KZQPlainViewController,
                             public platform::CaptureMetadataOutputObjectsDelegate,
                             public platform::ImagePickerControllerDelegate {
  public:
    static constexpr const char* kQueueName = "QRCodeQueue";
    static constexpr const char* kUnknownCodeText = "无法识别的二维码";
    static constexpr const char* kNetErrorText = "网络错误";
    static constexpr const char* kRefusedText =
        "无法使用你的相机。请到手机系统的[设置]->[隐私]->[相机]选项中，允许vuvar访问你的相机。";
    static constexpr double kFrameSide = 250;
    static constexpr double kInterestHeight = 230;
    static constexpr double kBottomBarHeight = 100;
    static constexpr platform::Duration kLineInterval{0.03};

    static std::shared_ptr<QRCodeViewController> create();
    explicit QRCodeViewController(platform::CreateKey key);
    ~QRCodeViewController() override;

    // ---- life cycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // ---- building ----
    void loadNav();
    void initBackGround();
    void loadCornerView();
    void loadBottomView();
    void loadHistoryButton();
    void onHistoryClick();

    // ---- camera ----
    // Not yet determined and authorised: yes; restricted and denied: no.
    static bool checkAuthority();
    void setupCamera();
    void buildTipsLabel();
    void startQrSession();
    void goLineAnimation();
    // On "QRCodeQueue": the first object's text, when it is of a wanted type, to stopReading on
    // the main thread.
    void captureOutput_didOutputMetadataObjects(
        platform::CaptureMetadataOutput& output,
        const std::vector<platform::MetadataObject>& metadataObjects) override;
    // Main thread: stops scanning and sends the code to be parsed (one parse at a time).
    void stopReading(const std::string& code);
    void turnOnLed();

    // ---- the album road (no control of the screen offers it): the first QR code of the picked
    // picture is read as a scanned one once the picker has gone ----
    void openLocalPhoto();
    void imagePickerController_didFinishPickingImage(platform::ImagePickerController& picker,
                                                     const std::shared_ptr<platform::Image>& image,
                                                     const platform::ImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

    // The rectangle of interest for an application frame of width W and height H (single
    // precision, as the camera is given it).
    static platform::Rect rectOfInterest(double W, double H);
    // The scan frame's top in the screen's view.
    static double frameTop(double H);

    // ---- state ----
    const std::shared_ptr<platform::CaptureDevice>& device() const { return m_device; }
    const std::shared_ptr<platform::CaptureDeviceInput>& input() const { return m_input; }
    const std::shared_ptr<platform::CaptureMetadataOutput>& output() const { return m_output; }
    const std::shared_ptr<platform::CaptureSession>& session() const { return m_session; }
    const std::shared_ptr<platform::CaptureVideoPreviewView>& previewLayer() const { return m_previewLayer; }
    int num() const { return m_num; }
    bool upOrdown() const { return m_upOrdown; }
    const std::shared_ptr<platform::Timer>& timer() const { return m_timer; }
    bool turnLight() const { return m_turnLight; }
    bool sendRequest() const { return m_sendRequest; }
    bool isInView() const { return m_inView; }
    const std::shared_ptr<platform::ImageView>& groundView() const { return m_groundView; }
    const std::shared_ptr<platform::ImageView>& lineView() const { return m_lineView; }
    const std::shared_ptr<platform::Button>& ledButton() const { return m_ledButton; }
    const std::shared_ptr<platform::Label>& tipsLabel() const { return m_tipsLabel; }
    const std::shared_ptr<platform::View>& bottomView() const { return m_bottomView; }

  private:
    void stopScanning();
    // The torch off, its button showing so (the device locked around the change).
    void switchTorchOff();
    // On a locked device: the torch and its button's picture.
    void setTorch(platform::CaptureDevice& device, bool on);
    void parsed(const QrCodeModel& model);
    // After a tip: scanning again, when the screen is still there and in view.
    std::function<void()> restartWhenTipHasGone();
    void placeLine();

    std::shared_ptr<platform::CaptureDevice> m_device;
    std::shared_ptr<platform::CaptureDeviceInput> m_input;
    std::shared_ptr<platform::CaptureMetadataOutput> m_output;
    std::shared_ptr<platform::CaptureSession> m_session;
    std::shared_ptr<platform::CaptureVideoPreviewView> m_previewLayer;
    int m_num = 0;
    bool m_upOrdown = false;
    std::shared_ptr<platform::Timer> m_timer;
    bool m_turnLight = false;
    std::shared_ptr<platform::ImageView> m_groundView;
    std::shared_ptr<platform::ImageView> m_lineView;
    std::shared_ptr<platform::Button> m_ledButton;
    std::shared_ptr<platform::Label> m_tipsLabel;
    bool m_sendRequest = false;
    bool m_inView = false;

    std::shared_ptr<platform::View> m_tipsView;
    std::shared_ptr<platform::View> m_bottomView;
    std::shared_ptr<platform::Label> m_hintLabel;
    std::shared_ptr<platform::View> m_masks[4];
    std::shared_ptr<platform::ImageView> m_corners[4];
    // Set before the camera starts and never changed: the metadata queue reads it.
    std::weak_ptr<QRCodeViewController> m_weakSelf;
};

} // namespace vuvar
