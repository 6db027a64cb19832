/*
 * Keeps observations by name in one shared state and delivers notifications to them on the main
 * run loop. addObserver appends an observation and returns a token that shares it; dropping the
 * token or calling remove() clears the observation's flag and erases it from the state. A post on
 * the loop's thread is delivered before post returns, while a post from another thread is handed
 * to RunLoop::main() with a weak reference, so a centre destroyed meanwhile drops it. Delivery
 * works on a snapshot of matching observations taken under the mutex and calls them outside it.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Observation {
    Observation(std::string n, NotificationCenter::Observer f) : name(std::move(n)), fn(std::move(f)) {}
    const std::string name;
    // The function stays until the observation itself goes, so an observer that removes itself
    // while it runs is not destroyed under its own feet.
    const NotificationCenter::Observer fn;
    // Atomic because it is read and cleared outside the mutex; once false, deliver never calls fn
    // again.
    std::atomic<bool> active{true};
};

struct CenterState {
    std::mutex mutex;
    std::vector<std::shared_ptr<Observation>> observations; // in registration order

    void remove(const std::shared_ptr<Observation>& o) {
        // Cleared before the lock is taken, so a delivery that already holds this observation in
        // its snapshot skips it from now on.
        o->active = false;
        std::lock_guard lock(mutex);
        std::erase(observations, o);
    }

    void deliver(const Notification& n) {
        // A snapshot: observers added during delivery wait for the next post; observers removed
        // during delivery are skipped through their flag.
        std::vector<std::shared_ptr<Observation>> targets;
        {
            std::lock_guard lock(mutex);
            // Matching is on the exact name; with duplicates, each registration is called once, in
            // registration order.
            for (const auto& o : observations)
                if (o->name == n.name) targets.push_back(o);
        }
        for (const auto& o : targets)
            if (o->active && o->fn) o->fn(n);
    }
};

class ObservationToken final : public NotificationCenter::Token {
  public:
    ObservationToken(std::weak_ptr<CenterState> center, std::shared_ptr<Observation> o)
        : m_center(std::move(center)), m_observation(std::move(o)) {}
    ~ObservationToken() override { remove(); }
    void remove() override {
        if (!m_observation) return;
        m_observation->active = false;
        // When the centre's state is already gone there is nothing to erase; the flag above still
        // stops delivery.
        if (auto center = m_center.lock()) center->remove(m_observation);
        // Emptied so a second remove() and the destructor that follows do nothing.
        m_observation.reset();
    }

  private:
    std::weak_ptr<CenterState> m_center;
    std::shared_ptr<Observation> m_observation;
};

} // namespace

// Impl is the CenterState itself, so tokens can hold a weak_ptr<CenterState> to the same shared
// object.
struct NotificationCenter::Impl : CenterState {};

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() : m_impl(std::make_shared<Impl>()) {}

NotificationCenter::~NotificationCenter() {
    // Tokens may outlive the centre; this clears their observations' flags, and their later
    // remove() finds the state gone or the entry already erased.
    removeAll();
}

std::shared_ptr<NotificationCenter::Token> NotificationCenter::addObserver(const std::string& name,
                                                                           Observer fn) {
    assertMainThread("NotificationCenter::addObserver");
    auto observation = std::make_shared<Observation>(name, std::move(fn));
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->observations.push_back(observation);
    }
    return std::make_shared<ObservationToken>(std::weak_ptr<CenterState>(m_impl), std::move(observation));
}

void NotificationCenter::post(const std::string& name, std::any object, Json userInfo) {
    post(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::post(const Notification& n) {
    if (RunLoop::main().isCurrentThread()) {
        // Keeps the centre's state alive even if an observer destroys the centre itself.
        auto impl = m_impl;
        impl->deliver(n);
        return;
    }
    // The notification is copied into the task; if the centre's state is gone by the time the loop
    // runs it, the post is dropped.
    RunLoop::main().post([weak = std::weak_ptr<Impl>(m_impl), n] {
        if (auto impl = weak.lock()) impl->deliver(n);
    });
}

void NotificationCenter::removeAll() {
    std::vector<std::shared_ptr<Observation>> dropped;
    {
        std::lock_guard lock(m_impl->mutex);
        // Swapped out under the lock and deactivated outside it; the observations themselves live
        // on in whatever tokens still hold them.
        dropped.swap(m_impl->observations);
    }
    for (const auto& o : dropped)
        o->active = false;
}

} // namespace platform
