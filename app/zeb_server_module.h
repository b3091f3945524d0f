#pragma once
// The hosted application's server module.

#include <string>

#include "server/server_module.h"

namespace zeb {

class TZebServerModule : public TZebGUIServerModule {
  ZEB_PUBLISHED_CLASS(TZebServerModule)
 public:
  explicit TZebServerModule(TComponent* AOwner = nullptr) : TZebGUIServerModule(AOwner) {}

  void FirstInit() override { InitServerModule(this); }
  std::string StoredDescription() const override;

  // The start-up handler named by the stored description's OnBeforeInit.
  void ZebGUIServerModuleBeforeInit(TObject* Sender);
};

}  // namespace zeb
