#pragma once
// The way an event from the browser reaches a component's handlers, shared by
// components and controls (their HandleEventIntercept).

#include <functional>
#include <string>

namespace zeb {

class TComponent;
class TExtObject;
class TZebJSHelper;
class TZebStrings;
class IZebWebForm;

struct TZebDispatchSteps {
  TComponent* Self = nullptr;
  TZebJSHelper* Helper = nullptr;
  IZebWebForm* WebForm = nullptr;  // receives the posted field values ("_fp_")
  bool RecordEvent = true;         // controls keep the session's last-event record
  std::function<bool(const std::string& Event)> CanHandleEvent;
  // JSEventHandler, then OnAjaxEvent.
  std::function<void(const std::string& Event, TZebStrings& Params)> DOHandleEvent;
};

// Runs an event: "_dummy_" does nothing (true); otherwise the field values are
// assigned, the registered handlers run and then DOHandleEvent, unless a
// handler destroyed the component (then nothing of it is touched again).
bool ZebDispatchEvent(const TZebDispatchSteps& Steps, TExtObject* Sender, const std::string& EventName);

}  // namespace zeb
