#pragma once
// TZebDataModule: a non-visual container of components (queries, timers,
// shared settings) that each session gets its own instance of. Registered
// with ZEB_REGISTER_DATA_MODULE, it is made with the session's main module,
// or on its first lookup by name when the main module's
// ApplicationDataModuleOptions.CreateOnDemand is set. Stored descriptions of
// forms may name its components ("DataModule1.Query1").

#include <string>

#include "forms/zeb_described.h"
#include "platform/published_properties.h"

namespace zeb {

class TZebDataModule : public TComponent {
  ZEB_PUBLISHED_CLASS(TZebDataModule)
 public:
  explicit TZebDataModule(TComponent* AOwner);
  ~TZebDataModule() override;

  // Applies the stored description (a unique name in the session), binds
  // members and runs OnCreate; once.
  void CompleteCreation();
  template <class T>
  void Bind(T*& Field, std::string Name) {
    FBinder.Bind(Field, std::move(Name));
  }
  void BeforeDestruction() override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

 protected:
  TZebFieldBinder FBinder;

 private:
  bool FCompleted = false;
  bool FDestroyDone = false;
};

}  // namespace zeb
