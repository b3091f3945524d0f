// The monitor's actions: terminating one session or all of them, and
// shutting the server down.

#include "js/thread_scope.h"
#include "monitor/server_control_panel_form.h"
#include "server/main_loop.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

constexpr const char* kShutdownNotice = "The server is shutting down.";

TZebGUISessions* SessionsOf(TZebGUISession* Own) {
  TZebGUISessionManager* Manager = Own ? Own->Manager() : nullptr;
  return Manager ? &Manager->Sessions() : nullptr;
}

}  // namespace

void TServerControlPanelForm::SessionsGridColumnActionClick(TZebDBGridColumn&, int ButtonId) {
  if (ButtonId != 0 || !FSessionsDS || !FSessionsDS->Active() || FSessionsDS->IsEmpty()) return;
  if (!FAdmin) {
    ShowMessage("This requires admin privilege.");
    return;
  }
  const std::string Id = FSessionsDS->FieldByName("session_id").AsString();
  TZebGUISession* Own = OwnSession();
  if (Own && Id == Own->SessionId()) {
    ShowMessage("Current session can not be terminated");
    return;
  }
  MessageDlg("Session with Id = \"" + Id + "\" will be terminated. Proceed?", mtWarning, mbYesNoCancel,
             [this, Id](TObject*, int Result) { TerminateSessionConfirmed(Id, Result); });
}

void TServerControlPanelForm::TerminateSessionConfirmed(const std::string& SessionId, int Result) {
  if (Result != mrYes || !FAdmin) return;
  TZebGUISession* Own = OwnSession();
  if (Own && SessionId == Own->SessionId()) return;
  if (TZebGUISessions* List = SessionsOf(Own)) List->PurgeSessionById(SessionId, trUserTerminated);
  MarkRowTerminated(SessionId);
}

void TServerControlPanelForm::TermToolButtonClick(TObject*) {
  if (!FSessionsDS) return;
  if (!FAdmin) {
    ShowMessage("This requires admin privilege.");
    return;
  }
  MessageDlg("All Sessions will be terminated. Proceed?", mtWarning, mbYesNoCancel,
             [this](TObject*, int Result) { TerminateAllConfirmed(Result); });
}

void TServerControlPanelForm::TerminateAllConfirmed(int Result) {
  if (Result != mrYes || !FAdmin || !FSessionsDS || !FSessionsDS->Active()) return;
  TZebGUISession* Own = OwnSession();
  TZebGUISessions* List = SessionsOf(Own);
  if (!List) return;
  // The listed ids first: purging does not touch the data set.
  std::vector<std::string> Ids;
  for (FSessionsDS->First(); !FSessionsDS->Eof(); FSessionsDS->Next())
    Ids.push_back(FSessionsDS->FieldByName("session_id").AsString());
  for (const std::string& Id : Ids)
    if (!Own || Id != Own->SessionId()) List->PurgeSessionById(Id, trUserTerminated);
  UpdateSessionsDS();
}

void TServerControlPanelForm::ShutdownServerClick(TObject*) {
  if (!FAdmin) {
    ShowMessage("This requires admin privilege.");
    return;
  }
  MessageDlg("The server will be shut down. Proceed?", mtWarning, mbYesNo,
             [this](TObject*, int Result) { ShutdownConfirmed(Result); });
}

void TServerControlPanelForm::ShutdownConfirmed(int Result) {
  if (Result != mrYes || !FAdmin) return;
  TZebGUIServerModule* S = Server();
  if (!S) return;
  TZebGUISession* Own = OwnSession();
  S->AddLog("Shutdown requested from the server monitor at " + (Own ? Own->RemoteHost() : std::string("?")) + ".");
  // The same orderly shutdown as SIGTERM: the main loop sees the flag and
  // runs it on the main thread, after this request has been answered.
  S->SetTerminated(true);
  // The page says so instead of showing figures that no longer change.
  if (Own) Own->Terminate(kShutdownNotice);
}

}  // namespace zeb
