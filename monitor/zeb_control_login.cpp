#include "monitor/zeb_control_login.h"

#include <cstdint>
#include <string>

#include "forms/zeb_form_create.h"
#include "forms/zeb_main_module.h"
#include "http/address_backoff.h"
#include "http/server_limits.h"
#include "http/server_login_backoff.h"
#include "js/js_encoding.h"
#include "js/thread_scope.h"
#include "monitor/server_control_panel_form.h"
#include "server/server_module.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

const TPublishedClass& TZebControlLogin::StaticPublished() {
  using C = TZebControlLogin;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebForm::StaticPublished())
                                           .Method("ZebFormCreate", &C::ZebFormCreate)
                                           .Method("ZebButton1Click", &C::ZebButton1Click)
                                           .Method("ZebButton2Click", &C::ZebButton2Click)
                                           .Build();
  return Table;
}

TZebControlLogin::TZebControlLogin(TComponent* AOwner) : TZebForm(AOwner) {
  Bind(ZebEdit1, "ZebEdit1");
  Bind(ZebEdit2, "ZebEdit2");
  Bind(ZebButton1, "ZebButton1");
  Bind(ZebButton2, "ZebButton2");
}

void TZebControlLogin::ZebFormCreate(TObject*) {
  ZebEdit1->SetText("");
  ZebEdit2->SetText("");
}

namespace {

std::string Seconds(std::int64_t Ms) { return std::to_string((Ms + 999) / 1000); }

}  // namespace

void TZebControlLogin::ZebButton1Click(TObject*) {
  TZebGUIServerModule* Server = ZebServerInstance();
  TZebGUISession* Session = ZebSession();
  if (!Server || !Session) return;
  // The session's address: the client's own behind a trusted balancer.
  const std::string Address = Session->RemoteHost();
  // Many addresses at once are held to one attempt every few seconds; the
  // server's own machine is not held back by them.
  TZebServerLoginBackoff& ServerWide = Server->ServerLimits().MonitorLoginServerBackoff();
  const bool Local = Session->MonitorTrusted();
  if (!Local) {
    const TZebServerLoginBackoff::TAttempt Wide = ServerWide.Begin();
    if (!Wide.StateChange.empty()) Server->AddLog(Wide.StateChange);
    if (!Wide.Allowed) {
      ShowMessage("Too many failed logins on this server. Try again in " + Seconds(Wide.WaitMs) + " s.");
      return;
    }
  }
  TZebAddressBackoff& Backoff = Server->ServerLimits().MonitorLoginBackoff();
  const TZebAddressBackoff::TAttempt Attempt = Backoff.Begin(Address);
  if (!Attempt.Allowed) {
    Server->AddLog("Server monitor login from " + Address + " held back after " + std::to_string(Attempt.Failures) +
                   " failed attempts.");
    ShowMessage("Too many failed logins. Try again in " + Seconds(Attempt.WaitMs) + " s.");
    return;
  }
  ++FLoginAttempts;
  bool Valid = false;
  if (Server->OnControlPanelLogin) {
    const TZebControlPanelLoginEvent Handler = Server->OnControlPanelLogin;
    // The session's application object stands for the session (its ZebSession()).
    Handler(Session->ZebApplication(), ZebEdit1->Text(), ZebEdit2->Text(), Valid, FLoginAttempts);
  }
  if (!Valid) {
    Server->AddLog("Server monitor login refused for " + Address + " (attempt " + std::to_string(Attempt.Failures) +
                   ").");
    ShowMessage(Attempt.NextWaitMs > 0 ? "Login refused. Try again in " + Seconds(Attempt.NextWaitMs) + " s."
                                       : std::string("Login refused."));
    return;
  }
  Backoff.Succeeded(Address);
  if (!Local) ServerWide.Succeeded();
  // A logged-in monitor is the administrator's: anonymous ones give way to it.
  if (Session->ServerMonitor()) Session->SetMonitorTrusted(true);
  if (VerifyOnly) {
    SetModalResult(mrOk);
    return;
  }
  ShowMonitor();
}

void TZebControlLogin::ZebButton2Click(TObject*) { Close(); }

void TZebControlLogin::ShowMonitor() {
  TZebGUISession* Session = ZebSession();
  TZebGUIMainModule* Module = GUIMainModule();
  if (!Session || !Module) return;
  auto* Monitor = ZebCreateForm<TServerControlPanelForm>(Session->ZebApplication());
  // The monitor becomes the session's main form; the login form only hides,
  // since its own click is still being answered.
  Module->RegisterFormInstance(Monitor, true, false);
  Hide();
  Monitor->Show();
  Session->AnnounceMainForm(Monitor->JSObjectName());
}

ZEB_REGISTER_FRAME(TZebControlLogin);

}  // namespace zeb
