#pragma once
// An event property of a form that takes its handler by plain assignment and
// tells the form, which then registers or removes the browser listener the
// event needs (a key handler makes the form panel report keys):
//
//   OnKeyDown = [this](TObject*, uint16_t& Key, TZebShiftState) { ... };
//   OnClose = Method(this, &TOrderForm::FormClose);

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/lazy_function.h"

namespace zeb {

class TObject;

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

// OnKeyPress of a form: the typed character as one Unicode code point
// (char32_t), as a control's OnKeyPress has it. The desktop model's Char is
// one UTF-16 unit and a byte of UTF-8 is less than a character; a code point
// holds every character (also those beyond U+FFFF). A handler written for a
// byte, (TObject*, char&), is still taken: it runs for the characters of
// ASCII, the only ones a byte holds, and not for others.
class TZebKeyPressFormEvent : public TZebFormEvent<void(TObject*, char32_t&)> {
 public:
  using TZebFormEvent::operator=;
  template <class F>
    requires(std::is_invocable_v<F&, TObject*, char&> && !std::is_invocable_v<F&, TObject*, char32_t&>)
  TZebKeyPressFormEvent& operator=(F ByteHandler) {
    TZebFormEvent::operator=([Fn = std::move(ByteHandler)](TObject* Sender, char32_t& Key) mutable {
      if (Key >= 0x80) return;
      char Byte = static_cast<char>(Key);
      Fn(Sender, Byte);
      if (static_cast<unsigned char>(Byte) < 0x80) Key = static_cast<char32_t>(Byte);
    });
    return *this;
  }
};

}  // namespace zeb
