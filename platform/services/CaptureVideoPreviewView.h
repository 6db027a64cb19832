#pragma once
// The camera's live picture: the last frame its session saw, drawn to fill the view (aspect fill:
// the frame covers the view, cut at the edges); black before any frame.
#include "platform/ui/View.h"

#include <memory>

namespace platform {

class CaptureSession;

class CaptureVideoPreviewView : public View {
  public:
    static std::shared_ptr<CaptureVideoPreviewView> create(std::shared_ptr<CaptureSession> session);
    CaptureVideoPreviewView(CreateKey, std::shared_ptr<CaptureSession> session);

    const std::shared_ptr<CaptureSession>& session() const { return m_session; }
    void draw(Canvas& canvas, const Rect& rect) override;

  private:
    std::shared_ptr<CaptureSession> m_session;
};

} // namespace platform
