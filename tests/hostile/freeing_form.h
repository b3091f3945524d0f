#pragma once
// The hostile driver's freeing application: forms whose every handler, of
// every control class and of the form itself, may free what it belongs to
// (see freeing_plan.h). A form starts with one block of every control class
// (freeing_blocks.h) and grows more from its handlers; handlers also open
// further freeing forms (shown, modal with a callback, or modal and
// blocking in sessions with synchronous operations).
//
// "/?seed=N" seeds the handlers' choices; "/?s=sync&seed=N" makes a session
// with synchronous operations.

#include <memory>

#include "forms/zeb_form.h"
#include "forms/zeb_main_module.h"

namespace zeb::hostile {

class TFreeingPlan;

class TFreeingModule : public TZebGUIMainModule {
  ZEB_PUBLISHED_CLASS(TFreeingModule)
 public:
  explicit TFreeingModule(TComponent* AOwner);
};

class TFreeingForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TFreeingForm)
 public:
  explicit TFreeingForm(TComponent* AOwner);
  ~TFreeingForm() override;
  void BeforeDestruction() override;

 private:
  // Another block, while the form has fewer than kMaxBlocks.
  void Grow();
  // Another freeing form, while the session has fewer than kMaxForms.
  void OpenAnother();

  std::shared_ptr<TFreeingPlan> FPlan;
  int FBuilt = 0;
};

// Registers the module and the form (idempotent), as the session's classes.
void RegisterFreeingApp();

}  // namespace zeb::hostile
