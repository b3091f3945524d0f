// The server monitor in a real server: statistics grids, the sessions list,
// terminating sessions, the login form and the shutdown item.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "forms/zeb_main_module.h"
#include "http/server_limits.h"
#include "monitor/monitor_format.h"
#include "monitor/monitor_server.h"
#include "monitor/server_control_panel_form.h"
#include "monitor/zeb_control_login.h"
#include "platform/http_util.h"
#include "server/server_module.h"
#include "session/zeb_gui_session.h"
#include "support/latency_report.h"

namespace zeb::monitortest {
namespace {

using namespace std::chrono_literals;

// The monitor opened by itself, so the session count is its own session.
TEST(MonitorTest, StatusGridsShowFixedTextsAndValues) {
  TMonitorServer Server;
  TPage Monitor = OpenPage(Server.Port(), "/server");
  ASSERT_EQ(Monitor.Reply.Status, 200);
  // On failure, the status and the first 3000 characters of the body show what the server sent
  // instead of a session.
  ASSERT_FALSE(Monitor.Id.empty()) << Monitor.Reply.Status << Monitor.Reply.Body.substr(0, 3000);
  Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    EXPECT_EQ(F.Caption(), "Monitor Server - ZebGUI Server");
    EXPECT_EQ(F.ZebPageControl->ActivePage(), F.ZebTabSheetA);
    struct Cell { TZebStringGrid* Grid; int Col, Row; const char* Text; };
    const Cell Fixed[] = {
        {F.ZebStringGrid1, 1, 0, "Current"}, {F.ZebStringGrid1, 2, 0, "Peak"}, {F.ZebStringGrid1, 3, 0, "Max"},
        {F.ZebStringGrid1, 0, 1, "Sessions"}, {F.ZebStringGrid1, 0, 2, "Requests"},
        {F.ZebStringGrid1, 0, 3, "Purged Files/Folders"}, {F.ZebStringGrid1, 1, 4, "Sent"},
        {F.ZebStringGrid1, 2, 4, "Received"}, {F.ZebStringGrid1, 3, 4, "Compression"},
        {F.ZebStringGrid1, 0, 5, "Bytes"}, {F.ZebStringGrid1, 1, 6, "Day(s)"}, {F.ZebStringGrid1, 2, 6, "H : M : S"},
        {F.ZebStringGrid1, 0, 7, "Uptime"},
        {F.ZebStringGrid2, 1, 0, "Current"}, {F.ZebStringGrid2, 2, 0, "Peak"},
        {F.ZebStringGrid2, 0, 1, "Memory (Internal)"}, {F.ZebStringGrid2, 0, 2, "Memory (Process)"},
        {F.ZebStringGrid2, 0, 3, "CPU Load (System)"}, {F.ZebStringGrid2, 3, 4, "Max"},
        {F.ZebStringGrid2, 0, 5, "GDI Objects"}, {F.ZebStringGrid2, 0, 6, "USER Objects"},
        {F.ZebStringGrid2, 0, 7, "Handles"}, {F.ZebStringGrid2, 0, 8, "Connections (Pooled)"},
        {F.ZebStringGrid4, 3, 0, "Max"}, {F.ZebStringGrid4, 0, 1, "Total Threads"},
        {F.ZebStringGrid4, 0, 2, "Active Threads"}, {F.ZebStringGrid4, 0, 3, "Pooled Threads"},
        // Values: the monitor's own session, the limits, no GDI objects here.
        {F.ZebStringGrid1, 1, 1, "1"}, {F.ZebStringGrid1, 3, 1, "5000"}, {F.ZebStringGrid1, 3, 2, "50"},
        {F.ZebStringGrid2, 1, 5, "-"}, {F.ZebStringGrid2, 2, 5, "-"}, {F.ZebStringGrid2, 1, 6, "-"},
        {F.ZebStringGrid2, 2, 6, "-"}, {F.ZebStringGrid2, 3, 5, "none on Linux"},
        {F.ZebStringGrid2, 3, 6, "none on Linux"},
        {F.ZebStringGrid2, 3, 7, "200"}, {F.ZebStringGrid4, 3, 1, "250"}, {F.ZebStringGrid4, 3, 3, "250"},
    };
    // Column and row are streamed with each failure, because many cells share the same grid and
    // text.
    for (const Cell& C : Fixed) EXPECT_EQ(C.Grid->Cells(C.Col, C.Row), C.Text) << C.Col << "," << C.Row;
    // std::stoi throws on text that is not a number, which fails the test as an exception rather
    // than as an expectation.
    EXPECT_GT(std::stoi(F.ZebStringGrid2->Cells(1, 7)), 0);  // open descriptors
    // Memory and load vary from run to run, so only their unit suffixes are checked.
    EXPECT_NE(F.ZebStringGrid2->Cells(1, 2).find(" K"), std::string::npos);
    EXPECT_NE(F.ZebStringGrid2->Cells(1, 3).find(" %"), std::string::npos);
    EXPECT_NE(F.ZebStringGrid1->Cells(3, 5).find("%"), std::string::npos);
    EXPECT_EQ(F.ZebStringGrid2->ColWidths(0), 140);
    // The stored minimum bounds the window; the stored client size is above it.
    EXPECT_EQ(F.Constraints().MinWidth, 400);
    EXPECT_EQ(F.Constraints().MinHeight, 210);
    EXPECT_EQ(F.ClientWidth(), 774);
    EXPECT_EQ(F.ClientHeight(), 325);
  });
  // The constraints also reach the browser, as a JS object in the page.
  EXPECT_NE(Monitor.Reply.Body.find("minWidth:400,minHeight:210"), std::string::npos);
  // The uptime script and the start time reach the page.
  EXPECT_NE(Monitor.Reply.Body.find("var startTime=_pd_(\""), std::string::npos);
}

TEST(MonitorTest, HeaderCellsAreGreyAndBold) {
  TMonitorServer Server;
  TPage Monitor = OpenPage(Server.Port(), "/server");
  Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    struct Case { TZebStringGrid* Grid; int Col, Row; bool Header; };
    const Case Cases[] = {
        {F.ZebStringGrid1, 0, 3, true}, {F.ZebStringGrid1, 2, 0, true}, {F.ZebStringGrid1, 1, 4, true},
        {F.ZebStringGrid1, 2, 6, true}, {F.ZebStringGrid1, 1, 1, false}, {F.ZebStringGrid1, 2, 5, false},
        {F.ZebStringGrid1, 1, 7, false}, {F.ZebStringGrid2, 3, 4, true}, {F.ZebStringGrid2, 1, 6, false},
        {F.ZebStringGrid2, 0, 8, true}, {F.ZebStringGrid4, 1, 0, true}, {F.ZebStringGrid4, 1, 2, false},
    };
    for (const Case& C : Cases) {
      // Fresh attributes for each cell keep one cell's styling from carrying into the next check.
      TZebCellAttribs Attribs(true, false);
      std::string Value = C.Grid->Cells(C.Col, C.Row);
      // The draw handler is called directly, the way the grid calls it while rendering.
      C.Grid->OnDrawCell(C.Grid, C.Col, C.Row, Value, Attribs);
      // Header cells are the ones drawn grey and bold; data cells get neither.
      EXPECT_EQ(Attribs.Color() == 0xE0E0E0, C.Header) << C.Grid->Name() << " " << C.Col << "," << C.Row;
      EXPECT_EQ(Attribs.Font().Style().Contains(fsBold), C.Header) << C.Grid->Name() << " " << C.Col << "," << C.Row;
    }
  });
}

TEST(MonitorTest, StatisticsFollowTheLoad) {
  TMonitorServer Server;
  TPage Monitor = OpenPage(Server.Port(), "/server");
  // Three page sessions plus the monitor make four, both current and peak.
  for (int I = 0; I < 3; ++I) ASSERT_FALSE(OpenPage(Server.Port(), "/").Id.empty());
  std::string Written = Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    // The timer handler is called directly instead of waiting for the timer, so the grids are
    // refreshed at once.
    F.StatTimerTimer(&F);
    EXPECT_EQ(F.ZebStringGrid1->Cells(1, 1), "4");
    EXPECT_EQ(F.ZebStringGrid1->Cells(2, 1), "4");
  });
  // The changed cell goes to the browser.
  EXPECT_NE(Written.find("\"4\""), std::string::npos) << Written;
}

// Finds a session's row of the list.
bool Locate(TServerControlPanelForm& F, const std::string& Id) {
  // False when the list was never built. On success the dataset's current record moves to that
  // row, so later FieldByName calls read it.
  return F.SessionsDS() && F.SessionsDS()->Locate("session_id", Id);
}

TColor RowColor(TServerControlPanelForm& F) {
  TZebCellAttribs Attribs(true, false);
  // Draws column 0 of the current record with fresh attributes, so the colour comes from the row
  // alone.
  F.SessionsGrid->OnDrawColumnCell(F.SessionsGrid, 0, Attribs, F.SessionsGrid->Columns().Items(0), 1);
  return Attribs.Color();
}

TEST(MonitorTest, SessionsListShowsEverySession) {
  TMonitorServer Server;
  TPage Monitor = OpenPage(Server.Port(), "/server");
  TPage A = OpenPage(Server.Port(), "/");
  TPage B = OpenPage(Server.Port(), "/");
  // The user string holds HTML; the columns below have AllowHTML off, so it is stored and shown as
  // plain text.
  Server.InSession(A.Id, [](TZebGUISession& S) { S.SetUserString("<b>alice</b>"); });
  Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    // The sessions tab stays hidden until the menu item builds the list.
    EXPECT_FALSE(F.TabSessions->TabVisible());
    F.ShowSessions1Click(&F);
    EXPECT_TRUE(F.TabSessions->TabVisible());
    EXPECT_EQ(F.ZebPageControl->ActivePage(), F.TabSessions);
    EXPECT_TRUE(F.TermToolButton->Enabled());
    ASSERT_NE(F.SessionsDS(), nullptr);
    // Three rows: the monitor, A and B.
    EXPECT_EQ(F.SessionsDS()->RecordCount(), 3);
    EXPECT_EQ(F.ZebStatusBar1->Panels().Panel(0).Text(), "Total Sessions: 3");
    // rfind at position 0 returning 0 means the text starts with the prefix.
    EXPECT_EQ(F.ZebStatusBar1->Panels().Panel(1).Text().rfind("Last Updated: ", 0), 0u);
    ASSERT_TRUE(Locate(F, A.Id));
    EXPECT_EQ(F.SessionsDS()->FieldByName("ip_address").AsString(), "127.0.0.1");
    EXPECT_EQ(F.SessionsDS()->FieldByName("user_string").AsString(), "<b>alice</b>");
    EXPECT_TRUE(F.SessionsDS()->FieldByName("status").IsNull());
    EXPECT_EQ(RowColor(F), clNone);
    ASSERT_TRUE(Locate(F, B.Id));
    ASSERT_TRUE(Locate(F, Monitor.Id));
    EXPECT_TRUE(F.SessionsDS()->FieldByName("server_monitor").AsBoolean());
    // The monitor's own row is drawn in its own colour, unlike A's, which is left at clNone.
    EXPECT_EQ(RowColor(F), 0xE0FFE0);
    // The columns as the list shows them; none has a header menu.
    EXPECT_EQ(F.SessionsGrid->Columns().Count(), 8);
    EXPECT_EQ(F.SessionsGrid->Columns().Items(0).Title().Caption, "Session ID");
    EXPECT_EQ(F.SessionsGrid->Columns().Items(0).Width(), 160);  // a whole id fits
    EXPECT_TRUE(F.SessionsGrid->Columns().Items(7).ActionColumn.Enabled);
    for (int I = 0; I < 8; ++I) {
      EXPECT_FALSE(F.SessionsGrid->Columns().Items(I).MenuEnabled);
      EXPECT_FALSE(F.SessionsGrid->Columns().Items(I).AllowHTML);
    }
  });
}

TEST(MonitorTest, ALockedSessionIsReportedNotWaitedFor) {
  TMonitorServer Server;
  TPage Monitor = OpenPage(Server.Port(), "/server");
  TPage A = OpenPage(Server.Port(), "/");
  TZebGUISession* Held = Server.FindSession(A.Id);
  ASSERT_NE(Held, nullptr);
  std::atomic<bool> Locked{false}, Release{false};
  // The holder keeps A locked until Release, which is only set after InMonitor returns.
  std::thread Holder([&] {
    Held->LockSession();
    Locked = true;
    while (!Release) std::this_thread::sleep_for(5ms);
    Held->ReleaseSession();
  });
  while (!Locked) std::this_thread::sleep_for(5ms);
  Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    // Release comes only after this action ends, so a reading that waited for A's lock would never
    // finish; the 5 s bound shows it gives up instead.
    F.SetLockWaits({100, 300});
    const auto Start = std::chrono::steady_clock::now();
    F.ShowSessions1Click(&F);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, 5s);
    ASSERT_TRUE(Locate(F, A.Id));
    EXPECT_EQ(F.SessionsDS()->FieldByName("user_string").AsString(), "Could not lock session");
    // A session that could not be locked still gets a row, with a status and text that say so.
    EXPECT_EQ(F.SessionsDS()->FieldByName("status").AsInteger(), msNotReadable);
    EXPECT_EQ(RowColor(F), 0xD0D0D0);
    // The monitor's own session is read at once.
    ASSERT_TRUE(Locate(F, Monitor.Id));
    EXPECT_TRUE(F.SessionsDS()->FieldByName("status").IsNull());
  });
  Release = true;
  Holder.join();
  // The busy marks are all released: the reading left none behind.
  EXPECT_EQ(Held->Busy(), 0);
}

TEST(MonitorTest, TerminatingOneSessionAsksThenEndsIt) {
  TMonitorServer Server;
  TPage Monitor = OpenPage(Server.Port(), "/server");
  TPage A = OpenPage(Server.Port(), "/");
  std::string Written = Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    F.ShowSessions1Click(&F);
    ASSERT_TRUE(Locate(F, A.Id));
    // The action column of the current record (A, after Locate) only asks for confirmation; the
    // question is in the written JavaScript.
    F.SessionsGridColumnActionClick(F.SessionsGrid->Columns().Items(7), 0);
  });
  // The quotes around the id are escaped because the question sits inside a JS string.
  EXPECT_NE(Written.find("Session with Id = \\\"" + A.Id + "\\\" will be terminated. Proceed?"), std::string::npos)
      << Written;
  Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    // A No answer leaves the session alone; only Yes ends it and marks its row.
    F.TerminateSessionConfirmed(A.Id, mrNo);
    EXPECT_FALSE(Server.FindSession(A.Id)->Frozen());
    F.TerminateSessionConfirmed(A.Id, mrYes);
    ASSERT_TRUE(Locate(F, A.Id));
    EXPECT_EQ(F.SessionsDS()->FieldByName("status").AsInteger(), msTerminated);
    EXPECT_EQ(RowColor(F), 0xD0D0FF);
  });
  TZebGUISession* Ended = Server.FindSession(A.Id);
  // A terminated session is either gone from the server already or frozen.
  EXPECT_TRUE(Ended == nullptr || Ended->Frozen());
}

TEST(MonitorTest, OwnSessionCannotBeTerminated) {
  TMonitorServer Server;
  TPage Monitor = OpenPage(Server.Port(), "/server");
  std::string Written = Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    F.ShowSessions1Click(&F);
    ASSERT_TRUE(Locate(F, Monitor.Id));
    F.SessionsGridColumnActionClick(F.SessionsGrid->Columns().Items(7), 0);
    // Even a Yes answer for the monitor's own id is refused.
    F.TerminateSessionConfirmed(Monitor.Id, mrYes);
  });
  EXPECT_NE(Written.find("Current session can not be terminated"), std::string::npos) << Written;
  EXPECT_FALSE(Server.FindSession(Monitor.Id)->Frozen());
}

TEST(MonitorTest, WithoutAdminNothingIsTerminatedOrShutDown) {
  TMonitorServer Server({.SessionMonitor = true, .Admin = false, .Login = {}});
  TPage Monitor = OpenPage(Server.Port(), "/server");
  TPage A = OpenPage(Server.Port(), "/");
  std::string Written = Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    // With Admin off, the shutdown item is disabled and so is the terminate button, but the list
    // itself still shows.
    EXPECT_FALSE(F.Admin());
    EXPECT_FALSE(F.ShutdownServer->Enabled());
    F.ShowSessions1Click(&F);
    EXPECT_TRUE(F.TabSessions->TabVisible());
    EXPECT_FALSE(F.TermToolButton->Enabled());
    ASSERT_TRUE(Locate(F, A.Id));
    F.SessionsGridColumnActionClick(F.SessionsGrid->Columns().Items(7), 0);
    // Answers that arrive anyway change nothing.
    F.TerminateSessionConfirmed(A.Id, mrYes);
    F.TerminateAllConfirmed(mrYes);
    F.ShutdownServerClick(&F);
    F.ShutdownConfirmed(mrYes);
  });
  EXPECT_NE(Written.find("This requires admin privilege."), std::string::npos) << Written;
  // The action column answers with the privilege message and never asks the termination question.
  EXPECT_EQ(Written.find("will be terminated. Proceed?"), std::string::npos);
  EXPECT_FALSE(Server.FindSession(A.Id)->Frozen());
  // Even a confirmed shutdown leaves the server running without admin.
  EXPECT_FALSE(Server.Module().GetTerminated());
}

TEST(MonitorTest, TerminateAllSparesTheMonitor) {
  TMonitorServer Server;
  TPage Monitor = OpenPage(Server.Port(), "/server");
  // Only the monitor: nothing is purged.
  std::string Written = Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    F.ShowSessions1Click(&F);
    F.TermToolButtonClick(&F);
    F.TerminateAllConfirmed(mrYes);
    // With only the monitor alive, terminating all still leaves its one row.
    EXPECT_EQ(F.SessionsDS()->RecordCount(), 1);
  });
  EXPECT_NE(Written.find("All Sessions will be terminated. Proceed?"), std::string::npos) << Written;
  EXPECT_FALSE(Server.FindSession(Monitor.Id)->Frozen());
  // With two more, both end and the monitor stays.
  TPage A = OpenPage(Server.Port(), "/");
  TPage B = OpenPage(Server.Port(), "/");
  Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    // The list is rebuilt by hand, since it does not show A and B until it is refreshed.
    F.UpdateSessionsDS();
    EXPECT_EQ(F.SessionsDS()->RecordCount(), 3);
    F.TerminateAllConfirmed(mrYes);
  });
  for (const std::string& Id : {A.Id, B.Id}) {
    TZebGUISession* S = Server.FindSession(Id);
    EXPECT_TRUE(S == nullptr || S->Frozen()) << Id;
  }
  EXPECT_FALSE(Server.FindSession(Monitor.Id)->Frozen());
}

TEST(MonitorTest, WithoutTheSessionMonitorTheListStaysHidden) {
  TMonitorServer Server({.SessionMonitor = false, .Admin = true, .Login = {}});
  TPage Monitor = OpenPage(Server.Port(), "/server");
  Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    EXPECT_FALSE(F.Sessions1->Enabled());
    F.ShowSessions1Click(&F);
    EXPECT_FALSE(F.TabSessions->TabVisible());
    // With the session monitor off, the menu item builds no dataset and the page stays on the
    // statistics tab.
    EXPECT_EQ(F.SessionsDS(), nullptr);
    EXPECT_EQ(F.ZebPageControl->ActivePage(), F.ZebTabSheetA);
  });
}

TEST(MonitorTest, ShutdownAsAdminTerminatesTheServer) {
  TMonitorServer Server;
  TPage Monitor = OpenPage(Server.Port(), "/server");
  std::string Written = Server.InMonitor(Monitor.Id, [&](TServerControlPanelForm& F) {
    EXPECT_TRUE(F.ShutdownServer->Enabled());
    F.ShutdownServerClick(&F);
    // A No answer leaves the server running; the Yes that follows terminates it.
    F.ShutdownConfirmed(mrNo);
    EXPECT_FALSE(Server.Module().GetTerminated());
    F.ShutdownConfirmed(mrYes);
  });
  EXPECT_NE(Written.find("The server will be shut down. Proceed?"), std::string::npos) << Written;
  EXPECT_TRUE(Server.Module().GetTerminated());
}

// Runs a login attempt on the session's login form; returns what it wrote.
std::string TryLogin(TMonitorServer& Server, const std::string& Id, const std::string& User,
                     const std::string& Password) {
  return Server.InSession(Id, [&](TZebGUISession& S) {
    // Until a login succeeds the session's main form is the login dialog; an ASSERT here only
    // leaves the lambda.
    auto* Login = dynamic_cast<TZebControlLogin*>(S.MainModule()->MainForm());
    ASSERT_NE(Login, nullptr);
    Login->ZebEdit1->SetText(User);
    Login->ZebEdit2->SetText(Password);
    // The click handler is called directly, so the request path and its address rate limits are
    // skipped.
    Login->ZebButton1Click(Login);
  });
}

TEST(MonitorTest, LoginDecidesByTheHandlerOnly) {
  std::vector<int> Attempts;
  TMonitorServer Server({.Login = [&](const std::string& User, const std::string& Password, bool& Valid, int Attempt) {
                           Attempts.push_back(Attempt);
                           Valid = User == "admin" && Password == "secret";
                         }});
  TPage Page = OpenPage(Server.Port(), "/server");
  Server.InSession(Page.Id, [](TZebGUISession& S) {
    auto* Login = dynamic_cast<TZebControlLogin*>(S.MainModule()->MainForm());
    ASSERT_NE(Login, nullptr);
    EXPECT_EQ(Login->ZebEdit1->Text(), "");
    EXPECT_EQ(Login->ZebEdit2->Text(), "");
  });
  // Empty fields are passed to the handler too, as the second attempt.
  TryLogin(Server, Page.Id, "admin", "wrong");
  TryLogin(Server, Page.Id, "", "");
  Server.InSession(Page.Id, [](TZebGUISession& S) {
    auto* Login = dynamic_cast<TZebControlLogin*>(S.MainModule()->MainForm());
    ASSERT_NE(Login, nullptr);
    EXPECT_EQ(Login->LoginAttempts(), 2);
  });
  TryLogin(Server, Page.Id, "admin", "secret");
  // The form numbers attempts from 1 and passes each number to the handler.
  EXPECT_EQ(Attempts, (std::vector<int>{1, 2, 3}));
  // After the accepted login the main form is the control panel, so InMonitor finds it on the
  // statistics tab.
  Server.InMonitor(Page.Id, [](TServerControlPanelForm& F) { EXPECT_EQ(F.ZebPageControl->ActivePage(), F.ZebTabSheetA); });
}

TEST(MonitorTest, RepeatedRefusalsMakeTheNextAttemptWait) {
  std::vector<int> Attempts;
  TMonitorServer Server({.Login = [&](const std::string& User, const std::string& Password, bool& Valid, int Attempt) {
                           Attempts.push_back(Attempt);
                           Valid = User == "admin" && Password == "secret";
                         }});
  TPage Page = OpenPage(Server.Port(), "/server");
  // These refusals plus the one below make kFreeRefusals calls; the expected {1, 2, 3} holds only
  // while kFreeRefusals is 3.
  for (int I = 0; I < TZebControlLogin::kFreeRefusals - 1; ++I) TryLogin(Server, Page.Id, "admin", "guess");
  const auto Before = std::chrono::steady_clock::now();
  TryLogin(Server, Page.Id, "admin", "guess");
  // Even the right password waits: the handler is not asked meanwhile.
  const std::string Written = TryLogin(Server, Page.Id, "admin", "secret");
  // The wait lasts one second from the last refusal, so a slow machine could see it over; the test
  // is skipped rather than failed.
  if (std::chrono::steady_clock::now() - Before >= std::chrono::seconds(1))
    GTEST_SKIP() << "the machine took a second over two requests; the pause was over";
  EXPECT_NE(Written.find("Too many failed logins. Try again in 1 s."), std::string::npos) << Written;
  EXPECT_EQ(Attempts, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(Server.LogText().find("Server monitor login refused for 127.0.0.1 (attempt 3)."), std::string::npos);
  EXPECT_EQ(Server.LogText().find("guess"), std::string::npos);  // typed texts stay out of the log
  // 1100 ms is past the one-second wait, so the next attempt reaches the handler again as attempt
  // 4.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  TryLogin(Server, Page.Id, "admin", "secret");
  EXPECT_EQ(Attempts, (std::vector<int>{1, 2, 3, 4}));
  Server.InMonitor(Page.Id, [](TServerControlPanelForm& F) { EXPECT_EQ(F.ZebPageControl->ActivePage(), F.ZebTabSheetA); });
}

// The monitor is a session like any other: its address's new-session rate
// and its share of live sessions hold for it too, so that /server is no
// side door into the session table.
TEST(MonitorTest, MonitorSessionsAreNoSideDoor) {
  TMonitorServer Server;
  TZebGUIServerLimits& Limits = Server.Module().ServerLimits();
  Limits.NewSessionsPerIPPerMinute = 5;
  // Five new sessions from one address use up its rate of five per minute.
  for (int I = 0; I < 5; ++I) EXPECT_FALSE(OpenPage(Server.Port(), "/server", "127.0.0.7").Id.empty()) << I;
  std::atomic<bool> Stop{false};
  std::atomic<int> Refused{0};
  // Keeps asking for new monitor sessions from the same address and counts the refusal pages it
  // gets back.
  std::thread Flood([&] {
    while (!Stop)
      if (OpenPage(Server.Port(), "/server", "127.0.0.7")
              .Reply.Body.find("Too many new sessions from IP: 127.0.0.7") != std::string::npos)
        ++Refused;
  });
  // Over twenty refusals show the flood is being turned away before other visitors are measured.
  EXPECT_TRUE(test::WaitFor([&] { return Refused > 20; }));
  // Meanwhile other visitors (each from an address of its own: the rate holds
  // for every address) get their pages and files.
  std::vector<double> Pages, Files;
  // The file is written into the files folder so that /files/hello.txt can be fetched during the
  // flood.
  std::ofstream(Server.Module().GetFilesFolderPath() + "hello.txt") << "hello";
  for (int I = 0; I < 10; ++I) {
    auto Start = test::TLatencyClock::now();
    const TPage Page = OpenPage(Server.Port(), "/", "127.0.1." + std::to_string(I + 1));
    Pages.push_back(test::MillisecondsSince(Start));
    EXPECT_FALSE(Page.Id.empty()) << I;
    Start = test::TLatencyClock::now();
    EXPECT_EQ(test::Get(Server.Port(), "/files/hello.txt").Body, "hello");
    Files.push_back(test::MillisecondsSince(Start));
  }
  Stop = true;
  Flood.join();
  test::ReportLatencies("monitor_flood_other_address_sessions", Pages);
  test::ReportLatencies("monitor_flood_other_address_files", Files);
  // Refused requests create no session: at most the five allowed plus one per visitor.
  EXPECT_LE(Server.SessionCount(), 5 + 10);
  // Its address's share of live sessions holds for it too.
  Limits.NewSessionsPerIPPerMinute = 0;
  Limits.MaxSessionsPerIP = 3;
  std::vector<TPage> Held;
  for (int I = 0; I < 3; ++I) {
    Held.push_back(OpenPage(Server.Port(), "/server", "127.0.0.8"));
    EXPECT_FALSE(Held.back().Id.empty()) << I;
  }
  // A fourth takes the place of the oldest, whose page never called back:
  // the address still holds three.
  const int Before = Server.SessionCount();
  // The new session is admitted from the same address, and the count stays put because one old
  // session goes.
  EXPECT_FALSE(OpenPage(Server.Port(), "/server", "127.0.0.8").Id.empty());
  EXPECT_EQ(Server.SessionCount(), Before);
  // The one that goes is the oldest of the three held.
  EXPECT_EQ(Server.FindSession(Held[0].Id), nullptr);
  // Another address is not affected by the cap on 127.0.0.8.
  EXPECT_FALSE(OpenPage(Server.Port(), "/server", "127.0.0.9").Id.empty());
}

TEST(MonitorTest, LoginBackoffFollowsTheAddressNotTheSession) {
  std::vector<std::string> Tried;
  std::mutex Lock;
  TMonitorServer Server({.Login = [&](const std::string& User, const std::string& Password, bool& Valid, int) {
                           // The handler runs on server threads, so Tried is guarded by the mutex.
                           std::lock_guard<std::mutex> Guard(Lock);
                           Tried.push_back(Password);
                           Valid = User == "admin" && Password == "secret";
                         }});
  // Every refusal says so; the third makes the address wait.
  const auto Start = std::chrono::steady_clock::now();
  const TPage First = OpenPage(Server.Port(), "/server", "127.0.0.5");
  // An empty button name means the page has no login dialog, and the posts below would mean
  // nothing.
  ASSERT_FALSE(TwinOf(First.Reply.Body, "ZebButton1").empty()) << First.Reply.Body.substr(0, 2000);
  EXPECT_NE(PostLogin(Server.Port(), First, "127.0.0.5", 0, "admin", "one").find("Login refused."), std::string::npos);
  EXPECT_NE(PostLogin(Server.Port(), First, "127.0.0.5", 1, "admin", "two").find("Login refused."), std::string::npos);
  // Seq counts up per session from 0; the third refusal already announces the one-second wait.
  EXPECT_NE(PostLogin(Server.Port(), First, "127.0.0.5", 2, "admin", "three").find("Login refused. Try again in 1 s."),
            std::string::npos);
  // A new monitor session of the same address brings no fresh attempts.
  const TPage Second = OpenPage(Server.Port(), "/server", "127.0.0.5");
  // Seq starts again at 0 for the new session, yet the address's wait still holds.
  const std::string Held = PostLogin(Server.Port(), Second, "127.0.0.5", 0, "admin", "secret");
  // The wait began at the third refusal; if a second has passed since Start, it may be over, so
  // the test is skipped.
  if (std::chrono::steady_clock::now() - Start >= std::chrono::seconds(1))
    GTEST_SKIP() << "the machine took a second over five requests; the pause was over";
  EXPECT_NE(Held.find("Too many failed logins. Try again in 1 s."), std::string::npos) << Held.substr(0, 500);
  // Another address is not held back.
  const TPage Other = OpenPage(Server.Port(), "/server", "127.0.0.6");
  PostLogin(Server.Port(), Other, "127.0.0.6", 0, "admin", "secret");
  Server.InMonitor(Other.Id, [](TServerControlPanelForm& F) { EXPECT_EQ(F.ZebPageControl->ActivePage(), F.ZebTabSheetA); });
  EXPECT_EQ(Tried, (std::vector<std::string>{"one", "two", "three", "secret"}));
  const std::string Log = Server.LogText();
  EXPECT_NE(Log.find("Server monitor login refused for 127.0.0.5 (attempt 3)."), std::string::npos);
  EXPECT_NE(Log.find("Server monitor login from 127.0.0.5 held back after 3 failed attempts."), std::string::npos);
}

TEST(MonitorFormat, Texts) {
  EXPECT_EQ(ZebMonitorThousands(0), "0");
  EXPECT_EQ(ZebMonitorThousands(999), "999");
  EXPECT_EQ(ZebMonitorThousands(1000), "1,000");
  EXPECT_EQ(ZebMonitorThousands(1234567), "1,234,567");
  EXPECT_EQ(ZebMonitorThousands(-1234), "-1,234");
  EXPECT_EQ(ZebMonitorRate(0.253), "25.3%");
  EXPECT_EQ(ZebMonitorLoad(0.5), "50.0 %");
  EXPECT_EQ(ZebMonitorCut("abc", 2), "ab");
  // Cut counts characters, not bytes: cutting the two-byte character plus the three-byte one to 1
  // keeps the first two bytes.
  EXPECT_EQ(ZebMonitorCut("\xC3\xA4\xE2\x82\xAC", 1), "\xC3\xA4");  // never half a character
  // A four-byte character counts as one, so two characters are seven bytes and the trailing x is
  // dropped.
  EXPECT_EQ(ZebMonitorCut("\xE2\x82\xAC\xF0\x9F\x98\x80x", 2), "\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(ZebMonitorCut("ab", 30), "ab");
  // Zero and negative times give "-".
  EXPECT_EQ(ZebMonitorActiveTime(0), "-");
  EXPECT_EQ(ZebMonitorActiveTime(-1), "-");
  // The value is in days: one day plus 2 h 3 min 4 s gives "1:02:03:04".
  EXPECT_EQ(ZebMonitorActiveTime(1.0 + (2 * 3600 + 3 * 60 + 4) / 86400.0), "1:02:03:04");
  EXPECT_EQ(ZebMonitorActiveTime(5 / 86400.0), "0:00:00:05");
}

}  // namespace
}  // namespace zeb::monitortest
