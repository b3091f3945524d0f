/*
 * Keeps one process-wide map from class names to factories, with case-insensitive keys and a
 * shared mutex. Registration and removal lock it exclusively; lookups and listing lock it shared.
 * CreateComponent copies the factory out under the lock and calls it after the lock is released,
 * so a factory may itself register or create classes. The factory runs inside a TConstructingClass
 * scope, so constructors on that thread can read the name from ConstructingClassName(). Nested
 * creation reports the innermost class.
 */
#include "platform/class_registry.h"

#include <map>
#include <mutex>
#include <shared_mutex>

#include "platform/component.h"
#include "platform/string_list.h"

namespace zeb {

namespace {

struct TCaseInsensitiveLess {
  using is_transparent = void;
  // is_transparent lets find() take a string_view without building a std::string key. Keys that
  // differ only in case, such as "TFoo" and "tfoo", compare equal and name one entry.
  bool operator()(std::string_view a, std::string_view b) const noexcept { return CompareText(a, b) < 0; }
};

struct TClassTable {
  std::shared_mutex Mutex;
  std::map<std::string, TComponentFactory, TCaseInsensitiveLess> Factories;
};

// Function-local static: usable from other translation units' static initialisers.
TClassTable& Table() {
  static TClassTable table;
  return table;
}

}  // namespace

void RegisterClass(std::string_view className, TComponentFactory factory) {
  TClassTable& t = Table();
  std::unique_lock lock(t.Mutex);
  // insert_or_assign keeps the key stored first, so registering "tfoo" after "TFoo" replaces the
  // factory while RegisteredClassNames still lists "TFoo".
  t.Factories.insert_or_assign(std::string(className), std::move(factory));
}

void UnregisterClass(std::string_view className) {
  TClassTable& t = Table();
  std::unique_lock lock(t.Mutex);
  auto it = t.Factories.find(className);
  if (it != t.Factories.end()) t.Factories.erase(it);
}

TComponentFactory FindClass(std::string_view className) {
  TClassTable& t = Table();
  std::shared_lock lock(t.Mutex);
  auto it = t.Factories.find(className);
  return it == t.Factories.end() ? TComponentFactory() : it->second;
}

bool IsClassRegistered(std::string_view className) { return static_cast<bool>(FindClass(className)); }

TComponent* CreateComponent(std::string_view className, TComponent* owner) {
  TComponentFactory factory = FindClass(className);
  if (!factory) throw EClassNotFound("Class " + std::string(className) + " not found");
  // The scope is set before the factory call so the constructors it runs see the name, and its
  // destructor restores the previous name even when the factory throws.
  TConstructingClass scope(className);
  return factory(owner);
}

namespace {
// Each thread has its own name, so creations on different threads never see each other's.
thread_local std::string tConstructing;
}

const std::string& ConstructingClassName() { return tConstructing; }

// Saving the outer name makes nesting work: creating "TB" inside "TA"'s constructor reports "TB",
// then "TA" again once the inner scope ends.
TConstructingClass::TConstructingClass(std::string_view className) : FPrevious(tConstructing) {
  tConstructing = std::string(className);
}

TConstructingClass::~TConstructingClass() { tConstructing = std::move(FPrevious); }

std::vector<std::string> RegisteredClassNames() {
  TClassTable& t = Table();
  std::shared_lock lock(t.Mutex);
  std::vector<std::string> names;
  for (const auto& entry : t.Factories) names.push_back(entry.first);
  return names;
}

}  // namespace zeb
