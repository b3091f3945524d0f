#pragma once
// Finding a component's form, session, web form and framework control.

#include "platform/component.h"

namespace zeb {

class TZebFormBase;
class TZebGUISession;
class TZebControl;

// True unless design mode is set or the calling thread is the desktop GUI
// thread (VCLThreadId); every component takes it once, when constructed.
bool ZebWebMode();
extern bool ZebDesignMode;
// The thread id of the desktop GUI thread (0: none, so every thread is a web thread).
void SetVCLThreadId(uint32_t ThreadId);
uint32_t VCLThreadId();

// The first form in the owner chain (starting at the component itself when IsOwner).
TZebFormBase* ScanOwner(TComponent* Component, bool IsOwner);
// The session of a form's web form, of the application that owns the
// component, else of the calling thread.
TZebGUISession* ScanZebSession(TComponent* Component);
// A form gives its web form control, a frame its panel, a control itself;
// anything else nullptr.
TZebControl* zebGetZebControl(TComponent* Component);
// The same for forms; a container itself; else nullptr.
TZebControl* zebGetZebParent(TComponent* Component);
// The form that owns a control when the control is that form's web form, else the control.
TComponent* zebGetSelf(TZebControl* Control);

}  // namespace zeb
