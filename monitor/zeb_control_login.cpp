#include "monitor/zeb_control_login.h"

#include <algorithm>
#include <string>

#include "forms/zeb_form_create.h"
#include "forms/zeb_main_module.h"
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

void TZebControlLogin::ZebButton1Click(TObject*) {
  const auto Now = std::chrono::steady_clock::now();
  if (Now < FRetryAfter) {
    const auto Wait = std::chrono::ceil<std::chrono::seconds>(FRetryAfter - Now).count();
    ShowMessage("Too many failed logins. Try again in " + std::to_string(Wait) + " s.");
    return;
  }
  ++FLoginAttempts;
  bool Valid = false;
  TZebGUIServerModule* Server = ZebServerInstance();
  if (Server && Server->OnControlPanelLogin) {
    const TZebControlPanelLoginEvent Handler = Server->OnControlPanelLogin;
    // The session's application object stands for the session (its ZebSession()).
    TZebGUISession* Session = ZebSession();
    Handler(Session ? Session->ZebApplication() : nullptr, ZebEdit1->Text(), ZebEdit2->Text(), Valid, FLoginAttempts);
  }
  if (!Valid) {
    if (++FRefusals >= kFreeRefusals) {
      const int Doublings = std::min(FRefusals - kFreeRefusals, 6);
      FRetryAfter = Now + std::min<std::chrono::seconds>(std::chrono::seconds(1 << Doublings), kLongestPause);
    }
    if (Server) {
      TZebGUISession* Session = ZebSession();
      Server->AddLog("Server monitor login refused for " + (Session ? Session->RemoteHost() : std::string("?")) +
                     " (attempt " + std::to_string(FLoginAttempts) + ").");
    }
    return;
  }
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
