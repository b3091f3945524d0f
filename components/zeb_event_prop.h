#pragma once
// An event property of a control that takes a handler by plain assignment
// and tells its control, which then registers or removes the browser
// listener:
//
//   Button->OnClick = [this](TObject* Sender) { ... };
//   Button->OnClick = Method(this, &TMyForm::OkClick);
//   Button->OnClick = nullptr;

#include <functional>
#include <memory>
#include <utility>

namespace zeb {

class TZebControl;

template <class Sig>
class TZebEventProp {
 public:
  using Handler = std::function<Sig>;
  using Hook = void (*)(TZebControl* Owner, bool Assigned);

  TZebEventProp(TZebControl* Owner, Hook Changed) : FOwner(Owner), FChanged(Changed) {}
  TZebEventProp(const TZebEventProp&) = delete;

  TZebEventProp& operator=(Handler Value) {
    SetSilently(std::move(Value));
    FChanged(FOwner, static_cast<bool>(*this));
    return *this;
  }
  explicit operator bool() const { return FHandler && *FHandler; }
  const Handler& Get() const {
    static const Handler None;
    return FHandler ? *FHandler : None;
  }
  template <class... A>
  auto operator()(A&&... Args) const {
    return Get()(std::forward<A>(Args)...);
  }
  // Stores without telling the control.
  void SetSilently(Handler Value) {
    if (Value)
      FHandler = std::make_unique<Handler>(std::move(Value));
    else
      FHandler.reset();
  }

 private:
  // Made when a handler is assigned: most controls have none.
  std::unique_ptr<Handler> FHandler;
  TZebControl* FOwner;
  Hook FChanged;
};

// A member function bound to its object, for event properties.
template <class T, class R, class... A>
std::function<R(A...)> Method(T* Object, R (T::*Fn)(A...)) {
  return [Object, Fn](A... Args) -> R { return (Object->*Fn)(std::forward<A>(Args)...); };
}

}  // namespace zeb
