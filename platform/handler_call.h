#pragma once
// Calls into application code. Every event handler a component publishes
// (OnClick, OnChange, OnClose, a dialog's callback, ...) is called through
// ZebCallHandler or a THandlerCall, the one place that
//  - calls a copy of the handler, so that a handler that frees the object
//    holding it (its control, its form) keeps running on its own closure;
//  - watches the sender: Alive() turns false once the handler freed it;
//  - tells whether the handler freed any component at all (FreedAny()), so
//    that code walking a list or tree of components starts again instead of
//    stepping on a freed entry;
//  - notes, when the handler raises, which event of which component raised,
//    for the log line that reports the exception (TakeHandlerFailure).
//
// The rule for the code that calls a handler: afterwards it touches the
// sender only while the call says it is alive, and anything else the handler
// could reach (the sender's owners, parent, siblings, form, a list being
// walked) only through its own TLifeWatch or TComponentRef, or after checking
// FreedAny(). Work queued for an object is dropped when the object is gone.
//
//   if (!ZebCallHandler(this, "OnClick", OnClick, this)) return;  // freed by its handler
//
//   THandlerCall Call(Field, "OnChangeValue");
//   Call(Field->OnChangeValue, Field);
//   if (Call.FreedAny()) RestartWalk();

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/component.h"

namespace zeb {

// Counts the components freed by the calling thread, and the times it waited
// while other threads ran the same session's code (NoteOtherThreadsRan).
// Code that walks components and runs application code on the way compares
// it before and after: a change means an entry it holds may be gone. A
// session's code runs on one thread at a time, and hands over only where a
// handler waits for the browser, so no free of that session escapes it.
uint64_t ComponentsFreedSoFar() noexcept;
// Called by a thread back from a wait in which others ran its session.
void NoteOtherThreadsRan() noexcept;

namespace handler_call_detail {

template <class H>
concept HasGet = requires(const H& Handler) { Handler.Get(); };

// The std::function behind a handler property (TZebEventProp, TLazyFunction,
// TZebFormEvent) or a std::function itself.
template <class H>
decltype(auto) FunctionOf(const H& Handler) {
  if constexpr (HasGet<H>)
    return Handler.Get();
  else
    return (Handler);
}

}  // namespace handler_call_detail

// How the log names a handler's sender ("GreetButton (TZebButton) on form
// TutorialForm (TTutorialForm)"); the component layer installs one that knows
// forms. The default names the component and its class.
using THandlerSenderDescriber = std::string (*)(TComponent* Sender);
void SetHandlerSenderDescriber(THandlerSenderDescriber Describer) noexcept;

// Where Exception was raised, when it came out of a handler called on this
// thread: "OnClick of GreetButton (TZebButton) on form TutorialForm
// (TTutorialForm)". Empty otherwise. Taking it forgets it.
std::string TakeHandlerFailure(const std::exception& Exception);

class THandlerCall {
 public:
  // Sender: the component whose handler runs; Event: the handler's published
  // name ("OnClick").
  THandlerCall(TComponent* Sender, const char* Event) noexcept
      : FWatch(Sender), FSender(Sender), FEvent(Event), FFreedBefore(ComponentsFreedSoFar()) {}
  THandlerCall(const THandlerCall&) = delete;
  THandlerCall& operator=(const THandlerCall&) = delete;

  // Runs Handler (an empty one does nothing) with Args.
  template <class H, class... A>
  auto operator()(const H& Handler, A&&... Args) {
    // A copy: the handler may free the object that holds it.
    const auto Function = handler_call_detail::FunctionOf(Handler);
    using Result = decltype(Function(std::forward<A>(Args)...));
    if (!Function) return Result();
    try {
      return Function(std::forward<A>(Args)...);
    } catch (const std::exception& E) {
      NoteFailure(E);
      throw;
    }
  }

  // The sender still exists (always true for a call without sender).
  bool Alive() const noexcept { return FWatch.Alive(); }
  // A component may have been freed since the call began (see
  // ComponentsFreedSoFar).
  bool FreedAny() const noexcept { return ComponentsFreedSoFar() != FFreedBefore; }

 private:
  void NoteFailure(const std::exception& E) noexcept;

  TLifeWatch FWatch;
  TComponent* FSender;
  const char* FEvent;
  uint64_t FFreedBefore;
};

// Runs Handler of Sender's event Event with Args; false when the handler
// freed Sender (then the caller must not touch it any more).
template <class H, class... A>
bool ZebCallHandler(TComponent* Sender, const char* Event, const H& Handler, A&&... Args) {
  if (!handler_call_detail::FunctionOf(Handler)) return true;
  THandlerCall Call(Sender, Event);
  Call(Handler, std::forward<A>(Args)...);
  return Call.Alive();
}

}  // namespace zeb
