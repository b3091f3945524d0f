/*
 * Drives a browser Ext.util.TaskRunner from the server. LoadCompleted creates the runner once,
 * registers it in zebVars._timers and calls Prepare. Prepare builds the task through BuildTask
 * while FPrepared is false; otherwise it just starts or stops the task. The setters clear
 * FPrepared or call Prepare, but only in web mode, after loading and once the runner exists. Ticks
 * arrive as "timer" events in JSEventHandler, which runs OnTimer.
 */
#include "controls/zeb_timer.h"

#include "components/zeb_script_text.h"
#include "js/ext_object.h"
#include "js/js_markers.h"
#include "js/thread_scope.h"

namespace zeb {

namespace {

// Puts a newline between lines and none after the last, so {"a","b"} gives "a\nb" and an empty
// list gives "", which counts as no client script.
std::string JoinedLines(const TStringList& Lines) {
  std::string Text;
  for (int I = 0; I < Lines.Count(); ++I) Text += (I ? "\n" : "") + Lines[I];
  return Text;
}

}  // namespace

const TPublishedClass& TZebTimer::StaticPublished() {
  using C = TZebTimer;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebComponent::StaticPublished())
          .Int("Interval", &C::Interval, &C::SetInterval, 0, 0xFFFFFFFFLL)
          .Bool("Enabled", &C::Enabled, &C::SetEnabled)
          .Bool("RunOnce", &C::RunOnce, &C::SetRunOnce)
          .Bool("ChainMode", &C::ChainMode, &C::SetChainMode)
          .Strings("ClientEvent", &C::ClientEvent, &C::SetClientEvent)
          .Bool("DummyEvents", &C::DummyEvents, &C::SetDummyEvents)
          .Bool("Sequenced", &C::Sequenced, &C::SetSequenced)
          .Event("OnTimer", &C::GetOnTimer, &C::SetOnTimer)
          // Every event that reaches the timer, after its own handling.
          .Event("OnEventHandler", static_cast<TZebAjaxEvent C::*>(&C::OnAjaxEvent))
          .Build();
  return Table;
}

TZebTimer::TZebTimer(TComponent* AOwner) : TZebComponent(AOwner) {
  // This default skeleton joins to non-empty text, so RunBody still emits the cEvent call for it.
  for (const char* Line : {"function(sender)", "{", " ", "}"}) FClientEvent.Add(Line);
}

TZebTimer::~TZebTimer() {
  if (!FWebMode || !FRunner) return;
  // The page forgets the runner; a destructor must not fail the request.
  try {
    // Browser code is queued only while a session thread is current, and the runner is stopped
    // only when it is enabled and prepared, the state in which Prepare started it.
    if (CurrentSessionThread()) {
      FJSHelper->JSCode("zebVars._timers[\"" + RemoveJSDelimeter(FRunner->FJSName) + "\"]=null;", FRunner);
      if (FEnabled && FPrepared) Stop();
    }
  } catch (...) {
  }
  FEnabled = false;
  delete FTask;
  FTask = nullptr;
  // The runner is the component's twin: the base destructor frees it.
}

// --- properties -------------------------------------------------------------------------------------

void TZebTimer::SetInterval(uint32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  // Clearing FPrepared makes the next Prepare rebuild the task with the new interval; a disabled
  // timer waits until SetEnabled for that.
  FPrepared = false;
  if (FWebMode && FRunner && FEnabled && !FIsLoading) Prepare();
}

void TZebTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (FWebMode && FRunner && !FIsLoading) Prepare();
}

void TZebTimer::SetRunOnce(bool Value) {
  FRunOnce = Value;
  if (Value) FChainMode = false;
}

void TZebTimer::SetClientEvent(const TStringList& Value) { FClientEvent.Assign(Value); }

void TZebTimer::SetOnTimer(TNotifyEvent Value) {
  const bool Had = static_cast<bool>(OnTimer);
  OnTimer = std::move(Value);
  if (!FWebMode || FIsLoading || !FRunner) return;
  if (!OnTimer) {
    SetEnabled(false);
  } else if (!Had && !FDummyEvents) {
    // The task was built without the call to the server.
    FPrepared = false;
    if (FEnabled) Prepare();
  }
}

// --- the browser's runner and task ----------------------------------------------------------------------

std::string TZebTimer::RunBody() const {
  if (!FRunner) return "";
  const std::string N = FRunner->FJSName;
  std::string Body;
  if (!JoinedLines(FClientEvent).empty()) Body = N + ".cEvent(" + N + ");";
  // With Sequenced on and DummyEvents off this adds ajaxRequest(N, "timer"); in any other case
  // ",{notSeq:1}" goes before the closing parenthesis.
  if (FDummyEvents || OnTimer)
    Body += "ajaxRequest(" + N + ", \"timer\"" + std::string(FDummyEvents || !FSequenced ? ",{notSeq:1}" : "") + ");";
  return Body;
}

void TZebTimer::LoadCompleted() {
  if (FWebMode && !FRunner) {
    FRunner = TExtObject::NewJSCreate<TExtObject>("Ext.util.TaskRunner");
    SetJSComponent(FRunner);
    // This is the runner's own polling period in milliseconds; each task's Interval is set on the
    // task in BuildTask.
    FJSHelper->JSConfig("interval", {50}, FRunner);
    FJSHelper->JSAssign("zebStop", {FJSHelper->JSFunction("this.stopAll()")}, FRunner);
    FJSHelper->JSCode("zebVars._timers[\"" + RemoveJSDelimeter(FRunner->FJSName) + "\"]=" + FRunner->FJSName + ";",
                      FRunner);
    Prepare();
  }
  TZebComponent::LoadCompleted();
}

void TZebTimer::Prepare() {
  if (!FRunner) return;
  if (FPrepared) {
    if (FEnabled)
      Start();
    else
      Stop();
    return;
  }
  FPrepared = true;
  // A running old task is stopped before it is replaced, and a disabled timer gets a built but
  // unstarted task.
  if (FEnabled) Stop();
  BuildTask();
  if (FEnabled) Start();
}

void TZebTimer::BuildTask() {
  delete FTask;
  FTask = TExtObject::NewJSCreate<TExtObject>("Object");
  const std::string Text = JoinedLines(FClientEvent);
  // The client script goes onto the runner as cEvent, where the call in RunBody finds it.
  if (!Text.empty()) FJSHelper->JSAssignText("cEvent", PrepareJSFunction(Text), FRunner);
  FJSHelper->JSConfig("run", {FJSHelper->JSFunction(RunBody())}, FTask);
  FJSHelper->JSConfig("interval", {static_cast<int64_t>(FInterval)}, FTask);
  // With repeat 1 the task runs once; chain mode restarts it from JSEventHandler after each
  // handler.
  if (RunOnce() || FChainMode) FJSHelper->JSConfig("repeat", {1}, FTask);
}

void TZebTimer::Start() {
  FJSHelper->JSCall("start", {FTask}, FRunner);
  // The first run comes one interval after the start, not at once.
  FJSHelper->JSCode("\x01.taskRunTime=\x01.taskStartTime;", FTask);
}

void TZebTimer::Stop() { FJSHelper->JSCallCatch("stopAll", "", FRunner); }

// --- ticks ----------------------------------------------------------------------------------------------

void TZebTimer::JSEventHandler(const std::string& EventName, TZebStrings&) {
  if (EventName != "timer") return;
  if (!FEnabled) {
    Stop();
    return;
  }
  // The timer is disabled before the handler runs, so OnTimer may enable it again.
  if (RunOnce()) SetEnabled(false);
  // The handler may free the timer (or its form): then the tick ends here.
  if (!ZebCallHandler(this, "OnTimer", OnTimer, this)) return;
  // The one-shot task runs again one interval after this reply.
  if (FChainMode && FEnabled) Prepare();
}

}  // namespace zeb
