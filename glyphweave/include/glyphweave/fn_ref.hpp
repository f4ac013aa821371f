#pragma once
// A non-owning reference to a callable, so that geometry code taking a closure (a half-width
// profile, an outline sink) can live in a .cpp file. The callable must outlive the call it is
// passed to.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace glyphweave {

template <class Signature> class FnRef;

template <class R, class... Args> class FnRef<R(Args...)> {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FnRef> && std::is_invocable_r_v<R, F &, Args...>)
        FnRef(F &&f)
    noexcept // NOLINT: implicit on purpose, like a function pointer
        : object_(const_cast<void *>(static_cast<const void *>(std::addressof(f)))),
          call_([](void *object, Args... args) -> R {
              return std::invoke(*static_cast<std::remove_reference_t<F> *>(object),
                                 std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void *object_;
    R (*call_)(void *, Args...);
};

} // namespace glyphweave
