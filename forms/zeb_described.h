#pragma once
// Forms, frames and data modules are built from stored descriptions: text
// files kept beside the application's source (MainForm.zfm, ...), embedded at
// build time (zeb_embed_descriptions in CMake) or read at start-up, and
// registered under the class their root object line names.
//
// A class finds the descriptions of its own class and of its ancestors
// (ancestors first, so a derived form can change an inherited one with
// "inherited" objects). The description is applied right after
// construction, not inside the base constructor: a C++ base constructor can
// neither see the derived class's published table (its event methods) nor
// fill the derived class's members. Classes therefore complete in two steps:
//
//   auto* F = ZebCreate<TOrderForm>(App);   // new + CompleteCreation()
//
// and the framework completes a form made with plain `new` when it is first
// shown or rendered.
//
// Members that point at described components are bound by name:
//
//   class TOrderForm : public TZebForm {
//     TZebButton* OkButton = nullptr;
//    public:
//     explicit TOrderForm(TComponent* Owner) : TZebForm(Owner) { Bind(OkButton, "OkButton"); }
//   };

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "forms/zeb_read_options.h"
#include "platform/class_registry.h"
#include "platform/component.h"

namespace zeb {

// The classes of Component's published chain that have a registered
// description, ancestors first.
std::vector<std::string> ZebDescribedClasses(const TComponent& Component);

// Applies the descriptions of ZebDescribedClasses in order. The root's name,
// when it has none yet, is the first description's object name passed through
// MakeName (for names that must be unique in a session). Returns false when
// no class of the chain is described. Each description is prepared with
// Options first (forms/zeb_read_options.h; every description after the first
// is read with urInherited). Properties and objects that cannot be read are
// left out with a log line (forms/zeb_description_apply.h); a text that
// cannot be parsed throws EReadError.
bool ZebLoadDescriptions(TComponent& Root, const std::function<std::string(const std::string&)>& MakeName = {},
                         TZebReadOptions Options = 0);

// Members bound to components of the description by name.
class TZebFieldBinder {
 public:
  template <class T>
  void Bind(T*& Field, std::string Name) {
    FBindings.push_back({std::move(Name), [&Field](TComponent* C) -> bool {
                           Field = dynamic_cast<T*>(C);
                           return Field != nullptr;
                         }});
  }
  // Fills every bound member from Root's owned components and forgets the
  // bindings; throws EComponentError naming the first one that is missing or
  // of another class.
  void BindAll(TComponent& Root);

 private:
  struct TBinding {
    std::string Name;
    std::function<bool(TComponent*)> Assign;
  };
  std::vector<TBinding> FBindings;
};

// Constructs T through the class scope (so that a framework base constructor
// knows which class it builds) and completes it.
template <class T>
T* ZebCreate(TComponent* Owner) {
  T* Made;
  {
    TConstructingClass Scope(T::StaticClassName());
    Made = new T(Owner);
  }
  // OnCreate may free what it creates: then there is nothing to return.
  TLifeWatch Watch(Made);
  try {
    Made->CompleteCreation();
  } catch (...) {
    if (Watch.Alive()) delete Made;
    throw;
  }
  return Watch.Alive() ? Made : nullptr;
}

}  // namespace zeb
