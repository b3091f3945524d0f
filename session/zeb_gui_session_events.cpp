// Event dispatch of the session: finding the target object, running its
// handler (on a worker thread with synchronous operations), errors and
// alerts, layout suspension, idle time and callbacks from external windows.

#include <charconv>

#include "http/terminate_page.h"
#include "js/ext_object.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/handler_call.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "platform/interlocked.h"
#include "server/exceptions.h"
#include "server/server_module.h"
#include "session/session_manager.h"
#include "session/session_worker.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

void TZebGUISession::HandleEvent() {
  TZebMainModuleBase* Module = FZebMainModule;
  if (Module && !Module->MainForm() && !Module->LoginForm()) {
    // An event that the page sent while its session was ending (a window's
    // deactivation as its main form closed) finds the session's own end: the
    // page keeps the end-of-session page it was given. Only a session that
    // never had its main form answers with the error.
    if (!FTerminated && !Module->Terminated) {
      FTerminateMessage = Module->ServerMessages.InvalidSessionMessage + " ( Session is not initialized. )";
      FExceptionTerminateTemplate = true;
    }
    FTerminated = true;
    return;
  }
  FDataEvent = false;
  FUploadEvent = false;
  const std::string Event = GetQuery("Evt");
  // Names are short identifiers; anything longer is refused outright.
  if (Event.size() > kMaxNameLength || GetQuery("Obj").size() > kMaxNameLength ||
      GetQuery("_uo_").size() > kMaxNameLength) {
    if (FResponse) FResponse->ResponseNo = 400;
    Response.clear();
    FServer->AddLog("Event refused: oversized object or event name [" + FSessionId + "]");
    return;
  }
  FLastAjaxEvent = Event;
  if (!Event.empty()) {
    const bool Idle = SameText(Event, "timer") || GetQuery("idle") == "1";
    if (Idle)
      AddIdleCounter();
    else
      ResetIdleCounter();
    if (!FindObject(GetQuery("Obj"))) {
      if (IgnoredObjectEvent(Event) || GetQuery("_a_") == "1") return;
      const std::string OwnerName = GetQuery("_uo_");
      if (!OwnerName.empty() && !FindObject(OwnerName)) return;
    }
    if (!Idle && !AutomaticEvent(Event)) FLastUserEventMs = SteadyNowMs();
    FDataEvent = SameText(Event, "data");
    // Only a request that carries a file is an upload (FIsUpload).
    FUploadEvent = FIsUpload && SameText(Event, "upload");
  }
  // The forms note their state before the first event of a request only:
  // what the request's events changed together goes out at its end.
  if (!FDataEvent && !FUploadEvent && FZebGUIApplication && !FFollowingEvent)
    FZebGUIApplication->SignalBeforeHandled();
  TExtThread::HandleEvent();
}

bool TZebGUISession::AutomaticEvent(const std::string& Event) {
  static const TStringList Events = [] {
    TStringList List;
    List.SetDelimiter(';');
    List.SetStrictDelimiter(true);
    List.SetDelimitedText(
        "_dummy_;resize;vpsize;move;activate;deactivate;show;hide;render;afterrender;boxready;afterlayout;"
        "focus;blur;blurchange;activeitemchange;selectionchange");
    return List;
  }();
  return Events.IndexOf(Event) >= 0;
}

bool TZebGUISession::IgnoredObjectEvent(const std::string& Event) {
  static const TStringList Events = [] {
    TStringList List;
    List.SetDelimiter(';');
    List.SetStrictDelimiter(true);
    List.SetDelimitedText(kIgnoredObjectEvents);
    return List;
  }();
  return Events.IndexOf(Event) >= 0;
}

const TStringList& TZebGUISession::TerminateTemplate() const {
  const TZebServerMessages& Messages = FZebMainModule ? FZebMainModule->ServerMessages : FServer->ServerMessages;
  return FExceptionTerminateTemplate ? Messages.ExceptionTemplate() : Messages.TerminateTemplate();
}

void TZebGUISession::HandleFollowingEvents() {
  const std::string CountText = QueryParam("_bn_");
  if (CountText.empty()) return;
  int Count = 0;
  const auto [End, Error] = std::from_chars(CountText.data(), CountText.data() + CountText.size(), Count);
  if (Error != std::errc() || End != CountText.data() + CountText.size() || Count < 1 || Count > kMaxFollowingEvents) {
    FServer->AddLog("Events refused: a request named no valid count of further events [" + FSessionId + "]");
    return;
  }
  // Taken before the first of them replaces the request's parameters.
  std::vector<std::string> Events;
  for (int I = 1; I <= Count; ++I) Events.push_back(QueryParam("_b" + std::to_string(I) + "_"));
  struct TFollowing {
    bool& Flag;
    explicit TFollowing(bool& F) : Flag(F) { Flag = true; }
    ~TFollowing() { Flag = false; }
  } Following(FFollowingEvent);
  for (const std::string& Event : Events) {
    if (Terminated() || (FZebMainModule && FZebMainModule->Terminated)) break;
    // Each runs under the session's id, with nothing of the one before.
    LoadQueryParams("_S_ID=" + FSessionId + "&" + Event);
    try {
      HandleEvent();
    } catch (const EZebAbort&) {
    } catch (const std::exception& E) {
      OnError("", &E);
    }
  }
}

bool TZebGUISession::AllowSynchronousOps() {
  FSyncMode = !FServerMonitor && FZebMainModule && FZebMainModule->EnableSynchronousOperations;
  return FSyncMode;
}

void TZebGUISession::ObjectHandler(TExtObject* Obj, const std::string& Event) {
  TZebGUISessionManager* M = Manager();
  if (M && AllowSynchronousOps()) {
    FLastTime = GetTickCount();
    TZebSessionWorkerThread* Worker = M->GetSessionWorker(this);
    Worker->PushEvent(Obj, Event);
    // The worker wakes us when the handler has finished or waits for the browser.
    SleepSession();
    return;
  }
  TExtThread::ObjectHandler(Obj, Event);
}

bool TZebGUISession::ProcessEventQueue() {
  if (!AllowSynchronousOps()) return false;
  TZebSessionWorkerThread* Worker = FWorker;
  if (!Worker) throw std::runtime_error("ProcessEventQueue(): Worker is not assigned.");
  if (!FIsAjax) throw EZebAbort();
  // Other requests of this session run meanwhile and may free anything.
  struct TNote {
    ~TNote() { NoteOtherThreadsRan(); }
  } Note;
  while (!Worker->ProcessEvent()) {
  }
  return true;
}

bool TZebGUISession::ProcessEvents(uint32_t DelayMS, bool Wait) {
  if (DelayMS != 0 && TicksSince(FLastTime, GetTickCount()) < DelayMS) return false;
  if (!Wait && FZebMainModule) {
    // The browser is asked for an empty event, so that it calls back without user action.
    if (TZebFormBase* Master = FZebMainModule->GetMasterForm()) {
      const std::string Name = Master->JSObjectName();
      if (!Name.empty()) AddJS("ajaxRequestNoParams(" + Name + ",\"_dummy_\");");
    }
  }
  const bool Result = ProcessEventQueue();
  if (DelayMS != 0) FLastTime = GetTickCount();
  return Result;
}

bool TZebGUISession::CheckCanBlock() {
  TZebSessionWorkerThread* Worker = FWorker;
  return Worker && Worker->CheckThread(true) && FBlockingDisabled <= 0 && !FHandlingException;
}

int TZebGUISession::NestedLevel() {
  TZebSessionWorkerThread* Worker = FWorker;
  return Worker ? Worker->BusyLevel() : -1;
}

void TZebGUISession::DetachWorker() {
  if (TZebGUISessionManager* M = Manager()) M->DetachSessionWorker(this, false);
}

// --- the component being served ---------------------------------------------------------------

void TZebGUISession::SetCurrentComponent(TComponent* Component) {
  FCurrentComponent = Component;
  FCurrentComponentName = Component ? Component->Name() : std::string();
  if (Component && !FCurrentComponentName.empty()) FLastEventSource = FCurrentComponentName;
}

void TZebGUISession::ForgetComponent(TComponent* Component) {
  if (!Component) return;
  if (FRare) std::erase(FRare->FCleanupList, Component);
  if (FCurrentComponent == Component) FCurrentComponent = nullptr;
  if (FLastEvent.Control == Component) {
    FLastEvent.Control = nullptr;
    FLastEvent.Obj = nullptr;
    FLastEvent.Valid = false;
  }
}

void TZebGUISession::BrowserClosed() {
  DisableBlocking();
  try {
    if (FZebMainModule)
      ZebCallHandler(FZebMainModule, "OnBrowserClose", FZebMainModule->OnBrowserClose, FZebMainModule);
  } catch (const EZebAbort&) {
  } catch (const std::exception& E) {
    // Nobody is left to see an alert.
    try {
      HandleException(&E, "OnBrowserClose", false);
    } catch (...) {
    }
  }
  EnableBlocking();
  TerminateAfterSecs(0, trBrowserClosed);
}

// --- errors -----------------------------------------------------------------------------------------

bool TZebGUISession::HandleException(const std::exception* E, const std::string& Source, bool AShowAlert) {
  if (!FServer) return false;
  return FServer->HandleException(FZebMainModule, E, AShowAlert, Source);
}

void TZebGUISession::OnError(const std::string& Msg, const std::exception* E) {
  if (E && dynamic_cast<const EZebAbort*>(E)) return;
  const std::string Message = Msg.empty() && E ? std::string(E->what()) : Msg;
  bool Handled;
  FHandlingException = true;
  try {
    if (E) {
      Handled = HandleException(E, "", true);
    } else {
      const std::runtime_error Temporary(Message);
      Handled = HandleException(&Temporary, "", true);
    }
  } catch (...) {
    Handled = false;
  }
  FHandlingException = false;
  if (!Handled) {
    FExceptionOccured = true;
    ShowAlert(Message);
  }
}

void TZebGUISession::AddException(TComponent* Component, const std::exception* E, const std::string& Info) {
  std::string Line;
  if (Component) {
    if (!Component->Name().empty()) Line += Component->Name() + ":";
    Line += Component->ClassName() + ":";
  }
  try {
    if (E) HandleException(E, Info, false);
  } catch (...) {
  }
  if (E) Line += E->what();
  TRareState& State = Rare();
  Line += State.FAlertString;
  State.FAlertString.clear();
  State.FExceptionChain.Add(Info + " : " + Line);
}

void TZebGUISession::ShowAlert(const std::string& Msg) {
  std::string Message = Msg;
  if (Message.empty() || Message.back() != '.') Message += '.';
  if (FAlertDisabled) {
    Rare().FAlertString = Message;
    return;
  }
  // The alert appears even when the reply's own script fails.
  Response = "try{" + Response.str() + "}finally{alert(" + StrToJS(Message) + ");}";
}

// --- layouts ------------------------------------------------------------------------------------------

void TZebGUISession::SuspendLayouts(bool AutoResume) {
  int32_t& Counter = AutoResume ? FAutoSuspendLayouts : FSuspendLayouts;
  if (Counter != 0) return;
  Counter = 1;
  JSCode("Ext.suspendLayouts();");
}

void TZebGUISession::ManualResumeLayouts() {
  if (FSuspendLayouts <= 0) return;
  if (--FSuspendLayouts == 0) JSCode("Ext.resumeLayouts(true);");
}

void TZebGUISession::AutoResumeLayouts() {
  if (FAutoSuspendLayouts <= 0) return;
  if (--FAutoSuspendLayouts == 0) JSCode("Ext.resumeLayouts(true);");
}

void TZebGUISession::ResumeLayouts() {
  ManualResumeLayouts();
  AutoResumeLayouts();
}

// --- idle time ------------------------------------------------------------------------------------------

void TZebGUISession::AddIdleCounter() {
  const uint32_t Now = GetTickCount();
  FIdleTimer += static_cast<int32_t>(TicksSince(FIdleCounter, Now));
  FIdleCounter = Now;
}

void TZebGUISession::ResetIdleCounter() {
  FIdleTimer = 0;
  FIdleCounter = GetTickCount();
}

int32_t TZebGUISession::GetIdleTimer() {
  AddIdleCounter();
  return FIdleTimer;
}

// --- callbacks from external windows ----------------------------------------------------------------------

void TZebGUISession::ProcessCallBack(const std::string& Params) {
  std::string Target;
  if (Params.empty()) {
    Target = "HandleEvent?" + ReplaceAll(FRequest ? FRequest->QueryParams : std::string(), "&__EXCB__=1", "");
  } else {
    Target = Params;
    while (!Target.empty() && Target.front() == '/') Target.erase(0, 1);
  }
  std::string Url = GetURL();
  if (!Url.empty() && Url.back() == '/') Url.pop_back();
  const std::string S = Url + "/" + Target;
  // Everything in the action comes from the client: escaped for the attribute.
  Response = "<html><form id=\"private\" method=\"POST\" action=\"" + HtmlEscape(S) + "\" target=\"FRM_" +
             FSessionId + "\"><script>document.getElementById(\"private\").submit();window.close();</script></form>" +
             "</html>";
  FIsHTML = true;
}

}  // namespace zeb
