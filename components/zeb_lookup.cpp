/*
 * Holds the process-wide flags that decide between web and desktop mode, and walks owner chains to
 * find a component's form, session, web-form control and container. The GUI thread id is atomic
 * because one thread sets it while others read it. The other lookups are stateless casts along
 * Owner() links.
 */
#include "components/zeb_lookup.h"

#include <atomic>

#include "components/zeb_control.h"
#include "components/zeb_interfaces.h"
#include "js/thread_scope.h"
#include "platform/fast_cast.h"
#include "platform/interlocked.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

bool ZebDesignMode = false;

namespace {
std::atomic<uint32_t> gVCLThreadId{0};
}

void SetVCLThreadId(uint32_t ThreadId) { gVCLThreadId = ThreadId; }
uint32_t VCLThreadId() { return gVCLThreadId.load(); }

bool ZebWebMode() {
  const uint32_t Gui = gVCLThreadId.load();
  // Design mode wins over everything else. A zero id means no desktop thread is registered, so
  // every thread counts as web.
  return !ZebDesignMode && (Gui == 0 || GetCurrentThreadId() != Gui);
}

TZebFormBase* ScanOwner(TComponent* Component, bool IsOwner) {
  // With IsOwner false the walk starts at the owner, so a form passed in is itself skipped. A null
  // component gives nullptr.
  TComponent* C = Component ? (IsOwner ? Component : Component->Owner()) : nullptr;
  for (; C; C = C->Owner())
    if (auto* Form = ZebCast<TZebFormBase>(C)) return Form;
  return nullptr;
}

TZebGUISession* ScanZebSession(TComponent* Component) {
  // The web form's session is used only when it is non-null; otherwise the owning application,
  // then the fallback is tried.
  if (auto* Form = ZebCast<TZebFormBase>(Component)) {
    if (auto* Web = ZebCast<TZebControl>(Form->WebFormComponent()))
      if (Web->GetZebSession()) return Web->GetZebSession();
  }
  if (Component)
    if (auto* App = ZebCast<TZebGUIApplication>(Component->Owner())) return App->ZebSession();
  return ZebSession();
}

TZebControl* zebGetZebControl(TComponent* Component) {
  if (auto* Form = ZebCast<TZebFormBase>(Component)) return ZebCast<TZebControl>(Form->WebFormComponent());
  if (auto* Holder = dynamic_cast<IZebControlHolder*>(Component)) return Holder->HeldControl();
  return ZebCast<TZebControl>(Component);
}

TZebControl* zebGetZebParent(TComponent* Component) {
  // Unlike zebGetZebControl there is no holder step here, so a holder that is not itself a
  // container gives nullptr.
  if (auto* Form = ZebCast<TZebFormBase>(Component)) return ZebCast<TZebControl>(Form->WebFormComponent());
  auto* Control = ZebCast<TZebControl>(Component);
  return Control && ZebCast<IZebParentContainer>(Control) ? Control : nullptr;
}

TComponent* zebGetSelf(TZebControl* Control) {
  if (!Control) return nullptr;
  // Reverses the form case of zebGetZebControl: the web form of a form maps back to that form.
  if (auto* Form = ZebCast<TZebFormBase>(Control->Owner()))
    if (Form->WebFormComponent() == Control) return Form;
  return Control;
}

}  // namespace zeb
