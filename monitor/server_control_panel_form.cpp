// The monitor form: creation, the statistics grids, the uptime row in the
// browser, the menu and closing.

#include "monitor/server_control_panel_form.h"

#include <ctime>

#include "forms/zeb_form_create.h"
#include "forms/zeb_main_module.h"
#include "http/server_limits.h"
#include "http/server_resources.h"
#include "http/server_stats.h"
#include "js/thread_scope.h"
#include "monitor/monitor_format.h"
#include "server/server_module.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// The resources rows that Linux has no counterpart of.
constexpr const char* kNotOnLinux = "none on Linux";

// Background of the header cells in the three statistics grids.
constexpr TColor kHeaderColor = 0xE0E0E0;
// The uptime row of the statistics grid.
constexpr int kUptimeRow = 7;

// Integer division drops the remainder: 1999 bytes with Unit 1000 shows "1 K". Bytes use 1000 and
// memory uses 1024.
std::string Kilo(uint64_t Value, uint64_t Unit) {
  return ZebMonitorThousands(static_cast<int64_t>(Value / Unit)) + " K";
}

}  // namespace

// Adds the form's event handlers, by name, to the table inherited from TZebForm, so they can be
// looked up by those names. The function-local static builds the table once, on the first call.
const TPublishedClass& TServerControlPanelForm::StaticPublished() {
  using C = TServerControlPanelForm;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebForm::StaticPublished())
                                           .Method("ZebFormCreate", &C::ZebFormCreate)
                                           .Method("ZebFormClose", &C::ZebFormClose)
                                           .Method("StatTimerTimer", &C::StatTimerTimer)
                                           .Method("ZebTimerSessTimer", &C::ZebTimerSessTimer)
                                           .Method("ShowSessions1Click", &C::ShowSessions1Click)
                                           .Method("RefreshToolButtonClick", &C::RefreshToolButtonClick)
                                           .Method("TermToolButtonClick", &C::TermToolButtonClick)
                                           .Method("CloseFormClick", &C::CloseFormClick)
                                           .Method("ShutdownServerClick", &C::ShutdownServerClick)
                                           .Build();
  return Table;
}

// Binds each member to the form component of the same name before any handler uses it.
TServerControlPanelForm::TServerControlPanelForm(TComponent* AOwner) : TZebForm(AOwner) {
  Bind(ZebPageControl, "ZebPageControl");
  Bind(ZebTabSheetA, "ZebTabSheetA");
  Bind(ZebTabSheetB, "ZebTabSheetB");
  Bind(ZebTabSheetD, "ZebTabSheetD");
  Bind(TabSessions, "TabSessions");
  Bind(ZebStringGrid1, "ZebStringGrid1");
  Bind(ZebStringGrid2, "ZebStringGrid2");
  Bind(ZebStringGrid4, "ZebStringGrid4");
  Bind(RefreshToolButton, "RefreshToolButton");
  Bind(TermToolButton, "TermToolButton");
  Bind(SessionsGrid, "SessionsGrid");
  Bind(ZebStatusBar1, "ZebStatusBar1");
  Bind(Sessions1, "Sessions1");
  Bind(ShutdownServer, "ShutdownServer");
  Bind(StatTimer, "StatTimer");
  Bind(ClientTimer, "ClientTimer");
  Bind(ZebTimerSess, "ZebTimerSess");
}

// The grid lets go of the data source before the data set goes.
TServerControlPanelForm::~TServerControlPanelForm() {
  if (SessionsGrid) SessionsGrid->SetDataSource(nullptr);
}

// Read from the calling thread's scope, so it is null on a thread that has no session set.
TZebGUISession* TServerControlPanelForm::OwnSession() const { return ZebSession(); }

TZebGUIServerModule* TServerControlPanelForm::Server() const { return ZebServerInstance(); }

// --- creation ---------------------------------------------------------------------------------------------

void TServerControlPanelForm::ZebFormCreate(TObject*) {
  TZebGUIServerModule* S = Server();
  TZebGUISession* Session = OwnSession();
  // Taken once at creation; the action handlers check this flag, not the session.
  FAdmin = Session && Session->MonitorAdmin();
  SetCaption((S ? S->Title : std::string()) + " - " + "ZebGUI Server");
  // The browser counts the uptime from the server's start; the skew corrects
  // a browser whose clock or time zone differs from the server's.
  const std::time_t Start = S ? S->GetStartTime() : std::time(nullptr);
  Script().Clear();
  // The script stores the start stamp in zebVars.monStart and the gap between the browser clock
  // and the server clock in zebVars.monSkew. A gap under five seconds is dropped, so only real
  // clock or time-zone gaps shift the count. For example, a browser clock two hours ahead gives
  // about 7200000 ms, which the timer subtracts.
  Script().Add("var startTime=_pd_(\"" + ZebMonitorStamp(Start) + "\");zebVars.monStart=startTime;" +
               "zebVars.monSkew=new Date()-_pd_(\"" + ZebMonitorStamp(std::time(nullptr)) + "\");" +
               "if(Math.abs(zebVars.monSkew)<5000)zebVars.monSkew=0;");
  // The client event returns early until monStart exists, so it relies on this script having run.
  SetupClientTimer();

  StatTimer->SetEnabled(true);
  // The session list menu is enabled only when the server options include the session monitor.
  if (S && S->Options.Contains(soEnableSessionMonitor)) Sessions1->SetEnabled(true);
  // Only an administrator may shut the server down from here.
  ShutdownServer->SetEnabled(FAdmin);

  // The three grids share one drawing routine and pass their number, so it can pick that grid's
  // extra header rows.
  ZebStringGrid1->OnDrawCell = [this](TObject*, int ACol, int ARow, std::string&, TZebCellAttribs& A) {
    DrawHeaderCell(1, ACol, ARow, A);
  };
  ZebStringGrid2->OnDrawCell = [this](TObject*, int ACol, int ARow, std::string&, TZebCellAttribs& A) {
    DrawHeaderCell(2, ACol, ARow, A);
  };
  ZebStringGrid4->OnDrawCell = [this](TObject*, int ACol, int ARow, std::string&, TZebCellAttribs& A) {
    DrawHeaderCell(4, ACol, ARow, A);
  };
  // Column 0 holds the row captions, so it is widened in each grid.
  for (TZebStringGrid* Grid : {ZebStringGrid1, ZebStringGrid2, ZebStringGrid4}) Grid->SetColWidths(0, 140);
  SessionsGrid->OnColumnActionClick = [this](TZebDBGridColumn& Column, int ButtonId) {
    SessionsGridColumnActionClick(Column, ButtonId);
  };
  // Every sessions row goes through DrawSessionRow, which gets only its attributes.
  SessionsGrid->OnDrawColumnCell = [this](TObject*, int, TZebCellAttribs& A, TZebDBGridColumn&, int) {
    DrawSessionRow(A);
  };

  // The figures are filled before the captions. The two write different cells, so their order does
  // not change the result.
  UpdateStats();
  ZebPageControl->SetActivePage(ZebTabSheetA);
  WriteFixedTexts();
  // The main module's hook runs last, after the form is fully set up, so it can change any part of
  // it.
  if (TZebGUIMainModule* Module = GUIMainModule(); Module && Module->OnServerMonitorCreate)
    Module->DoServerMonitorCreate(this);
}

void TServerControlPanelForm::SetupClientTimer() {
  // The timer writes through grid 1's client-side store. Without a store, no client event is set
  // and the uptime figures stay empty.
  TExtObject* Store = ZebStringGrid1->Store();
  if (!Store) return;
  const std::string S = RemoveJSDelimeter(Store->FJSName);
  // The row is passed quoted, as "7", like the column numbers after it.
  const std::string Row = "\"" + std::to_string(kUptimeRow) + "\"";
  TStringList Lines;
  Lines.Add("function(sender)");
  Lines.Add("{");
  Lines.Add("var z=zebVars;if(!z.monStart)return;");
  // ms is the uptime in browser time corrected by the skew, never negative; r is the seconds past
  // the last whole day. For example, ms = 90061000 gives day 1 and r = 3661, shown as "01:01:01".
  Lines.Add("var ms=Math.max(0,new Date()-(z.monSkew||0)-z.monStart),r=Math.floor(ms%86400000/1000);");
  Lines.Add("function p(n){return (n<10?\"0\":\"\")+n;}");
  Lines.Add("_srd_(" + S + "," + Row + ",\"1\",String(Math.floor(ms/86400000)),\"\");");
  Lines.Add("_srd_(" + S + "," + Row + ",\"2\",p(Math.floor(r/3600))+\":\"+p(Math.floor(r%3600/60))+\":\"+p(r%60),\"\");");
  Lines.Add("}");
  ClientTimer->SetClientEvent(Lines);
}

void TServerControlPanelForm::WriteFixedTexts() {
  // Row writes a header row from column 1 on. Column writes captions down column 0 from row 1,
  // skipping empty entries but still counting them so that later captions keep their row.
  auto Row = [](TZebStringGrid* G, int R, std::initializer_list<const char*> Texts) {
    int C = 1;
    for (const char* T : Texts) G->SetCells(C++, R, T);
  };
  auto Column = [](TZebStringGrid* G, std::initializer_list<const char*> Texts) {
    int R = 1;
    for (const char* T : Texts) {
      if (*T) G->SetCells(0, R, T);
      ++R;
    }
  };
  Row(ZebStringGrid1, 0, {"Current", "Peak", "Max"});
  // The two empty entries keep "Uptime" on row 7, the row that the client timer writes.
  Column(ZebStringGrid1, {"Sessions", "Requests", "Purged Files/Folders", "", "Bytes", "", "Uptime"});
  Row(ZebStringGrid1, 4, {"Sent", "Received", "Compression"});
  Row(ZebStringGrid1, 6, {"Day(s)", "H : M : S"});

  Row(ZebStringGrid2, 0, {"Current", "Peak"});
  // The last caption depends on keep-alive at creation time and is not rewritten later.
  const bool KeepAlive = Server() && Server()->GetKeepAlive();
  Column(ZebStringGrid2, {"Memory (Internal)", "Memory (Process)", "CPU Load (System)", "", "GDI Objects",
                          "USER Objects", "Handles", KeepAlive ? "Connections (Pooled)" : "Connections"});
  Row(ZebStringGrid2, 4, {"Current", "Peak", "Max"});

  Row(ZebStringGrid4, 0, {"Current", "Peak", "Max"});
  Column(ZebStringGrid4, {"Total Threads", "Active Threads", "Pooled Threads"});
}

void TServerControlPanelForm::DrawHeaderCell(int Grid, int ACol, int ARow, TZebCellAttribs& Attribs) const {
  // Header cells are column 0, row 0, and the sub-header rows that WriteFixedTexts fills: rows 4
  // and 6 of grid 1 and row 4 of grid 2. Grid 4 has no extra header rows.
  bool Header = ACol == 0 || ARow == 0;
  if (Grid == 1) Header = Header || ARow == 4 || ARow == 6;
  if (Grid == 2) Header = Header || ARow == 4;
  if (!Header) return;
  Attribs.SetColor(kHeaderColor);
  Attribs.Font().SetStyle({fsBold});
}

// --- statistics -------------------------------------------------------------------------------------------

void TServerControlPanelForm::StatTimerTimer(TObject*) {
  // Without a server, the timer disables itself so that it stops firing.
  if (!Server()) {
    StatTimer->SetEnabled(false);
    return;
  }
  // A tick that arrives after closing has begun updates nothing.
  if (FClosing) return;
  UpdateStats();
}

void TServerControlPanelForm::UpdateStats() {
  TZebGUIServerModule* S = Server();
  if (!S || FClosing) return;
  // Stats, resources and limits are read fresh on each call; the grids keep no history.
  TZebGUIServerStats& St = S->Stats();
  TZebGUIServerResources& R = S->Resources();
  TZebGUIServerLimits& L = S->ServerLimits();
  // N prints the number plainly, while Kilo and the rate formatters add units or separators.
  auto N = [](int64_t V) { return std::to_string(V); };
  auto Set = [](TZebStringGrid* G, int C, int Row, const std::string& V) { G->SetCells(C, Row, V); };

  Set(ZebStringGrid1, 1, 1, N(St.ActiveSessions()));
  Set(ZebStringGrid1, 2, 1, N(St.PeakSessions()));
  Set(ZebStringGrid1, 3, 1, N(L.MaxSessions));
  Set(ZebStringGrid1, 1, 2, N(St.ActiveRequests()));
  Set(ZebStringGrid1, 2, 2, N(St.PeakRequests()));
  Set(ZebStringGrid1, 3, 2, N(L.MaxRequests));
  Set(ZebStringGrid1, 1, 3, N(St.FoldersInGarbage()));
  Set(ZebStringGrid1, 2, 3, N(St.PeakFoldersInGarbage()));
  Set(ZebStringGrid1, 1, 5, Kilo(St.BytesSent(), 1000));
  Set(ZebStringGrid1, 2, 5, Kilo(St.BytesReceived(), 1000));
  Set(ZebStringGrid1, 3, 5, ZebMonitorRate(St.CompressionRate()));

  Set(ZebStringGrid2, 1, 1, Kilo(R.GetMemoryUsed(), 1024));
  Set(ZebStringGrid2, 2, 1, Kilo(R.GetPeakMemory(), 1024));
  Set(ZebStringGrid2, 1, 2, Kilo(R.GetProcessMemoryUsed(), 1024));
  Set(ZebStringGrid2, 2, 2, Kilo(R.GetPeakProcessMemory(), 1024));
  Set(ZebStringGrid2, 1, 3, ZebMonitorLoad(R.GetCPUUsage()));
  Set(ZebStringGrid2, 2, 3, ZebMonitorLoad(R.GetPeakCPUUsage()));
  // Linux has no GDI or USER objects: a dash, and the last column says why.
  for (int C = 1; C <= 2; ++C) Set(ZebStringGrid2, C, 5, "-");
  for (int C = 1; C <= 2; ++C) Set(ZebStringGrid2, C, 6, "-");
  Set(ZebStringGrid2, 3, 5, kNotOnLinux);
  Set(ZebStringGrid2, 3, 6, kNotOnLinux);
  Set(ZebStringGrid2, 1, 7, N(R.GetHandles()));
  Set(ZebStringGrid2, 2, 7, N(R.GetPeakHandles()));
  if (S->GetKeepAlive()) Set(ZebStringGrid2, 3, 7, N(S->HTTPServerOptions.MaxPoolSize));
  Set(ZebStringGrid2, 1, 8, N(St.HTTPConnections()));
  Set(ZebStringGrid2, 2, 8, N(St.PeakConnections()));

  Set(ZebStringGrid4, 1, 1, N(St.SessionsTotalThreads()));
  Set(ZebStringGrid4, 2, 1, N(St.PeakSessionsTotalThreads()));
  Set(ZebStringGrid4, 3, 1, N(L.ThreadPoolSize));
  Set(ZebStringGrid4, 1, 2, N(St.SessionsActiveThreads()));
  Set(ZebStringGrid4, 2, 2, N(St.PeakSessionsActiveThreads()));
  Set(ZebStringGrid4, 1, 3, N(St.SessionsPooledThreads()));
  Set(ZebStringGrid4, 2, 3, N(St.PeakSessionsPooledThreads()));
  Set(ZebStringGrid4, 3, 3, N(L.ThreadPoolSize));

  // The main module's update hook runs after every refresh of the grids.
  if (TZebGUIMainModule* Module = GUIMainModule(); Module && Module->OnServerMonitorUpdate)
    Module->DoServerMonitorUpdate(this);
}

// --- menu and closing -------------------------------------------------------------------------------------

void TServerControlPanelForm::CloseFormClick(TObject*) { Close(); }

void TServerControlPanelForm::ZebFormClose(TObject*, TCloseAction&) {
  // Set before the timers stop, so any tick that still arrives returns at once.
  FClosing = true;
  StatTimer->SetEnabled(false);
  ZebTimerSess->SetEnabled(false);
  // Cancel: the session ends with its main form, and the page shows the
  // end-of-session page (the form is closing already, so this closes
  // nothing again).
  SetModalResult(mrCancel);
}

// Named for the session layer, which creates it by name for a monitor session.
ZEB_REGISTER_FRAME(TServerControlPanelForm);

}  // namespace zeb
