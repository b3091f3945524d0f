#pragma once
// The per-session registry of named forms and data modules. A reference by
// name in a stored description ("DataModule1.Query1", "MainForm") resolves to
// the instance of the current session, so two sessions that read the same
// description get their own instances. With CreateOnDemand a data module is
// made on its first lookup.

#include <string>
#include <string_view>

namespace zeb {

class TComponent;
class TZebGUISession;

// Installs the registry's reference resolver and component-named hook; only
// the first call acts, DoneModuleReg undoes it when the count drops to 0.
void InitModuleReg();
void DoneModuleReg();

// Outside a session: nullptr. A form of the session's form list (by name, not
// case-sensitive), else a data module of its module list, else (with Create)
// an instance of the registered data-module class "T" + Name, owned by the
// session's main module.
TComponent* FindRegisteredComponent(std::string_view Name, bool Create = true);
// Inside a session: no form or data module of the session has the name.
// Outside: true.
bool IsUniqueRegisteredName(std::string_view Name);
// Name, or Name + "_1", "_2" ... whichever is unique in the session.
std::string UniqueRegisteredName(const std::string& Name);

}  // namespace zeb
