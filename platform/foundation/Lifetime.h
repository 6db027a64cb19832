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
// object has gone, and never keeps it alive. It takes the place of a lambda such as
// `[weak = weak_from_this()](auto x) { if (auto self = weak.lock()) self->method(x); }`, and
// cannot forget the check.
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
// Its weak counterpart, which (like weak_from_this) is empty rather than an error while the object
// is not, or no longer, owned: during its constructor or destructor.
template <typename T, typename Self> std::weak_ptr<T> weakFrom(Self* self) {
    return std::static_pointer_cast<T>(self->weak_from_this().lock());
}

namespace detail {
template <typename M> struct MemberClass;
template <typename C, typename R, typename... A> struct MemberClass<R (C::*)(A...)> { using type = C; };
template <typename C, typename R, typename... A> struct MemberClass<R (C::*)(A...) const> { using type = C; };

template <typename Owner, typename Method, typename... Bound> struct WeakCall {
    std::weak_ptr<Owner> weak;
    Method method;
    std::tuple<Bound...> bound;

    template <typename... Args>
    requires std::is_invocable_v<Method, Owner*, const Bound&..., Args...>
    void operator()(Args&&... args) const {
        if (auto strong = weak.lock()) {
            std::apply(
                [&](const auto&... b) {
                    std::invoke(method, strong.get(), b..., std::forward<Args>(args)...);
                },
                bound);
        }
    }
};
} // namespace detail

// A callable that calls (self->*method)(bound..., args...) while self lives, and nothing after.
// `bound` are copied into the callable; the caller's arguments follow them. It can be called only
// with arguments the method takes, so it picks the right one of overloads such as
// Control::addTarget(std::function<void()>) and addTarget(std::function<void(Control&)>).
template <typename Self, typename Method, typename... Bound>
auto weakCall(Self* self, Method method, Bound&&... bound) {
    using Owner = typename detail::MemberClass<Method>::type;
    return detail::WeakCall<Owner, Method, std::decay_t<Bound>...>{
        weakFrom<Owner>(self), method, {std::forward<Bound>(bound)...}};
}
template <typename Owner, typename Method, typename... Bound>
auto weakCall(const std::shared_ptr<Owner>& self, Method method, Bound&&... bound) {
    return weakCall(self.get(), method, std::forward<Bound>(bound)...);
}

// A callable that calls f() whatever it is called with: for a callback that has no use for what
// its caller reports, e.g. ignoreArgs(weakCall(this, &Screen::close)) as a tap recogniser's action.
template <typename F> auto ignoreArgs(F f) {
    return [f = std::move(f)](auto&&...) { f(); };
}

} // namespace platform
