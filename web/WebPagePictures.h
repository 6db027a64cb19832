#pragma once
// A page's file input in the app's web screens takes a picture as the publishing forms take one:
// an action sheet offers 拍照 and 从相册选择 (and 取消), the system picker gives one picture, and
// the page's input gets it as a JPEG file. The file is written off the main thread into the app's
// temporary folder (tmp/page-files), which keeps the latest few a page may still be reading; a
// launch's first pick clears what earlier runs left there.
//
// Main thread only.
#include "platform/web/WebView.h"

#include <filesystem>

namespace vuvar {

class WebPagePictures {
  public:
    // Makes this the chooser of every web view's file inputs (WebView::setFileChooser).
    static void install();
    // Where the picked pictures are written.
    static std::filesystem::path folder();
    // How many picks' files are kept.
    static constexpr int kKeptPicks = 8;
    static constexpr double kJpegQuality = 0.9;
};

} // namespace vuvar
