// The block animations: the end state applies at once (nothing is interpolated), and the
// completion runs after delay + duration on the main RunLoop, so a manual clock decides when.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

bool g_animationsEnabled = true;
int g_blockDepth = 0;
View::AnimationObserver g_observer;

void run(Duration duration, Duration delay, const std::function<void()>& animations,
         std::function<void(bool)> completion) {
    if (g_observer) {
        auto observer = g_observer; // it may replace itself
        observer(duration, delay);
    }
    Duration total = duration + delay;
    ++g_blockDepth;
    if (animations) animations();
    --g_blockDepth;
    if (!completion) return;
    if (!g_animationsEnabled) total = Duration(0);
    RunLoop::main().postAfter(total, [completion = std::move(completion)] { completion(true); });
}

Duration nonNegative(Duration d) {
    return d.count() > 0 ? d : Duration(0);
}

} // namespace

void View::animateWithDuration(Duration duration, std::function<void()> animations,
                               std::function<void(bool)> completion) {
    run(nonNegative(duration), Duration(0), animations, std::move(completion));
}

void View::animateWithDuration(Duration duration, Duration delay, unsigned, std::function<void()> animations,
                               std::function<void(bool)> completion) {
    run(nonNegative(duration), nonNegative(delay), animations, std::move(completion));
}

void View::animateWithDuration(Duration duration, Duration delay, double, double, unsigned,
                               std::function<void()> animations, std::function<void(bool)> completion) {
    run(nonNegative(duration), nonNegative(delay), animations, std::move(completion));
}

void View::transitionWithView(const std::shared_ptr<View>&, Duration duration, unsigned,
                              std::function<void()> animations, std::function<void(bool)> completion) {
    run(nonNegative(duration), Duration(0), animations, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& actions) {
    bool was = g_animationsEnabled;
    g_animationsEnabled = false;
    if (actions) actions();
    g_animationsEnabled = was;
}

void View::setAnimationsEnabled(bool enabled) {
    g_animationsEnabled = enabled;
}

bool View::areAnimationsEnabled() {
    return g_animationsEnabled;
}

void View::setAnimationObserver(AnimationObserver observer) {
    g_observer = std::move(observer);
}

bool View::isInAnimationBlock() {
    return g_blockDepth > 0;
}

} // namespace platform
