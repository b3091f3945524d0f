/*
 * Resolves names in stored descriptions to components of the current session's main module, and
 * keeps the resolver and naming hook installed while any InitModuleReg call is outstanding. A
 * lookup tries top-level forms, then data modules, and then, when creation is allowed, the
 * server's data-module classes. A class it finds is used to make, register and return a new
 * instance. Dotted names descend through FindComponent from that first hit. Unique names are found
 * by trying numeric suffixes against the same lookup without creation.
 */
#include "forms/zeb_module_registry.h"

#include <mutex>

#include "forms/zeb_main_module.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/handler_call.h"
#include "platform/published_properties.h"
#include "platform/stored_reader.h"
#include "server/server_module.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// Guards gRegCount so that installing and removing the hooks pair up across threads.
std::mutex gRegLock;
int gRegCount = 0;

// "DataModule1.Query1" finds or creates DataModule1, then asks it for Query1. A missing step gives
// nullptr, and a name without a dot returns the first hit itself. The first parameter is not used.
TComponent* Resolve(TPersistent*, std::string_view Name) {
  const std::size_t Dot = Name.find('.');
  TComponent* Found = FindRegisteredComponent(Name.substr(0, Dot), true);
  if (!Found || Dot == std::string_view::npos) return Found;
  std::string_view Rest = Name.substr(Dot + 1);
  while (Found && !Rest.empty()) {
    const std::size_t Next = Rest.find('.');
    Found = Found->FindComponent(Rest.substr(0, Next));
    Rest = Next == std::string_view::npos ? std::string_view() : Rest.substr(Next + 1);
  }
  return Found;
}

// Hands each newly named component to the main module's OnNewComponent handler; with no main
// module nothing happens.
void Named(TComponent& Component) {
  TZebGUIMainModule* Module = ZebMainModule();
  if (Module) ZebCallHandler(Module, "OnNewComponent", Module->OnNewComponent, &Component);
}

}  // namespace

void InitModuleReg() {
  std::lock_guard<std::mutex> Guard(gRegLock);
  // Post-increment: only the call that finds the count at 0 installs the hooks.
  if (gRegCount++ > 0) return;
  SetComponentResolver(Resolve);
  SetComponentNamedHook(Named);
}

void DoneModuleReg() {
  std::lock_guard<std::mutex> Guard(gRegLock);
  // An extra Done at 0 does nothing, so the count never goes negative; only the call that brings
  // it to 0 removes the hooks.
  if (gRegCount == 0 || --gRegCount > 0) return;
  SetComponentResolver(nullptr);
  SetComponentNamedHook(nullptr);
}

TComponent* FindRegisteredComponent(std::string_view Name, bool Create) {
  TZebGUISession* Session = ZebSession();
  if (!Session || Name.empty()) return nullptr;
  auto* Module = dynamic_cast<TZebGUIMainModule*>(Session->MainModule());
  if (!Module) return nullptr;
  for (TZebFormBase* Form : Module->FormList()) {
    // A form embedded in another form is reached through that form.
    if (dynamic_cast<TZebFormBase*>(Form->Owner())) continue;
    if (SameText(Form->Name(), std::string(Name))) return Form;
  }
  for (TComponent* M : Module->ModuleList())
    if (SameText(M->Name(), std::string(Name))) return M;
  if (!Create) return nullptr;
  TZebGUIServerModule* Server = Session->Server();
  if (!Server) return nullptr;
  for (const TZebClassRef& Ref : Server->ModuleClassList()) {
    // Class names are matched as "T" + Name, so "DataModule1" matches TDataModule1. Entries
    // without a Create factory are skipped, and the first match wins.
    if (!SameText(Ref.Name, "T" + std::string(Name)) || !Ref.Create) continue;
    TComponent* Made = Ref.Create(Module);
    Module->RegisterModuleInstance(Made);
    return Made;
  }
  return nullptr;
}

bool IsUniqueRegisteredName(std::string_view Name) {
  if (!ZebSession()) return true;
  // Passes Create false, so checking a name never makes a data module.
  return FindRegisteredComponent(Name, false) == nullptr;
}

std::string UniqueRegisteredName(const std::string& Name) {
  if (Name.empty() || IsUniqueRegisteredName(Name)) return Name;
  // If "Form1" and "Form1_1" are taken, the result is "Form1_2". The loop runs until some
  // candidate is free.
  for (int N = 1;; ++N) {
    const std::string Candidate = Name + "_" + std::to_string(N);
    if (IsUniqueRegisteredName(Candidate)) return Candidate;
  }
}

}  // namespace zeb
