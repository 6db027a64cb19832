#pragma once
// The camera stand-in's capture chain: a session joins the camera's input to its outputs and,
// while it runs, hands every frame the camera sees (CameraFrameSource) to them. The metadata
// output reads codes from each frame with zbar on the queue its delegate named, looking only for
// the symbologies asked for and keeping only the codes that lie wholly inside its rectangle of
// interest, and calls its delegate on that queue with what it found.
//
// Metadata coordinates are the capture framework's for a phone held upright: 0 to 1 each way, x
// running down the frame and y from its right edge to its left. The rectangle of interest is
// given in them; (0, 0, 1, 1) is the whole frame.
//
// Sessions, inputs and outputs are set up and run from the main thread; only the reading and the
// delegate call happen on the delegate's queue. An output without a delegate queue or without
// metadata types reads nothing.
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Geometry.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class BarcodeReader;
class CaptureDevice;
class CaptureMetadataOutput;
class DispatchQueue;
class Image;
struct GreyFrame;

inline constexpr const char* CaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";

class CaptureDeviceInput {
  public:
    // The input of a device; nullptr with the reason in *error when the app may not use the
    // camera or there is no device.
    static std::shared_ptr<CaptureDeviceInput>
    deviceInputWithDevice(const std::shared_ptr<CaptureDevice>& device, std::string* error = nullptr);
    CaptureDeviceInput(CreateKey, std::shared_ptr<CaptureDevice> device) : m_device(std::move(device)) {}
    const std::shared_ptr<CaptureDevice>& device() const { return m_device; }

  private:
    std::shared_ptr<CaptureDevice> m_device;
};

// One code the metadata output found in a frame.
struct MetadataObject {
    std::string type; // a MetadataObjectType name
    std::string stringValue;
    Rect bounds; // in metadata coordinates
};

class CaptureMetadataOutputObjectsDelegate {
  public:
    virtual ~CaptureMetadataOutputObjectsDelegate() = default;
    // On the output's delegate queue; the objects of one frame, never an empty list.
    virtual void
    captureOutput_didOutputMetadataObjects(CaptureMetadataOutput& output,
                                           const std::vector<MetadataObject>& metadataObjects) = 0;
};

class CaptureMetadataOutput : public std::enable_shared_from_this<CaptureMetadataOutput> {
  public:
    static std::shared_ptr<CaptureMetadataOutput> create();
    explicit CaptureMetadataOutput(CreateKey);
    ~CaptureMetadataOutput();

    // The delegate is held weakly; the queue is where reading and the delegate call happen.
    void setMetadataObjectsDelegate(std::weak_ptr<CaptureMetadataOutputObjectsDelegate> delegate,
                                    std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<DispatchQueue> metadataObjectsCallbackQueue() const { return m_queue; }
    // The symbologies the camera can read: QR code, EAN-13, EAN-8 and Code 128.
    static std::vector<std::string> availableMetadataObjectTypes();
    // Types the camera cannot read are left out.
    void setMetadataObjectTypes(const std::vector<std::string>& types);
    const std::vector<std::string>& metadataObjectTypes() const { return m_types; }
    const Rect& rectOfInterest() const { return m_rectOfInterest; }
    void setRectOfInterest(const Rect& rect) { m_rectOfInterest = rect; }

    // Reads one frame on the delegate queue (the session calls this for every frame).
    void processFrame(std::shared_ptr<const GreyFrame> frame);
    // The session stopped: frames it handed over that the queue has not read yet are dropped, as a
    // camera sends nothing once stopped (a folder of pictures shown at once is many frames).
    void sessionDidStop() { ++m_stops; }
    // Where a rectangle of the frame's pixels lies in metadata coordinates.
    static Rect metadataRectForFrameRect(const Rect& pixels, int frameWidth, int frameHeight);

  private:
    // The reader for the types, made again when they change. Only the delegate queue's tasks use
    // it, one at a time (the queue is serial).
    BarcodeReader& readerFor(const std::vector<std::string>& types);

    std::weak_ptr<CaptureMetadataOutputObjectsDelegate> m_delegate;
    std::shared_ptr<DispatchQueue> m_queue;
    std::vector<std::string> m_types;
    Rect m_rectOfInterest{0, 0, 1, 1};
    std::unique_ptr<BarcodeReader> m_reader;
    std::vector<std::string> m_readerTypes;
    std::atomic<int> m_stops{0}; // written on the main thread, read on the delegate queue
};

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
  public:
    static std::shared_ptr<CaptureSession> create();
    explicit CaptureSession(CreateKey) {}
    ~CaptureSession();

    const std::string& sessionPreset() const { return m_preset; }
    void setSessionPreset(std::string preset) { m_preset = std::move(preset); }
    // One camera input; outputs once each.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
    bool canAddOutput(const std::shared_ptr<CaptureMetadataOutput>& output) const;
    void addOutput(const std::shared_ptr<CaptureMetadataOutput>& output);
    const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs() const { return m_inputs; }
    const std::vector<std::shared_ptr<CaptureMetadataOutput>>& outputs() const { return m_outputs; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_running; }

    // A frame the camera sees: to every output while the session runs with an input. The picture
    // stays as the preview's.
    void deliverFrame(const std::shared_ptr<const GreyFrame>& frame, const std::shared_ptr<Image>& picture);
    // The last picture delivered, for the preview; nullptr before any.
    const std::shared_ptr<Image>& previewImage() const { return m_previewImage; }

  private:
    std::string m_preset;
    std::vector<std::shared_ptr<CaptureDeviceInput>> m_inputs;
    std::vector<std::shared_ptr<CaptureMetadataOutput>> m_outputs;
    bool m_running = false;
    std::shared_ptr<Image> m_previewImage;
};

} // namespace platform
