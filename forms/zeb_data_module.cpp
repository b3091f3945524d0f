/*
 * Implements the data module's published table, its registration with the session's main module
 * for its lifetime, and its two-step creation. CompleteCreation loads the stored description with
 * names unique in the session, binds members and runs OnCreate once. BeforeDestruction runs
 * OnDestroy once and swallows any exception.
 */
#include "forms/zeb_data_module.h"

#include "forms/zeb_main_module.h"
#include "forms/zeb_module_registry.h"
#include "js/thread_scope.h"
#include "platform/handler_call.h"
#include "session/zeb_gui_session.h"

namespace zeb {

const TPublishedClass& TZebDataModule::StaticPublished() {
  using C = TZebDataModule;
  static const TPublishedClass Table = TPublishedBuilder<C>(TComponent::StaticPublished())
                                           .Event("OnCreate", &C::OnCreate)
                                           .Event("OnDestroy", &C::OnDestroy)
                                           .Ignore("OldCreateOrder")
                                           .Ignore("Height")
                                           .Ignore("Width")
                                           .Build();
  return Table;
}

TZebDataModule::TZebDataModule(TComponent* AOwner) : TComponent(AOwner) {
  // Registers only when a GUI main module exists; the destructor unregisters the same way.
  if (TZebGUIMainModule* Module = ZebMainModule()) Module->RegisterModuleInstance(this);
}

TZebDataModule::~TZebDataModule() {
  if (TZebGUIMainModule* Module = ZebMainModule()) Module->UnRegisterModuleInstance(this);
}

void TZebDataModule::CompleteCreation() {
  // Set before loading, so a description or binding that throws is not retried.
  if (FCompleted) return;
  FCompleted = true;
  ZebLoadDescriptions(*this, [](const std::string& Given) { return UniqueRegisteredName(Given); });
  FBinder.BindAll(*this);
  if (OnCreate) {
    try {
      ZebCallHandler(this, "OnCreate", OnCreate, this);
    } catch (const std::exception& E) {
      TZebGUISession* Session = ZebSession();
      // An alert follows only when the session did not handle the exception; outside a session
      // nothing is reported.
      if (!Session || !Session->HandleException(&E, "OnCreate", true)) {
        if (Session) Session->ShowAlert(E.what());
      }
    }
  }
}

void TZebDataModule::BeforeDestruction() {
  if (FDestroyDone) return;
  FDestroyDone = true;
  try {
    ZebCallHandler(this, "OnDestroy", OnDestroy, this);
  } catch (...) {
    // Destruction goes on.
  }
}

}  // namespace zeb
