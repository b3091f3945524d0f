#pragma once
// TServerControlPanelForm: the server monitor, the main form of a session
// opened at /server. Its layout is ServerControlPanelForm.zfm; the code is
// split by concern:
//   server_control_panel_form.cpp      creation, statistics, menu, close
//   server_control_panel_sessions.cpp  the sessions list
//   server_control_panel_actions.cpp   terminating sessions, shutting down
// On Linux there are no GDI or USER objects: their rows keep their titles
// and show "-"; "Handles" counts the process's open file descriptors.

#include <memory>
#include <string>
#include <vector>

#include "controls/zeb_db_grid.h"
#include "controls/zeb_menu.h"
#include "controls/zeb_menu_item.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_status_bar.h"
#include "controls/zeb_string_grid.h"
#include "controls/zeb_tab_sheet.h"
#include "controls/zeb_timer.h"
#include "controls/zeb_tool_bar.h"
#include "controls/zeb_tool_button.h"
#include "forms/zeb_form.h"
#include "monitor/session_snapshot.h"
#include "platform/data_source.h"
#include "platform/memory_data_set.h"

namespace zeb {

class TZebGUIServerModule;
class TZebGUISession;

// Row status of the sessions list ("status" field).
enum TZebMonitorRowStatus { msNormal = 0, msTerminated = 1, msNotReadable = 2 };

class TServerControlPanelForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TServerControlPanelForm)
 public:
  explicit TServerControlPanelForm(TComponent* AOwner);
  ~TServerControlPanelForm() override;

  // Handlers named in the description.
  void ZebFormCreate(TObject* Sender);
  void ZebFormClose(TObject* Sender, TCloseAction& Action);
  void StatTimerTimer(TObject* Sender);
  void ZebTimerSessTimer(TObject* Sender);
  void ShowSessions1Click(TObject* Sender);
  void RefreshToolButtonClick(TObject* Sender);
  void TermToolButtonClick(TObject* Sender);
  void CloseFormClick(TObject* Sender);
  void ShutdownServerClick(TObject* Sender);
  void SessionsGridColumnActionClick(TZebDBGridColumn& Column, int ButtonId);

  // Work shared by the handlers (public for the tests).
  void UpdateStats();
  void CreateSessionsDS();
  void UpdateSessionsDS();
  // The answers of the confirmation questions.
  void TerminateSessionConfirmed(const std::string& SessionId, int Result);
  void TerminateAllConfirmed(int Result);
  void ShutdownConfirmed(int Result);

  bool Admin() const { return FAdmin; }
  TMemoryDataSet* SessionsDS() const { return FSessionsDS.get(); }
  int SessTicks() const { return FSessTicks; }
  // How long the list waits for a session that another request keeps locked.
  void SetLockWaits(const TZebSessionReadWaits& Waits) { FLockWaits = Waits; }

  TZebPageControl* ZebPageControl = nullptr;
  TZebTabSheet* ZebTabSheetA = nullptr;
  TZebTabSheet* ZebTabSheetB = nullptr;
  TZebTabSheet* ZebTabSheetD = nullptr;
  TZebTabSheet* TabSessions = nullptr;
  TZebStringGrid* ZebStringGrid1 = nullptr;
  TZebStringGrid* ZebStringGrid2 = nullptr;
  TZebStringGrid* ZebStringGrid4 = nullptr;
  TZebToolButton* RefreshToolButton = nullptr;
  TZebToolButton* TermToolButton = nullptr;
  TZebDBGrid* SessionsGrid = nullptr;
  TZebStatusBar* ZebStatusBar1 = nullptr;
  TZebMenuItem* Sessions1 = nullptr;
  TZebMenuItem* ShutdownServer = nullptr;
  TZebTimer* StatTimer = nullptr;
  TZebTimer* ClientTimer = nullptr;
  TZebTimer* ZebTimerSess = nullptr;

 private:
  TZebGUISession* OwnSession() const;
  TZebGUIServerModule* Server() const;
  void WriteFixedTexts();
  void SetupClientTimer();
  void DrawHeaderCell(int Grid, int ACol, int ARow, TZebCellAttribs& Attribs) const;
  void DrawSessionRow(TZebCellAttribs& Attribs);
  void FillSessionsDS(const std::vector<TZebSessionSnapshot>& Rows);
  void MarkRowTerminated(const std::string& SessionId);

  bool FAdmin = false;
  bool FClosing = false;
  int FSessTicks = 0;
  TZebSessionReadWaits FLockWaits;
  std::unique_ptr<TMemoryDataSet> FSessionsDS;
  std::unique_ptr<TDataSource> FSessionsDataSource;
};

}  // namespace zeb
