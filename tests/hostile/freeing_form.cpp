/*
 * Sets up the freeing application's module and form. Each form makes a seeded TFreeingPlan, builds
 * its first block while the plan is quiet, and then wires its own events. The plan calls back into
 * Grow and OpenAnother through the two function members set here, and each lambda first casts the
 * form it gets back to TFreeingForm. Both caps work by counting owned components.
 */
#include "hostile/freeing_form.h"

#include <cstdlib>
#include <string>

#include "controls/zeb_control_classes.h"
#include "controls/zeb_panel.h"
#include "forms/zeb_form_create.h"
#include "forms/zeb_module_registry.h"
#include "hostile/freeing_blocks.h"
#include "hostile/freeing_census.h"
#include "hostile/freeing_plan.h"
#include "platform/component_ref.h"
#include "server/registration.h"
#include "session/zeb_gui_application.h"

namespace zeb::hostile {

namespace {

constexpr int kMaxBlocks = 3;
constexpr int kMaxForms = 4;

std::string ParameterOf(TZebGUIApplication* App, const char* Name) {
  return App ? App->Parameters().Values(Name) : std::string();
}

// Counts Owner's components that are a T and whose name begins with NamePrefix; rfind at 0 is a
// prefix test, so the empty default matches every name, and a null Owner gives 0.
template <class T>
int CountOf(TComponent* Owner, const char* NamePrefix = "") {
  int Count = 0;
  for (int I = 0; Owner && I < Owner->ComponentCount(); ++I)
    if (auto* C = dynamic_cast<T*>(Owner->Components(I)); C && C->Name().rfind(NamePrefix, 0) == 0) ++Count;
  return Count;
}

}  // namespace

// --- module ---------------------------------------------------------------------------------------

const TPublishedClass& TFreeingModule::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TFreeingModule>(TZebGUIMainModule::StaticPublished()).Build();
  return Table;
}

TFreeingModule::TFreeingModule(TComponent* AOwner) : TZebGUIMainModule(AOwner) {
  Title = "Freeing handlers";
  // Only the exact value "sync" of the "s" parameter turns on synchronous operations; with no
  // application or no parameter, ParameterOf gives an empty string.
  EnableSynchronousOperations = ParameterOf(ZebApplication(), "s") == "sync";
}

// --- form -------------------------------------------------------------------------------------------

const TPublishedClass& TFreeingForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TFreeingForm>(TZebForm::StaticPublished()).Build();
  return Table;
}

TFreeingForm::TFreeingForm(TComponent* AOwner) : TZebForm(AOwner, zebNoDescription) {
  SetName(UniqueRegisteredName("Freeing"));
  SetCaption("Freeing handlers");
  SetPosition(poDesigned);
  SetBounds(10, 10, 900, 660);
  TZebGUIApplication* App = ZebApplication();
  // A missing or non-numeric seed parses as 0. The application's component count is mixed in: seed
  // 5 with two components gives 5 * 1000003 + 2 = 5000017.
  const uint64_t Seed = std::strtoull(ParameterOf(App, "seed").c_str(), nullptr, 10);
  TZebGUIMainModule* Module = GUIMainModule();
  // Each form of a session its own sequence of choices.
  FPlan = std::make_shared<TFreeingPlan>(Seed * 1000003u + static_cast<uint64_t>(App ? App->ComponentCount() : 0),
                                         Module && Module->EnableSynchronousOperations);
  FPlan->Grow = [](TZebBaseForm* Form) {
    if (auto* Self = dynamic_cast<TFreeingForm*>(Form)) Self->Grow();
  };
  FPlan->Open = [](TZebBaseForm* Form) {
    if (auto* Self = dynamic_cast<TFreeingForm*>(Form)) Self->OpenAnother();
  };
  // The form is not complete yet: the first block's handlers (its frame's
  // OnCreate) do nothing while it is built.
  FPlan->Quiet = true;
  BuildFreeingBlock(this, WebForm(), FPlan, ++FBuilt);
  FPlan->Quiet = false;
  NoteWired(ClassName(), "OnCreate");
  const std::shared_ptr<TFreeingPlan> Plan = FPlan;
  // Copying FPlan into the capture keeps the plan alive for as long as this handler is held.
  OnCreate = [Plan, this](TObject*) { Plan->Act(this, "OnCreate"); };
  WireForm(this, FPlan);
}

// The destructor also quiets the plan, which handlers wired elsewhere may still hold.
TFreeingForm::~TFreeingForm() { FPlan->Quiet = true; }

// Quiet is set before the base teardown, so handlers that the teardown triggers return from Act
// without acting.
void TFreeingForm::BeforeDestruction() {
  FPlan->Quiet = true;
  TZebForm::BeforeDestruction();
}

void TFreeingForm::Grow() {
  // Only panels whose names start with "Block" count, so other panels on the form do not use up
  // the kMaxBlocks limit.
  if (CountOf<TZebPanel>(this, "Block") >= kMaxBlocks) return;
  BuildFreeingBlock(this, WebForm(), FPlan, ++FBuilt);
}

void TFreeingForm::OpenAnother() {
  TComponent* App = Owner();
  // Counts the freeing forms owned by this form's owner, so every freeing form with that owner
  // shares the same cap.
  if (CountOf<TFreeingForm>(App) >= kMaxForms) return;
  const std::shared_ptr<TFreeingPlan> Plan = FPlan;
  // The form that opened it hears of the dialog's end, while it is there.
  auto Opener = std::make_shared<TComponentRef<TZebBaseForm>>();
  Opener->Set(this);
  NoteWired(ClassName(), "CallBack");
  auto CallBack = [Plan, Opener](TObject*, int) {
    if (TZebBaseForm* Form = Opener->Get()) Plan->Act(Form, "CallBack");
  };
  // Its OnCreate may free it at once.
  TFreeingForm* Dialog = ZebCreateForm<TFreeingForm>();
  if (!Dialog) return;
  switch (Plan->Below(4)) {
    case 0: Dialog->Show(); break;
    case 1: Dialog->Show(CallBack); break;
    case 2: Dialog->ShowModal(CallBack); break;
    // Waits for the browser in a session with synchronous operations (and
    // returns at once in another): anything may be gone afterwards.
    default: Dialog->ShowModal(); break;
  }
}

void RegisterFreeingApp() {
  RegisterZebControlClasses();
  RegisterMainModuleClass(ZebDescribedClassOf<TFreeingModule>());
  RegisterAppFormClass(ZebDescribedClassOf<TFreeingForm>());
}

}  // namespace zeb::hostile
