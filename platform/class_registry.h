#pragma once
// Classes that stored descriptions may name in `object Name: TClass` lines.
// Registration from static initialisers is safe (the table lives in a
// function-local static). Lookups are case-insensitive and thread-safe.
//
// Note: registration objects in a static library are only linked when their
// object file is otherwise referenced; register from code that is linked.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

class TComponent;

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

class EClassNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A later registration of the same name replaces the earlier one.
void RegisterClass(std::string_view className, TComponentFactory factory);
template <class T>
void RegisterComponentClass(std::string_view className) {
  RegisterClass(className, [](TComponent* owner) -> TComponent* { return new T(owner); });
}
void UnregisterClass(std::string_view className);

// The factory, or an empty function when the class is unknown.
TComponentFactory FindClass(std::string_view className);
bool IsClassRegistered(std::string_view className);
// Creates through the factory; throws EClassNotFound "Class <name> not found".
TComponent* CreateComponent(std::string_view className, TComponent* owner);
std::vector<std::string> RegisteredClassNames();

// The class being constructed through a factory on this thread (the
// innermost one), so that a base-class constructor learns which class it
// builds (a C++ base constructor cannot ask the object); empty otherwise.
const std::string& ConstructingClassName();
class TConstructingClass {
 public:
  explicit TConstructingClass(std::string_view className);
  ~TConstructingClass();
  TConstructingClass(const TConstructingClass&) = delete;
  TConstructingClass& operator=(const TConstructingClass&) = delete;

 private:
  std::string FPrevious;
};

// `ZEB_REGISTER_CLASS(TFoo);` at namespace scope in TFoo's .cpp.
#define ZEB_REGISTER_CLASS(ClassT)                                                  \
  static const bool zebRegistered_##ClassT = [] {                                   \
    ::zeb::RegisterComponentClass<ClassT>(#ClassT);                                 \
    return true;                                                                    \
  }()

}  // namespace zeb
