#pragma once
// TZebControlLogin: the login dialog in front of the server monitor, shown
// when the server module has an OnControlPanelLogin handler (layout:
// ZebControlLogin.zfm). Only that handler decides; a refused login keeps
// the dialog and the attempts go on counting.

#include "controls/zeb_button.h"
#include "controls/zeb_edit.h"
#include "forms/zeb_form.h"

namespace zeb {

class TZebControlLogin : public TZebForm {
  ZEB_PUBLISHED_CLASS(TZebControlLogin)
 public:
  explicit TZebControlLogin(TComponent* AOwner);

  void ZebFormCreate(TObject* Sender);
  void ZebButton1Click(TObject* Sender);  // "Login"
  void ZebButton2Click(TObject* Sender);  // "Cancel"

  int LoginAttempts() const { return FLoginAttempts; }
  // Closes with mrOk on a valid login instead of opening the monitor.
  bool VerifyOnly = false;

  TZebEdit* ZebEdit1 = nullptr;
  TZebEdit* ZebEdit2 = nullptr;
  TZebButton* ZebButton1 = nullptr;
  TZebButton* ZebButton2 = nullptr;

 private:
  void ShowMonitor();
  int FLoginAttempts = 0;
};

}  // namespace zeb
