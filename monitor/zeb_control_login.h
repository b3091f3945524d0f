#pragma once
// TZebControlLogin: the login dialog in front of the server monitor, shown
// when the server module has an OnControlPanelLogin handler (layout:
// ZebControlLogin.zfm). Only that handler decides; a refused login keeps
// the dialog, says so, and the attempts go on counting. After a few
// refusals each further attempt of the client's address waits out a pause
// that doubles (up to a minute; ServerLimits' MonitorLoginBackoff), whatever
// monitor session it comes from, so that neither one session nor a stream of
// new ones can try passwords as fast as they can post. The dialog opens with
// the Id field focused; Enter in either field logs in.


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
  // Refusals (of one address) that pass without a pause; the pause after the next is 1 s.
  static constexpr int kFreeRefusals = 3;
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
