/*
 * Runs the simulated camera pipeline. A process-wide CameraState holds the default CaptureDevice
 * and the authorisation status, and creating an input fails when there is no device or access is
 * refused. CameraFrameSource keeps weak references to running sessions and pushes each shown
 * picture to them as a shared GreyFrame. A session that has an input stores the colour picture for
 * its preview and hands the grey frame to each metadata output. The output reads codes on its
 * queue, keeps those whose bounds lie inside its rectangle of interest, and calls its delegate.
 * Only sessions that have been started receive frames.
 */
#include "platform/services/CaptureSession.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/services/BarcodeReader.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/CaptureDevice.h"
#include "platform/services/CaptureVideoPreviewView.h"
#include "platform/services/QRCodeGenerator.h"
#include "platform/ui/Device.h"

#include <algorithm>
#include <cmath>

namespace platform {

// ---- device ----

namespace {

// Singleton state behind CaptureDevice's static calls; the device persists until
// CaptureDevice::reset replaces it.
struct CameraState {
    std::shared_ptr<CaptureDevice> device = std::make_shared<CaptureDevice>();
    AuthorizationStatus status = AuthorizationStatus::authorized;
};

CameraState& cameraState() {
    static CameraState state;
    return state;
}

// notDetermined counts as allowed here, so only restricted and denied make deviceInputWithDevice
// fail.
bool isAllowed(AuthorizationStatus status) {
    return status == AuthorizationStatus::authorized || status == AuthorizationStatus::notDetermined;
}

} // namespace

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDeviceWithMediaTypeVideo() {
    return cameraState().device;
}

AuthorizationStatus CaptureDevice::authorizationStatusForVideo() {
    return cameraState().status;
}

void CaptureDevice::setAuthorizationStatusForVideo(AuthorizationStatus status) {
    cameraState().status = status;
}

void CaptureDevice::reset() {
    cameraState().status = AuthorizationStatus::authorized;
    // A fresh device: whoever held the old one keeps a device that no longer is the default.
    cameraState().device = std::make_shared<CaptureDevice>();
}

// Locking always succeeds and does not nest: a single unlock clears it however many locks came
// before.
bool CaptureDevice::lockForConfiguration() {
    m_locked = true;
    return true;
}

void CaptureDevice::unlockForConfiguration() {
    m_locked = false;
}

void CaptureDevice::setTorchMode(CaptureTorchMode mode) {
    // A mode set while unlocked or on a device without a torch is dropped, and the previous mode
    // stays.
    if (!m_locked || !m_hasTorch) return;
    m_torchMode = mode;
}

// ---- input ----

std::shared_ptr<CaptureDeviceInput>
CaptureDeviceInput::deviceInputWithDevice(const std::shared_ptr<CaptureDevice>& device, std::string* error) {
    // Each failure writes its reason to *error when one is given and returns an empty pointer.
    auto fail = [&](const char* reason) {
        if (error) *error = reason;
        return std::shared_ptr<CaptureDeviceInput>();
    };
    if (!device) return fail("there is no camera");
    if (!isAllowed(CaptureDevice::authorizationStatusForVideo()))
        return fail("the app may not use the camera");
    return make<CaptureDeviceInput>(device);
}

// ---- metadata output ----

std::shared_ptr<CaptureMetadataOutput> CaptureMetadataOutput::create() {
    return make<CaptureMetadataOutput>();
}

CaptureMetadataOutput::CaptureMetadataOutput(CreateKey) {}
CaptureMetadataOutput::~CaptureMetadataOutput() = default;

// The cached reader is rebuilt whenever the type list differs, order included ({QR, EAN13} is not
// {EAN13, QR}), because a reader's symbologies are fixed when it is made.
BarcodeReader& CaptureMetadataOutput::readerFor(const std::vector<std::string>& types) {
    if (!m_reader || m_readerTypes != types) {
        m_reader = std::make_unique<BarcodeReader>(types);
        m_readerTypes = types;
    }
    return *m_reader;
}

void CaptureMetadataOutput::setMetadataObjectsDelegate(
    std::weak_ptr<CaptureMetadataOutputObjectsDelegate> delegate, std::shared_ptr<DispatchQueue> queue) {
    m_delegate = std::move(delegate);
    m_queue = std::move(queue);
}

std::vector<std::string> CaptureMetadataOutput::availableMetadataObjectTypes() {
    return {MetadataObjectType::QRCode, MetadataObjectType::EAN13Code, MetadataObjectType::EAN8Code,
            MetadataObjectType::Code128Code};
}

// Only available types are kept, in the caller's order; duplicates pass through unchanged, and an
// empty result makes processFrame drop every frame.
void CaptureMetadataOutput::setMetadataObjectTypes(const std::vector<std::string>& types) {
    const auto available = availableMetadataObjectTypes();
    m_types.clear();
    for (const auto& type : types)
        if (std::find(available.begin(), available.end(), type) != available.end()) m_types.push_back(type);
}

Rect CaptureMetadataOutput::metadataRectForFrameRect(const Rect& pixels, int frameWidth, int frameHeight) {
    if (frameWidth <= 0 || frameHeight <= 0) return {};
    // Down the frame is along x; from the right edge to the left is along y.
    return {pixels.y / frameHeight, (frameWidth - (pixels.x + pixels.width)) / frameWidth,
            pixels.height / frameHeight, pixels.width / frameWidth};
}

namespace {

bool contains(const Rect& outer, const Rect& inner) {
    // The slack absorbs rounding when a code's edge lies exactly on the rectangle's edge, for
    // example with the full {0, 0, 1, 1}.
    constexpr double slack = 1e-9;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

} // namespace

void CaptureMetadataOutput::processFrame(std::shared_ptr<const GreyFrame> frame) {
    // Frames are dropped when there is no queue, no wanted type or an empty frame, so no reader is
    // built in those cases.
    if (!m_queue || m_types.empty() || !frame || frame->empty()) return;
    // The settings as they are now: the reading runs later, on the queue.
    m_queue->async([self = shared_from_this(), delegate = m_delegate, types = m_types,
                    rect = m_rectOfInterest, frame = std::move(frame), stops = m_stops.load()] {
        if (self->m_stops.load() != stops) return; // the session stopped since
        std::vector<MetadataObject> objects;
        for (auto& code : self->readerFor(types).read(*frame)) {
            const Rect bounds = metadataRectForFrameRect(code.bounds, frame->width, frame->height);
            // A code only partly inside the rectangle of interest is dropped, not clipped.
            if (!contains(rect, bounds)) continue;
            objects.push_back({std::move(code.type), std::move(code.text), bounds});
        }
        // The delegate is called only when at least one code remains and the delegate still
        // exists.
        if (objects.empty()) return;
        auto strong = delegate.lock();
        if (!strong) return;
        strong->captureOutput_didOutputMetadataObjects(*self, objects);
        // The delegate (a screen) is the main thread's: should this be the last reference, it goes
        // there.
        DispatchQueue::main().async([last = std::move(strong), output = self] {});
    });
}

// ---- session ----

std::shared_ptr<CaptureSession> CaptureSession::create() {
    return make<CaptureSession>();
}

// By the time of destruction, weak references to this session have expired, and
// sessionDidStopRunning removes expired entries as well as the matching one.
CaptureSession::~CaptureSession() {
    if (m_running) CameraFrameSource::shared().sessionDidStopRunning(this);
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
    // Null is refused, and so is a second input, so a session holds at most one input.
    return input && m_inputs.empty();
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input) {
    if (canAddInput(input)) m_inputs.push_back(input);
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureMetadataOutput>& output) const {
    // The same output pointer cannot be added twice.
    return output && std::find(m_outputs.begin(), m_outputs.end(), output) == m_outputs.end();
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureMetadataOutput>& output) {
    if (canAddOutput(output)) m_outputs.push_back(output);
}

void CaptureSession::startRunning() {
    // Repeated starts and stops are ignored, so each run adds the session to the frame source's
    // list at most once.
    if (m_running) return;
    m_running = true;
    CameraFrameSource::shared().sessionDidStartRunning(shared_from_this());
}

void CaptureSession::stopRunning() {
    if (!m_running) return;
    m_running = false;
    for (const auto& output : m_outputs)
        output->sessionDidStop();
    CameraFrameSource::shared().sessionDidStopRunning(this);
}

void CaptureSession::deliverFrame(const std::shared_ptr<const GreyFrame>& frame,
                                  const std::shared_ptr<Image>& picture) {
    // Without an input the session neither updates its preview nor passes frames to its outputs.
    if (!m_running || m_inputs.empty()) return;
    m_previewImage = picture;
    for (const auto& output : m_outputs)
        output->processFrame(frame);
}

// ---- frame source ----

CameraFrameSource& CameraFrameSource::shared() {
    static CameraFrameSource source;
    return source;
}

bool CameraFrameSource::showPictureFile(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // Filesystem errors land in ec unreported. A path whose type cannot be read is tried as a
    // single file, and a folder that cannot be listed gives the "no pictures" reason.
    if (std::filesystem::is_directory(path, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(path, ec))
            if (entry.is_regular_file(ec)) files.push_back(entry.path());
        // Sorting by path makes the frames follow the order of the file names within the folder.
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    bool shown = false;
    std::string reason = "no pictures in " + path.string();
    // The camera's frames are the screen's pixels (a held picture is fitted into part of them): a
    // photo of many megapixels is decoded no larger than that.
    const Image::ShownSize frame = frameSize();
    for (const auto& file : files) {
        std::string why;
        auto picture = Image::fromFile(file, frame, &why);
        if (!picture) {
            // Only the last failure's reason is kept, and a single readable picture makes the call
            // return true.
            reason = file.string() + ": " + why;
            continue;
        }
        holdPicture(picture);
        shown = true;
    }
    if (!shown && error) *error = reason;
    return shown;
}

void CameraFrameSource::showPicture(const std::shared_ptr<Image>& picture) {
    if (!picture) return;
    // The count grows even when no session is running.
    ++m_framesShown;
    auto frame = std::make_shared<const GreyFrame>(GreyFrame::fromImage(*picture));
    // A session may stop (or go) while the frame goes round: work on a copy of the list.
    auto running = m_running;
    for (const auto& weak : running)
        if (auto session = weak.lock()) session->deliverFrame(frame, picture);
}

bool CameraFrameSource::isScreenShaped(Size pictureSize) {
    const Size screen = Screen::main().bounds().size();
    // A zero or negative size counts as not screen-shaped, which avoids dividing by zero.
    if (pictureSize.width <= 0 || pictureSize.height <= 0 || screen.height <= 0) return false;
    const double screenRatio = screen.width / screen.height;
    // Example: a 390x844 screen has a ratio of about 0.4621 and a tolerance of about 0.0139; a
    // 1170x2532 photo matches it, while a square pass does not.
    return std::abs(pictureSize.width / pictureSize.height - screenRatio) <=
           kScreenShapeTolerance * screenRatio;
}

Image::ShownSize CameraFrameSource::frameSize() {
    const Size screen = Screen::main().bounds().size();
    const double scale = Screen::main().scale();
    // Example: 390x844 points at scale 3 give 1170x2532 pixels.
    return {static_cast<int>(std::lround(screen.width * scale)),
            static_cast<int>(std::lround(screen.height * scale)), false};
}

std::shared_ptr<Image> CameraFrameSource::pictureHeldIn(const Image& picture, const Rect& rectOfInterest) {
    const Image::ShownSize frame = frameSize();
    const int width = frame.pixelWidth, height = frame.pixelHeight;
    if (width <= 0 || height <= 0) return nullptr;
    // Metadata coordinates back to the frame's pixels: x runs down the frame, y from its right
    // edge to its left.
    Rect area{width - (rectOfInterest.y + rectOfInterest.height) * width, rectOfInterest.x * height,
              rectOfInterest.height * width, rectOfInterest.width * height};
    // Clipping to the frame keeps a rectangle of interest that reaches beyond 0..1 from placing
    // the picture off-frame.
    area = area.intersection({0, 0, double(width), double(height)});
    // A little inside the area, as a hand holds a pass within the frame it aims at.
    const double margin = std::min(area.width, area.height) * kHeldMargin;
    area = {area.x + margin, area.y + margin, area.width - 2 * margin, area.height - 2 * margin};
    Canvas canvas(width, height);
    canvas.fillRect({0, 0, double(width), double(height)}, Color{0.55, 0.55, 0.55, 1});
    // When the area shrinks to nothing, the frame is plain grey.
    if (area.width > 0 && area.height > 0) canvas.drawImage(picture, area, ContentMode::scaleAspectFit);
    return canvas.image();
}

void CameraFrameSource::holdPicture(const std::shared_ptr<Image>& picture) {
    if (!picture) return;
    // A screen-shaped picture skips per-session fitting and goes out as one frame shared by every
    // session.
    if (isScreenShaped(picture->size())) {
        showPicture(picture);
        return;
    }
    ++m_framesShown;
    auto running = m_running;
    for (const auto& weak : running) {
        auto session = weak.lock();
        if (!session) continue;
        // Each session gets its own frame, fitted to its first output's rectangle of interest, or
        // to the whole view when it has no outputs.
        const Rect aim =
            session->outputs().empty() ? Rect{0, 0, 1, 1} : session->outputs().front()->rectOfInterest();
        auto held = pictureHeldIn(*picture, aim);
        if (!held) continue;
        session->deliverFrame(std::make_shared<const GreyFrame>(GreyFrame::fromImage(*held)), held);
    }
}

std::shared_ptr<Image> CameraFrameSource::qrCodeFrame(const std::string& text, Size frameSize, Point centre,
                                                      double codeSide) {
    auto code = QRCodeGenerator::outputImage(text, QRCodeGenerator::CorrectionLevel::M);
    if (!code) return nullptr;
    Canvas canvas(static_cast<int>(std::lround(frameSize.width)),
                  static_cast<int>(std::lround(frameSize.height)));
    canvas.fillRect({0, 0, frameSize.width, frameSize.height}, Color::white());
    // Module by module, so the code stays sharp at any side.
    const double module = codeSide / code->pixelWidth();
    const double left = centre.x - codeSide / 2, top = centre.y - codeSide / 2;
    for (int y = 0; y < code->pixelHeight(); ++y)
        for (int x = 0; x < code->pixelWidth(); ++x)
            if (code->pixel(x, y).r < 0.5)
                canvas.fillRect({std::floor(left + x * module), std::floor(top + y * module),
                                 std::floor(left + (x + 1) * module) - std::floor(left + x * module),
                                 std::floor(top + (y + 1) * module) - std::floor(top + y * module)},
                                Color::black());
    return canvas.image();
}

bool CameraFrameSource::showQRCode(const std::string& text, Size frameSize, Point centre, double codeSide) {
    auto frame = qrCodeFrame(text, frameSize, centre, codeSide);
    if (!frame) return false;
    showPicture(frame);
    return true;
}

void CameraFrameSource::sessionDidStartRunning(const std::shared_ptr<CaptureSession>& session) {
    m_running.push_back(session);
}

void CameraFrameSource::sessionDidStopRunning(const CaptureSession* session) {
    // Expired entries are dropped too, so each stop also clears away sessions that are gone.
    std::erase_if(m_running, [session](const std::weak_ptr<CaptureSession>& weak) {
        auto strong = weak.lock();
        return !strong || strong.get() == session;
    });
}

void CameraFrameSource::reset() {
    // Sessions are not told: they still count themselves as running, so they get no frames and a
    // startRunning call returns at once until they are stopped.
    m_running.clear();
    m_framesShown = 0;
}

// ---- preview ----

std::shared_ptr<CaptureVideoPreviewView>
CaptureVideoPreviewView::create(std::shared_ptr<CaptureSession> session) {
    return make<CaptureVideoPreviewView>(std::move(session));
}

CaptureVideoPreviewView::CaptureVideoPreviewView(CreateKey key, std::shared_ptr<CaptureSession> session)
    : View(key), m_session(std::move(session)) {
    // The black background shows until a frame arrives, and clipping keeps the aspect-fill
    // overflow inside the view.
    setBackgroundColor(Color::black());
    setClipsToBounds(true);
}

void CaptureVideoPreviewView::draw(Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    // The picture covers the whole view with its proportions kept, and whatever extends past the
    // bounds is clipped.
    if (m_session && m_session->previewImage())
        canvas.drawImage(*m_session->previewImage(), bounds(), ContentMode::scaleAspectFill);
}

} // namespace platform
