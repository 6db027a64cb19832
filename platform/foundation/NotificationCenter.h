#pragma once
// Post and observe by name. Observers run on the main run loop: a post made on the main thread
// is delivered at once, a post from another thread is handed to the main loop.
#include "platform/foundation/Json.h"

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct Notification {
    std::string name;
    std::any object; // the sender or the payload object
    Json userInfo;   // null when none
};

class NotificationCenter {
  public:
    using Observer = std::function<void(const Notification&)>;
    // Keeps an observation alive; destroying it (or removing it) stops delivery.
    class Token {
      public:
        virtual ~Token() = default;
        virtual void remove() = 0;
    };

    static NotificationCenter& defaultCenter();
    NotificationCenter();
    ~NotificationCenter();

    [[nodiscard]] std::shared_ptr<Token> addObserver(const std::string& name, Observer fn);
    void post(const std::string& name, std::any object = {}, Json userInfo = nullptr);
    void post(const Notification& n);
    // Drops every observer (test fixtures).
    void removeAll();

  private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace platform
