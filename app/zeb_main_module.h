#pragma once
// The template application's main module: one per session, with every
// setting at its default (ZebMainModule.zfm beside this file).

#include "forms/zeb_main_module.h"

namespace zeb {

class TZebMainModule : public TZebGUIMainModule {
  ZEB_PUBLISHED_CLASS(TZebMainModule)
 public:
  explicit TZebMainModule(TComponent* AOwner) : TZebGUIMainModule(AOwner) {}
};

}  // namespace zeb
