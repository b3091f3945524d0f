// The monitor's sessions list: an in-memory table in a data grid, refreshed
// from the live sessions with bounded waits.

#include <ctime>

#include "js/thread_scope.h"
#include "monitor/monitor_format.h"
#include "monitor/server_control_panel_form.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

constexpr TColor kTerminatedColor = 0xD0D0FF;  // light red (#FFD0D0)
constexpr TColor kNotReadableColor = 0xD0D0D0;
constexpr TColor kMonitorColor = 0xE0FFE0;      // light green
// The list is read on every sixth tick of the 5 s timer (the first included).
constexpr int kTicksPerRefresh = 6;

// Finds the live session list through the monitor session's own manager, or failing that through
// the server's session layer when that layer is a TZebSessionLayer; null when neither yields a
// manager, and the caller then shows an empty list.
TZebGUISessions* LiveSessions(TZebGUISession* Own) {
  TZebGUISessionManager* Manager = Own ? Own->Manager() : nullptr;
  if (!Manager)
    if (auto* Layer = dynamic_cast<TZebSessionLayer*>(ZebServerInstance() ? ZebServerInstance()->SessionLayer() : nullptr))
      Manager = Layer->Manager();
  return Manager ? &Manager->Sessions() : nullptr;
}

}  // namespace

// Opens the sessions tab once: nothing happens without a server, when the server options lack
// soEnableSessionMonitor, or when the tab already shows. The table is built before the tab shows.
// The tick count is reset, so refreshes go on from count 0. Only an administrator gets the
// terminate button enabled. The last call fills the list at once, which works because the tab has
// just become the active page that UpdateSessionsDS requires.
void TServerControlPanelForm::ShowSessions1Click(TObject*) {
  TZebGUIServerModule* S = Server();
  if (!S || !S->Options.Contains(soEnableSessionMonitor) || TabSessions->TabVisible()) return;
  CreateSessionsDS();
  TabSessions->SetTabVisible(true);
  ZebPageControl->SetActivePage(TabSessions);
  FSessTicks = 0;
  ZebTimerSess->SetEnabled(true);
  TermToolButton->SetEnabled(FAdmin);
  UpdateSessionsDS();
}

void TServerControlPanelForm::RefreshToolButtonClick(TObject*) { UpdateSessionsDS(); }

// The post-increment tests the old count, so counts 0, 6, 12 and so on refresh: the first tick
// after the tab opens, then every sixth. Once the form is closing, ticks return before the count
// moves.
void TServerControlPanelForm::ZebTimerSessTimer(TObject*) {
  if (FClosing) return;
  if (FSessTicks++ % kTicksPerRefresh == 0) UpdateSessionsDS();
}

// Runs its body once per form: a second call returns here, so the columns and data source are
// built only the first time.
void TServerControlPanelForm::CreateSessionsDS() {
  if (FSessionsDS) return;
  // The in-memory table needs no support library here, so there is no
  // "missing library" case to report.
  FSessionsDS = std::make_unique<TMemoryDataSet>();
  TMemoryDataSet& D = *FSessionsDS;
  D.AddFieldDef("session_id", ftString, 30);
  D.AddFieldDef("ip_address", ftString, 20);
  D.AddFieldDef("active_time", ftDateTime);
  D.AddFieldDef("idle_secs", ftInteger);
  D.AddFieldDef("last_event", ftString, 30);
  D.AddFieldDef("last_event_source", ftString, 30);
  D.AddFieldDef("user_string", ftString, 50);
  D.AddFieldDef("server_monitor", ftBoolean);
  D.AddFieldDef("status", ftInteger);
  // A unique index on session_id keeps each session to one row, and it is the field that
  // MarkRowTerminated locates by.
  D.AddIndex("sessIndex", "session_id", true);
  D.SetIndexName("sessIndex");
  // The list is refilled on every refresh: rows keep their key (what a click
  // in the grid names) by their session id.
  D.SetKeyFields("session_id");
  FSessionsDataSource = std::make_unique<TDataSource>(&D);

  SessionsGrid->SetDataSource(FSessionsDataSource.get());
  SessionsGrid->WebOptions().Paged = false;
  SessionsGrid->LoadMask().Message = "Loading...";
  SessionsGrid->SetForceFit(true);
  TZebDBGridColumns& Columns = SessionsGrid->Columns();
  Columns.Clear();
  // Every column is read-only and has no column menu; the helper returns the column so that the
  // action column can be set up further.
  auto Add = [&Columns](const char* Field, const char* Title, int Width) -> TZebDBGridColumn& {
    TZebDBGridColumn& Column = Columns.Add(Field);
    Column.Title().Caption = Title;
    Column.SetWidth(Width);
    Column.ReadOnly = true;
    Column.MenuEnabled = false;
    return Column;
  };
  // Wide enough for a whole id (10 characters and the time stamp).
  Add("session_id", "Session ID", 160);
  Add("ip_address", "IP", 91);
  Add("active_time", "Active Time", 91);
  Add("idle_secs", "Idle Secs", 82);
  Add("last_event", " Last Event", 95);
  Add("last_event_source", "Event Source", 88);
  Add("user_string", "User String", 114);
  // The action column is bound to no field; its only button has id 0.
  TZebDBGridColumn& Actions = Add("", " Actions", 56);
  Actions.Alignment = taCenter;
  Actions.Sortable = false;
  Actions.ActionColumn.Enabled = true;
  Actions.ActionColumn.AddButton(0, "trash", "Terminate this session");
}

// Refreshes only while the table exists and the sessions tab is the active page, so a hidden tab
// takes no session locks. The dataset is opened on the first refresh, and its active_time text
// hook is set just then, once.
void TServerControlPanelForm::UpdateSessionsDS() {
  if (!FSessionsDS || ZebPageControl->ActivePage() != TabSessions) return;
  TMemoryDataSet& D = *FSessionsDS;
  if (!D.Active()) {
    D.CreateDataSet();
    D.FieldByName("active_time").OnGetText = [](const TField& F) {
      return F.IsNull() ? std::string("-") : ZebMonitorActiveTime(F.AsDateTime().Value);
    };
  }
  TZebGUISession* Own = OwnSession();
  std::vector<TZebSessionSnapshot> Rows;
  // Without a session list, Rows stays empty and the table is emptied. A failure while reading one
  // session goes to the server log when there is a server.
  if (TZebGUISessions* List = LiveSessions(Own)) {
    TZebGUIServerModule* S = Server();
    Rows = ZebReadSessions(*List, Own, FLockWaits, [S](const std::string& Message) {
      if (S) S->Logger().AddLog("TServerControlPanelForm.UpdateSessionsDS", Message);
    });
  }
  FillSessionsDS(Rows);
  // The count is taken after the refill, so it includes rows whose session could not be read.
  ZebStatusBar1->Panels().Panel(0).SetText("Total Sessions: " + std::to_string(D.RecordCount()));
  ZebStatusBar1->Panels().Panel(1).SetText("Last Updated: " + ZebMonitorDateTime(std::time(nullptr)));
}

// Replaces every row with the snapshot while controls are disabled. On any exception the pending
// append is cancelled and the controls are enabled again before the rethrow, so the grid is not
// left disabled. First puts the cursor on the first row.
void TServerControlPanelForm::FillSessionsDS(const std::vector<TZebSessionSnapshot>& Rows) {
  TMemoryDataSet& D = *FSessionsDS;
  D.DisableControls();
  try {
    D.EmptyDataSet();
    for (const TZebSessionSnapshot& R : Rows) {
      D.Append();
      D.FieldByName("session_id").SetValue(R.SessionId);
      D.FieldByName("ip_address").SetValue(R.IPAddress);
      // ActiveDays holds days as a fraction: a session active for 90 minutes arrives as 0.0625.
      D.FieldByName("active_time").SetValue(TDateTime{R.ActiveDays});
      // An ended session is idle for good: its count would only show the
      // time-out it was ended with.
      if (R.Readable && !R.Terminated) D.FieldByName("idle_secs").SetValue(R.IdleSecs);
      // Texts are cut to the sizes of their fields in CreateSessionsDS: 30, 30 and 50.
      D.FieldByName("last_event").SetValue(ZebMonitorCut(R.LastEvent, 30));
      D.FieldByName("last_event_source").SetValue(ZebMonitorCut(R.LastEventSource, 30));
      D.FieldByName("user_string").SetValue(ZebMonitorCut(R.UserString, 50));
      D.FieldByName("server_monitor").SetValue(R.ServerMonitor);
      // A normal row leaves status null, and DrawSessionRow reads a null status as 0 (msNormal).
      if (!R.Readable)
        D.FieldByName("status").SetValue(static_cast<int>(msNotReadable));
      else if (R.Terminated)
        D.FieldByName("status").SetValue(static_cast<int>(msTerminated));
      D.Post();
    }
    D.First();
  } catch (...) {
    D.Cancel();
    D.EnableControls();
    throw;
  }
  D.EnableControls();
}

// Colours by the dataset's current record. Terminated takes precedence, then not readable, then a
// monitor's own session; other rows keep the default colour.
void TServerControlPanelForm::DrawSessionRow(TZebCellAttribs& Attribs) {
  if (!FSessionsDS || !FSessionsDS->Active() || FSessionsDS->IsEmpty()) return;
  const int64_t Status = FSessionsDS->FieldByName("status").IsNull() ? 0 : FSessionsDS->FieldByName("status").AsInteger();
  if (Status == msTerminated)
    Attribs.SetColor(kTerminatedColor);
  else if (Status == msNotReadable)
    Attribs.SetColor(kNotReadableColor);
  else if (FSessionsDS->FieldByName("server_monitor").AsBoolean())
    Attribs.SetColor(kMonitorColor);
}

// Shows a session as ended without waiting for a refresh: status terminated and the idle count
// cleared, as FillSessionsDS does for ended sessions. An id not in the table changes nothing, and
// the next refresh rewrites the row from the live session anyway.
void TServerControlPanelForm::MarkRowTerminated(const std::string& SessionId) {
  if (!FSessionsDS || !FSessionsDS->Active()) return;
  if (!FSessionsDS->Locate("session_id", SessionId)) return;
  FSessionsDS->Edit();
  FSessionsDS->FieldByName("status").SetValue(static_cast<int>(msTerminated));
  FSessionsDS->FieldByName("idle_secs").Clear();
  FSessionsDS->Post();
}

}  // namespace zeb
