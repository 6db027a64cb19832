#pragma once
// What the camera stand-in sees: pictures held in front of it. A shown picture is one frame (a
// folder of pictures, one frame each, in the order of the file names) that goes at once to every
// capture session running at that moment; a session that starts later does not see it. Pictures
// are decoded to grey for the reading; the preview shows them in colour.
//
// The headless driver's `camera FILE` and a picture dropped on the window host are held in front
// of it (holdPicture); tests show pictures or synthetic frames with a QR code drawn from a text.
// Main thread only.
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class CaptureSession;
struct GreyFrame;

class CameraFrameSource {
  public:
    static CameraFrameSource& shared();

    // A picture file, or every picture of a folder, each decoded no larger than the camera's frame
    // and held in front of the camera (holdPicture); false with the reason in *error when nothing
    // could be read.
    bool showPictureFile(const std::filesystem::path& path, std::string* error = nullptr);
    // The picture as the camera's whole view.
    void showPicture(const std::shared_ptr<Image>& picture);
    // A picture shaped like the screen is the camera's whole view (showPicture). Any other, a
    // photographed pass or a code cut out of a page, is held up to the area each running session
    // reads (its first output's rectangle of interest, else the whole view): fitted into it, on a
    // grey ground, as a printed pass held in front of the camera within the scan frame would be.
    void holdPicture(const std::shared_ptr<Image>& picture);
    // Within this share of the screen's proportions a picture counts as screen-shaped.
    static constexpr double kScreenShapeTolerance = 0.03;
    // How far inside the aimed-at area a held picture stays, as a share of the area's shorter side.
    static constexpr double kHeldMargin = 0.04;
    static bool isScreenShaped(Size pictureSize);
    // The pixels of the camera's frames: the screen's, the preview filling it.
    static Image::ShownSize frameSize();
    // The frame the camera sees with the picture held in that area (metadata coordinates).
    static std::shared_ptr<Image> pictureHeldIn(const Image& picture, const Rect& rectOfInterest);
    // A white frame of that many pixels with the QR code of the text (level M) drawn as a square
    // of `codeSide` pixels, centred on `centre`; false when the text makes no code.
    bool showQRCode(const std::string& text, Size frameSize, Point centre, double codeSide);
    // The synthetic frame alone, for whoever wants to read it another way.
    static std::shared_ptr<Image> qrCodeFrame(const std::string& text, Size frameSize, Point centre,
                                              double codeSide);

    // Sessions say when they start and stop running.
    void sessionDidStartRunning(const std::shared_ptr<CaptureSession>& session);
    void sessionDidStopRunning(const CaptureSession* session);
    // How many frames were shown (test fixtures wait on it).
    int framesShown() const { return m_framesShown; }
    void reset();

  private:
    std::vector<std::weak_ptr<CaptureSession>> m_running;
    int m_framesShown = 0;
};

} // namespace platform
