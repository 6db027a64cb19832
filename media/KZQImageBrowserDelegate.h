#pragma once
// What the image browser tells the screen that opened it. Every method is optional.
#include <cstdint>

namespace vuvar {

class KZQImageBrowserDelegate {
  public:
    virtual ~KZQImageBrowserDelegate() = default;
    // Choose style: the done button was tapped.
    virtual void didDoneToChooseKZQImageBrowser() {}
    // Delete style: the page at that index is being deleted.
    virtual void didSelectedDeleteImage(std::int64_t /*index*/) {}
    // Choose and delete styles: the browser is about to disappear.
    virtual void didDismissKZQImageBrowser() {}
};

} // namespace vuvar
