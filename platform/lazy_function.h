#pragma once
// A std::function kept behind a pointer: one word while empty instead of
// the 32 bytes of a std::function. For the many event handlers an object
// offers and few programs set:
//
//   Edit->OnChangeValue = [](TObject* Sender) { ... };
//   ZebCallHandler(this, "OnChangeValue", OnChangeValue, this);
//   OnChangeValue = nullptr;
//
// It is not callable itself: a std::function made from a callable wrapper
// would wrap the wrapper (and test as set while the wrapper is empty), so a
// copy goes through Get() (or the conversion) and a call through
// ZebCallHandler (platform/handler_call.h).

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace zeb {

template <class Sig>
class TLazyFunction {
 public:
  using Function = std::function<Sig>;

  TLazyFunction() = default;
  TLazyFunction(std::nullptr_t) {}
  template <class F>
    requires std::is_constructible_v<Function, F&&> && (!std::is_same_v<std::remove_cvref_t<F>, TLazyFunction>)
  TLazyFunction(F&& Fn) {
    Assign(Function(std::forward<F>(Fn)));
  }
  TLazyFunction(const TLazyFunction& Other) { Assign(Other.Get()); }
  TLazyFunction(TLazyFunction&&) noexcept = default;
  TLazyFunction& operator=(const TLazyFunction& Other) {
    if (this != &Other) Assign(Other.Get());
    return *this;
  }
  TLazyFunction& operator=(TLazyFunction&&) noexcept = default;
  TLazyFunction& operator=(std::nullptr_t) {
    FFunction.reset();
    return *this;
  }
  template <class F>
    requires std::is_constructible_v<Function, F&&> && (!std::is_same_v<std::remove_cvref_t<F>, TLazyFunction>)
  TLazyFunction& operator=(F&& Fn) {
    Assign(Function(std::forward<F>(Fn)));
    return *this;
  }

  explicit operator bool() const { return FFunction != nullptr; }
  const Function& Get() const {
    static const Function None;
    return FFunction ? *FFunction : None;
  }
  operator const Function&() const { return Get(); }

 private:
  // Only a callable function is kept, so an empty one costs nothing.
  void Assign(Function Fn) {
    if (!Fn)
      FFunction.reset();
    else if (FFunction)
      *FFunction = std::move(Fn);
    else
      FFunction = std::make_unique<Function>(std::move(Fn));
  }

  std::unique_ptr<Function> FFunction;
};

// TLazy<TNotifyEvent>: the lazy form of a std::function type.
template <class F>
struct TLazyOf;
template <class Sig>
struct TLazyOf<std::function<Sig>> {
  using Type = TLazyFunction<Sig>;
};
template <class F>
using TLazy = typename TLazyOf<F>::Type;

}  // namespace zeb
