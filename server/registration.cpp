/*
 * Keeps the application's class registrations in one process-wide table and copies them into a
 * server module. The table is a function-local static, so it is built on first use, whichever
 * static initialiser registers first.
 */
#include "server/registration.h"

#include <memory>

#include "server/path_translation.h"
#include "server/server_module.h"

namespace zeb {

namespace {

struct TRegistrationTable {
  TZebClassRef ServerModule;
  TZebClassRef MainModule;
  // Row 1 holds login forms and row 0 main forms; column 1 is mobile and column 0 desktop.
  TZebClassRef Forms[2][2];  // [login][platform]
  std::unique_ptr<std::vector<TZebClassRef>> ModuleClasses;
};

TRegistrationTable& Table() {
  static TRegistrationTable Instance;
  return Instance;
}

}  // namespace

void RegisterMainModuleClass(const TZebClassRef& ModuleClass) { Table().MainModule = ModuleClass; }

void RegisterServerModuleClass(const TZebClassRef& ModuleClass) { Table().ServerModule = ModuleClass; }

void RegisterAppFormClass(const TZebClassRef& FormClass) {
  // Only the low seven bits decide: 1 and 0x81 give the mobile slot, 0 or 2 the desktop one.
  const int Platform = (FormClass.IsMobileForm & 0x7F) == 1 ? 1 : 0;
  Table().Forms[FormClass.IsLoginForm ? 1 : 0][Platform] = FormClass;
}

void RegisterModuleClass(const TZebClassRef& ModuleClass) {
  auto& List = Table().ModuleClasses;
  // The list exists only after the first module class, so RegisteredModuleClassList returns null
  // until then.
  if (!List) List = std::make_unique<std::vector<TZebClassRef>>();
  List->push_back(ModuleClass);
}

const TZebClassRef& RegisteredServerModuleClass() { return Table().ServerModule; }
const TZebClassRef& RegisteredMainModuleClass() { return Table().MainModule; }
const TZebClassRef& RegisteredFormClass(bool LoginForm, int Platform) {
  return Table().Forms[LoginForm ? 1 : 0][Platform == 1 ? 1 : 0];
}
const std::vector<TZebClassRef>* RegisteredModuleClassList() { return Table().ModuleClasses.get(); }

void ClearRegistrations() { Table() = TRegistrationTable(); }

void InitServerModule(TZebGUIServerModule* AServerModule) {
  if (!AServerModule) return;
  TRegistrationTable& T = Table();
  // A copy, so later registrations do not change a module already initialised.
  if (T.ModuleClasses) AServerModule->FModuleClassList = *T.ModuleClasses;  // a copy, not shared
  AServerModule->FMainModuleClass = T.MainModule;
  for (int Platform = 0; Platform < 2; ++Platform) {
    AServerModule->FMainFormClass[Platform] = T.Forms[0][Platform];
    AServerModule->FLoginFormClass[Platform] = T.Forms[1][Platform];
  }
  AServerModule->SetProcessPath(ExecutableFolder());
  AServerModule->SetProcessName(ExecutableFileName());
  // Runs after SetProcessPath, whose value it takes as the start path.
  AServerModule->DeriveStartPath();
}

}  // namespace zeb
