#pragma once
// What the owner of a KZQLoadingView hears: the user pressed the retry button.
namespace vuvar {

class LoadingViewDelegate {
  public:
    virtual ~LoadingViewDelegate() = default;
    virtual void didTouchReloadNet() = 0;
};

} // namespace vuvar
