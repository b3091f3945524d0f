#pragma once
// An event property of a form that takes its handler by plain assignment and
// tells the form, which then registers or removes the browser listener the
// event needs (a key handler makes the form panel report keys):
//
//   OnKeyDown = [this](TObject*, uint16_t& Key, TZebShiftState) { ... };
//   OnClose = Method(this, &TOrderForm::FormClose);

#include <functional>
#include <utility>

#include "platform/lazy_function.h"

namespace zeb {

template <class Sig>
class TZebFormEvent {
 public:
  using Handler = std::function<Sig>;

  TZebFormEvent() = default;
  TZebFormEvent(const TZebFormEvent&) = delete;
  TZebFormEvent& operator=(const TZebFormEvent&) = delete;

  TZebFormEvent& operator=(Handler Value) {
    const bool Was = static_cast<bool>(FHandler);
    FHandler = std::move(Value);
    if (FChanged && Was != static_cast<bool>(FHandler)) FChanged.Get()(static_cast<bool>(FHandler));
    return *this;
  }
  TZebFormEvent& operator=(std::nullptr_t) { return *this = Handler(); }
  explicit operator bool() const { return static_cast<bool>(FHandler); }
  const Handler& Get() const { return FHandler.Get(); }
  // Called with the new state when a handler is set or cleared.
  void SetChangedHook(std::function<void(bool)> Changed) { FChanged = std::move(Changed); }

 private:
  // Behind pointers: a form has a score of these and sets few.
  TLazyFunction<Sig> FHandler;
  TLazyFunction<void(bool)> FChanged;
};

}  // namespace zeb
