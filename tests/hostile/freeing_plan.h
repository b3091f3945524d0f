#pragma once
// What the handlers of the freeing forms do (freeing_form.h): every handler
// of every control calls Act with the object whose event it is, and a
// generator seeded from the page's "seed" parameter decides, call by call,
// whether it does nothing, builds more controls, opens another form, waits
// for the browser (in sessions with synchronous operations), changes a
// control or a data set (freeing_work.h) or frees something: the object itself, its parent, a sibling, the tab sheet or
// page control around it, its frame, its form, or any component of the
// form (a data set a grid reads, an image list, an action, a menu, a timer).
//
// The handlers are application code and keep to what application code may
// do: after freeing they touch nothing more, and what they hold across a
// wait they hold through a TComponentRef.

#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace zeb {
class TComponent;
class TZebBaseForm;
}  // namespace zeb

namespace zeb::hostile {

// Components freed by the handlers (with everything they owned), in all
// sessions of the process.
uint64_t ObjectsFreedByHandlers();

class TFreeingPlan {
 public:
  // Blocking: the session waits for the browser in handlers (synchronous operations).
  TFreeingPlan(uint64_t Seed, bool Blocking) : FRng(Seed), FBlocking(Blocking) {}

  // The handler of Event of Self. May free Self and anything else.
  void Act(TComponent* Self, const char* Event);

  // Builds another block of controls on Form (set by the form).
  std::function<void(TZebBaseForm* Form)> Grow;
  // Opens another freeing form (set by the form).
  std::function<void(TZebBaseForm* From)> Open;

  // Set while the form goes: its handlers do nothing more.
  bool Quiet = false;

  // A number for names and sizes.
  uint64_t Next() { return FRng(); }
  int Below(int N) { return N <= 0 ? 0 : static_cast<int>(FRng() % static_cast<uint64_t>(N)); }

 private:
  enum TTarget { tgSelf, tgParent, tgSibling, tgSheet, tgPageControl, tgFrame, tgForm, tgAny, tgCount };
  TComponent* Find(TTarget Kind, TComponent* Self, TZebBaseForm* Form);
  // Frees Target the way an application might (delete, Free, or Close for a form).
  void Free(TComponent* Target, TZebBaseForm* Form);
  // Waits for the browser, then frees Self when it is still there.
  void WaitThenFree(TComponent* Self, TZebBaseForm* Form);

  std::mt19937_64 FRng;
  bool FBlocking;
};

}  // namespace zeb::hostile
