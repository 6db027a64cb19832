#pragma once
// How shared_ptr-owned objects are made and how callbacks refer to their owner.
//
// A class that is only ever owned by a shared_ptr takes a CreateKey as the first parameter of
// its constructors; only platform::make hands one out, so nobody can make such an object on the
// stack or with a bare make_shared by mistake:
//
//     class Foo : public std::enable_shared_from_this<Foo> {
//     public:
//         static std::shared_ptr<Foo> create(int n) { return platform::make<Foo>(n); }
//         Foo(platform::CreateKey, int n);
//     };
//
// weakCall binds a member function to a weak reference: the callback does nothing once the
// object has gone, and never keeps it alive.
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform {

class CreateKey {
    CreateKey() = default;
    template <typename T, typename... Args> friend std::shared_ptr<T> make(Args&&... args);
};

template <typename T, typename... Args> std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(CreateKey{}, std::forward<Args>(args)...);
}

// The shared_ptr of the object behind `self`, typed as T (a class derived from the one that
// inherits enable_shared_from_this). The object must already be owned by a shared_ptr.
template <typename T, typename Self> std::shared_ptr<T> sharedFrom(Self* self) {
    return std::static_pointer_cast<T>(self->shared_from_this());
}
template <typename T, typename Self> std::weak_ptr<T> weakFrom(Self* self) {
    return sharedFrom<T>(self);
}

namespace detail {
template <typename M> struct MemberClass;
template <typename C, typename R, typename... A> struct MemberClass<R (C::*)(A...)> { using type = C; };
template <typename C, typename R, typename... A> struct MemberClass<R (C::*)(A...) const> { using type = C; };
} // namespace detail

// A callable that calls (self->*method)(bound..., args...) while self lives, and nothing after.
// `bound` are copied into the callable; the caller's arguments follow them.
template <typename Self, typename Method, typename... Bound>
auto weakCall(Self* self, Method method, Bound&&... bound) {
    using Owner = typename detail::MemberClass<Method>::type;
    return [weak = weakFrom<Owner>(self), method,
            boundArgs = std::make_tuple(std::forward<Bound>(bound)...)](auto&&... args) {
        if (auto strong = weak.lock()) {
            std::apply(
                [&](const auto&... b) {
                    std::invoke(method, strong.get(), b..., std::forward<decltype(args)>(args)...);
                },
                boundArgs);
        }
    };
}
template <typename Owner, typename Method, typename... Bound>
auto weakCall(const std::shared_ptr<Owner>& self, Method method, Bound&&... bound) {
    return weakCall(self.get(), method, std::forward<Bound>(bound)...);
}

} // namespace platform
