#pragma once
// TZebTimer: a timer that runs in the browser ("Ext.util.TaskRunner") and
// calls back to the server at its interval ("timer" events), with an
// optional browser script run at every tick before the call.
//
//   auto* T = new TZebTimer(Form);
//   T->SetInterval(5000);
//   T->OnTimer = ...;              // or SetOnTimer(...) after the form is shown
//   T->SetChainMode(true);         // the next tick counts from the end of the handler
//   T->SetEnabled(false);          // stops the browser's runner
//
// Without OnTimer (and without DummyEvents) the timer runs its ClientEvent
// in the browser only and sends no request.

#include <cstdint>
#include <string>

#include "components/zeb_component.h"
#include "platform/string_list.h"

namespace zeb {

class TZebTimer : public TZebComponent {
  ZEB_PUBLISHED_CLASS(TZebTimer)
 public:
  explicit TZebTimer(TComponent* AOwner);
  ~TZebTimer() override;

  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // True only when set and ChainMode is off; setting it clears ChainMode.
  bool RunOnce() const { return FRunOnce && !FChainMode; }
  void SetRunOnce(bool Value);
  bool ChainMode() const { return FChainMode; }
  void SetChainMode(bool Value) { FChainMode = Value; }
  // Script lines of a function(sender) run in the browser at every tick.
  const TStringList& ClientEvent() const { return FClientEvent; }
  void SetClientEvent(const TStringList& Value);
  // Every tick calls the server, also without OnTimer.
  bool DummyEvents() const { return FDummyEvents; }
  void SetDummyEvents(bool Value) { FDummyEvents = Value; }
  // Ticks wait their turn behind the page's other requests (else sent at once).
  bool Sequenced() const { return FSequenced; }
  void SetSequenced(bool Value) { FSequenced = Value; }
  const TNotifyEvent& GetOnTimer() const { return OnTimer; }
  // After loading: an empty handler disables the timer; a first handler
  // rebuilds the browser task so that ticks reach the server.
  void SetOnTimer(TNotifyEvent Value);

  TNotifyEvent OnTimer;

  // The browser runner and its task (nullptr before loading).
  TExtObject* Runner() const { return FRunner; }
  TExtObject* Task() const { return FTask; }
  // The run function's body the task is built with.
  std::string RunBody() const;

  void LoadCompleted() override;
  void JSEventHandler(const std::string& EventName, TZebStrings& Params) override;

 private:
  void Prepare();
  void BuildTask();
  void Start();
  void Stop();

  uint32_t FInterval = 1000;
  bool FEnabled = true;
  bool FRunOnce = false;
  bool FChainMode = false;
  TStringList FClientEvent;
  bool FDummyEvents = false;
  bool FSequenced = true;
  bool FPrepared = false;
  TExtObject* FRunner = nullptr;
  TExtObject* FTask = nullptr;
};

}  // namespace zeb
