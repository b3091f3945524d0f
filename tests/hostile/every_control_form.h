#pragma once
// The hostile driver's own application: a main module and a form holding one
// of every control and component class, whose handlers do what makes object
// lifetimes hard: a button frees itself, another the panel it sits on, the
// image list or the action others use; buttons close the form, show it
// modally (blocking and with a callback) and ask blocking questions; a timer
// frees itself, another closes its form while a modal wait runs; value
// controls change other controls' properties (label alignment, visibility).
//
// "/?s=sync" makes a session with synchronous operations (blocking calls
// wait for the browser); any other session runs without them.

#include <memory>
#include <string>

#include "forms/zeb_form.h"
#include "forms/zeb_main_module.h"
#include "platform/component_ref.h"

namespace zeb {
class TMemoryDataSet;
class TDataSource;
class TZebDBGrid;
}  // namespace zeb

namespace zeb::hostile {

class TEveryControlModule : public TZebGUIMainModule {
  ZEB_PUBLISHED_CLASS(TEveryControlModule)
 public:
  explicit TEveryControlModule(TComponent* AOwner);
};

class TEveryControlForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TEveryControlForm)
 public:
  explicit TEveryControlForm(TComponent* AOwner);
  ~TEveryControlForm() override;

 private:
  // The controls that the "Rebuild" button frees and makes again.
  void BuildPanel();
  void BuildFixedParts();
  void BuildBars();
  void BuildGrids();

  TComponentRef<TZebControl> FPanel;
  TComponentRef<TZebDBGrid> FGrid;
  std::unique_ptr<TMemoryDataSet> FData;
  std::unique_ptr<TDataSource> FSource;
  int FBuilt = 0;
};

// Registers the module and the form (idempotent), as the session's classes.
void RegisterEveryControlApp();

}  // namespace zeb::hostile
