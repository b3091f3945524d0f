#pragma once
// An event property of a control that takes a handler by plain assignment
// and tells its control, which then registers or removes the browser
// listener:
//
//   Button->OnClick = [this](TObject* Sender) { ... };
//   Button->OnClick = Method(this, &TMyForm::OkClick);
//   Button->OnClick = nullptr;
//
// The control calls it through ZebCallHandler (platform/handler_call.h); the
// property itself is not callable, so that a std::function made from it
// copies the handler (Get()) instead of wrapping the property.

#include <cstdint>
#include <functional>
#include <utility>

namespace zeb {

class TZebControl;

// Tells Owner that its event property at Prop got (Assigned) or lost its
// handler; the control finds which property by its address.
void ZebEventPropChanged(TZebControl* Owner, const void* Prop, bool Assigned);

// One word per property, as a control has a score of them and most have no
// handler: without a handler the word holds the owning control (tagged in
// its lowest bit); with one it points to a block holding the handler and
// the owner.
template <class Sig>
class TZebEventProp {
 public:
  using Handler = std::function<Sig>;

  explicit TZebEventProp(TZebControl* Owner) : FSlot(reinterpret_cast<std::uintptr_t>(Owner) | kNoHandler) {}
  TZebEventProp(const TZebEventProp&) = delete;
  TZebEventProp& operator=(const TZebEventProp&) = delete;
  ~TZebEventProp() { delete Block(); }

  TZebEventProp& operator=(Handler Value) {
    SetSilently(std::move(Value));
    ZebEventPropChanged(Owner(), this, static_cast<bool>(*this));
    return *this;
  }
  // A block exists only while a callable handler is set.
  explicit operator bool() const { return Block() != nullptr; }
  const Handler& Get() const {
    static const Handler None;
    const TBlock* B = Block();
    return B ? B->Fn : None;
  }
  // Stores without telling the control.
  void SetSilently(Handler Value) {
    TBlock* B = Block();
    if (Value) {
      if (B)
        B->Fn = std::move(Value);
      else
        FSlot = reinterpret_cast<std::uintptr_t>(new TBlock{std::move(Value), Owner()});
    } else if (B) {
      TZebControl* O = B->Owner;
      delete B;
      FSlot = reinterpret_cast<std::uintptr_t>(O) | kNoHandler;
    }
  }

 private:
  struct TBlock {
    Handler Fn;
    TZebControl* Owner;
  };
  // Controls and blocks are aligned to at least 8 bytes, so the lowest bit is free.
  static constexpr std::uintptr_t kNoHandler = 1;
  TBlock* Block() const { return (FSlot & kNoHandler) ? nullptr : reinterpret_cast<TBlock*>(FSlot); }
  TZebControl* Owner() const {
    const TBlock* B = Block();
    return B ? B->Owner : reinterpret_cast<TZebControl*>(FSlot & ~kNoHandler);
  }

  std::uintptr_t FSlot;
};

// A member function bound to its object, for event properties.
template <class T, class R, class... A>
std::function<R(A...)> Method(T* Object, R (T::*Fn)(A...)) {
  return [Object, Fn](A... Args) -> R { return (Object->*Fn)(std::forward<A>(Args)...); };
}

}  // namespace zeb
