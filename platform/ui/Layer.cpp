/*
 * Records layer animations by key in a shared map and plays the one kind it can act on: a
 * bounds.size animation with an end size, which resizes the owning view through
 * View::animateWithDuration. addAnimation plays first, then stores the entry with a serial number.
 * For a finite, removable animation it also posts a detached main-RunLoop task that erases the
 * entry once its time is up. The task holds the map only weakly and checks the serial, so a
 * destroyed layer or a replacement under the same key is left alone.
 */
#include "platform/ui/Layer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform {

Layer::Layer() : m_animations(std::make_shared<Animations>()) {}

double LayerSpring::dampingRatio() const {
    // Bounciness from 0 to 20 maps linearly to a damping ratio from 1 down to 0.25. The default of
    // 4 gives 1 - 0.75 x 0.2 = 0.85.
    return 1 - 0.75 * std::clamp(bounciness, 0.0, 20.0) / 20;
}

Duration LayerSpring::settlingDuration() const {
    // Speed from 0 to 20 maps linearly to a settling time from 2.4 down to 0.8. The default of 12
    // gives 2.4 - 1.6 x 0.6 = 1.44.
    return Duration(2.4 - 1.6 * std::clamp(speed, 0.0, 20.0) / 20);
}

void Layer::play(LayerAnimation& animation) {
    // Without a view, for any other key path, or without an end size, the animation is only
    // recorded.
    if (!m_view || animation.keyPath != "bounds.size" || !animation.toSize) return;
    // The spring's settling time overwrites the given duration. Because the animation is passed by
    // reference, addAnimation then uses that time for the removal timer.
    if (animation.spring) animation.duration = animation.spring->settlingDuration();
    View& view = *m_view;
    const Size to = *animation.toSize;
    // Only the width and height change; the bounds origin is kept.
    auto resize = [&view, to] {
        const Rect b = view.bounds();
        view.setBounds({b.x, b.y, to.width, to.height});
    };
    if (animation.spring)
        View::animateWithDuration(animation.duration, Duration(0), animation.spring->dampingRatio(), 0, 0,
                                  resize);
    else
        View::animateWithDuration(animation.duration, Duration(0), AnimationOptionCurveEaseInOut, resize);
}

void Layer::addAnimation(const std::string& key, LayerAnimation animation) {
    play(animation);
    std::uint64_t serial = m_nextSerial++;
    // Infinite repeats, a zero duration or removedOnCompletion set to false keep the entry until
    // it is removed explicitly.
    bool finite = animation.removedOnCompletion && std::isfinite(animation.repeatCount) &&
                  animation.duration.count() > 0;
    // A repeat count below 1 still counts once. Duration 0.5 with repeatCount 3 gives 1.5; with
    // repeatCount 0 it gives 0.5.
    double total = animation.duration.count() * std::max(1.0, animation.repeatCount);
    (*m_animations)[key] = Entry{std::move(animation), serial};
    if (!finite) return;
    std::weak_ptr<Animations> weak = m_animations;
    RunLoop::main().postAfterDetached(Duration(total), [weak, key, serial] {
        auto animations = weak.lock();
        // The layer, and its map, are gone.
        if (!animations) return;
        auto it = animations->find(key);
        // Only the animation this task was scheduled for: a replacement keeps its own timing.
        if (it != animations->end() && it->second.serial == serial) animations->erase(it);
    });
}

void Layer::addAnimation(const std::string& key, const std::string& description) {
    LayerAnimation animation;
    animation.keyPath = key;
    animation.description = description;
    // A description-only animation has no timer and stays until it is removed.
    animation.removedOnCompletion = false;
    addAnimation(key, std::move(animation));
}

void Layer::removeAnimationForKey(const std::string& key) {
    m_animations->erase(key);
}

void Layer::removeAllAnimations() {
    m_animations->clear();
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    // Keys come out in std::map order, which is sorted, not in the order they were added.
    for (const auto& [key, entry] : *m_animations)
        keys.push_back(key);
    return keys;
}

const LayerAnimation* Layer::animationForKey(const std::string& key) const {
    auto it = m_animations->find(key);
    // The pointer stays valid until the entry is replaced or removed, including by the scheduled
    // removal.
    return it == m_animations->end() ? nullptr : &it->second.animation;
}

} // namespace platform
