#pragma once
// The application names its classes to the framework before any server object
// exists: server module, main module, main and login forms. Written only from
// static initialisers; each registration overwrites its slot.

#include <string>
#include <vector>

#include "platform/class_registry.h"

namespace zeb {

class TZebGUIServerModule;

// A class reference: its name, how to make one, and the two class-level
// questions forms answer.
struct TZebClassRef {
  std::string Name;
  TComponentFactory Create;
  bool IsLoginForm = false;
  int IsMobileForm = 0;  // platform: 0 desktop, 1 mobile (low seven bits count)
  explicit operator bool() const { return static_cast<bool>(Create); }
};

// The reference of class T: T::StaticClassName(), and T::IsLoginForm() /
// T::IsMobileForm() when T declares them.
template <class T>
TZebClassRef ZebClassOf() {
  TZebClassRef Ref;
  Ref.Name = T::StaticClassName();
  Ref.Create = [](TComponent* Owner) -> TComponent* {
    TConstructingClass Scope(T::StaticClassName());
    return new T(Owner);
  };
  if constexpr (requires { T::IsLoginForm(); }) Ref.IsLoginForm = T::IsLoginForm();
  if constexpr (requires { T::IsMobileForm(); }) Ref.IsMobileForm = T::IsMobileForm();
  return Ref;
}

void RegisterMainModuleClass(const TZebClassRef& ModuleClass);
void RegisterServerModuleClass(const TZebClassRef& ModuleClass);
void RegisterAppFormClass(const TZebClassRef& FormClass);
// Further data-module classes every session instantiates.
void RegisterModuleClass(const TZebClassRef& ModuleClass);

// Read access to the table (tests, the entry).
const TZebClassRef& RegisteredServerModuleClass();
const TZebClassRef& RegisteredMainModuleClass();
// Login? x platform (0 desktop, 1 mobile).
const TZebClassRef& RegisteredFormClass(bool LoginForm, int Platform);
const std::vector<TZebClassRef>* RegisteredModuleClassList();
// Empties the table (tests).
void ClearRegistrations();

// Copies the table into the module; sets its process path and name from the
// executable and derives its start path.
void InitServerModule(TZebGUIServerModule* AServerModule);

}  // namespace zeb
