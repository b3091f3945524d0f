// The web twin of a form: the per-request render cycle, the one-time steps
// while the form loads, alerts, the idle timer and the custom script.

#include "components/ext/ext_container.h"
#include "components/zeb_freed_by_handler.h"
#include "forms/zeb_base_form.h"
#include "forms/zeb_js_form_base.h"
#include "forms/zeb_main_module.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/format_settings.h"
#include "server/server_module.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

void TZebBaseJSForm::DoBeforeHandle() {
  if (FDestroying) return;
  DoBeforeAjaxHandle();
}

void TZebBaseJSForm::DoHandle() {
  if (FDestroying) return;
  CompleteCreation();
  TZebGUISession* Session = GetZebSession();
  // A handler in a phase may free the form: the phases raise then
  // (EZebFreedByHandler) and nothing more of it is touched here.
  TLifeWatch Self(this);
  // Another pass while the passes add components (forms made by handlers).
  for (int Pass = 0; Pass < 16; ++Pass) {
    if (Session) Session->SetComponentsAdded(false);
    const bool Loading = FIsLoading;
    try {
      DoBeforeLoadCompleted();
      DoBeforeRender();
      if (Loading && !FPreLoaded) {
        FPreLoaded = true;
        PreLoadCompleted();
      }
    } catch (...) {
      if (Self.Alive()) DoLoadCompleted(Loading);
      throw;
    }
    DoLoadCompleted(Loading);
    if (!Session || !Session->ComponentsAdded()) break;
  }
  SendVisibility();
  FSealed = true;
  DoRenderCompleted();
  if (FLayoutChanged) {
    FLayoutChanged = false;
    FFormLayoutChanged = true;
  }
  SendChangedCustomScript();
  SendAlerts();
}

void TZebBaseJSForm::DoAfterHandle() {
  if (FDestroying || !FCreationDone) return;
  DoAfterLoadCompleted(false);
}

void TZebBaseJSForm::DoFinalHandle() {
  if (FDestroying || !FCreationDone) return;
  DoFinalLoadCompleted(false);
}

void TZebBaseJSForm::BeforeLoadCompleted() {
  TZebContainer::BeforeLoadCompleted();
  FBeforeLoadDone = true;
}

void TZebBaseJSForm::BeforeComponentsLoadCompleted() {
  TZebContainer::BeforeComponentsLoadCompleted();
  if (FShowPending && !DoShow(FModal)) throw EZebFreedByHandler();
}

void TZebBaseJSForm::LoadCompleted() {
  TZebContainer::LoadCompleted();
  // Tab indexes from the form's own block.
  if (ForceRenderTabs()) {
    SetForceRenderTabs(false);
    FTabOrders.clear();
    RenderTabs(FStartTab, &FTabOrders);
  }
}

void TZebBaseJSForm::AfterLoadCompleted() { TZebContainer::AfterLoadCompleted(); }

void TZebBaseJSForm::FinalLoadCompleted() {
  TZebContainer::FinalLoadCompleted();
  if (!FReadyRaised && FForm && FForm->OnReady) {
    FReadyRaised = true;
    if (!FForm->CallEvent("OnReady", FForm->OnReady)) throw EZebFreedByHandler();
  }
}

void TZebBaseJSForm::RenderCompleted() {
  TZebContainer::RenderCompleted();
  SendAlerts();
}

void TZebBaseJSForm::PreLoadCompleted() {
  SetFormClientVars();
  // The twin gets its own copy only when the form has client event scripts.
  if (const TZebClientEvents* Scripts = FForm ? FForm->ClientEventsIfMade() : nullptr)
    ZebCopyClientEvents(ClientEvents(), *Scripts);
  TZebGUISession* Session = GetZebSession();
  if (IsMaster()) {
    const TFormatSettings& Format = Session ? Session->GetFormatSettings() : ZebDefaultFormatSettings();
    JSCode("Ext.util.Format.decimalSeparator=" + StrToJS(std::string(1, Format.DecimalSeparator)) + ";");
    JSCode("Ext.util.Format.thousandSeparator=" + StrToJS(std::string(1, Format.ThousandSeparator)) + ";");
  }
  TZebGUIServerModule* Server = Session ? Session->Server() : ZebServerInstance();
  if (IsMain() && Server && Server->GetIdleTimeoutSecs() > 0) {
    FIdleSecs = Server->GetIdleTimeoutSecs();
    FIdleTimer = TExtObject::NewJSCreate<TExtObject>("Ext.util.TaskRunner");
    JSConfig("interval", {1000}, FIdleTimer);
    const std::string T = FJSFormPanel->FJSName;
    JSCode(FIdleTimer->FJSName + ".start({interval:" + std::to_string((FIdleSecs / 2) * 1000) +
           ",run:function(){ajaxRequest(" + T + ",\"timer\",{idle:1,notSeq:1});}});");
    JSCode(FIdleTimer->FJSName + ".zebStop=function(){this.stopAll()};");
    JSCode("zebVars._timers[\"" + RemoveJSDelimeter(FIdleTimer->FJSName) + "\"]=" + FIdleTimer->FJSName + ";");
  }
}

namespace {

std::string JoinedScript(const TStringList& Script) {
  std::string Text;
  for (int I = 0; I < Script.Count(); ++I) Text += Script[I] + "\n";
  return Text;
}

}  // namespace

void TZebBaseJSForm::SendCustomScript() {
  if (!FScriptChanged) return;
  FScriptChanged = false;
  FSentScript = JoinedScript(*FScript);
  if (Trim(FSentScript).empty()) return;
  // The master form's script goes into the page itself, ahead of every
  // form, so that what it defines is there for all of them. A reply to an
  // event has no page: there it runs as code.
  TZebGUISession* Session = GetZebSession();
  if (IsMaster() && Session && !Session->IsAjax()) {
    Session->SetCustomJS(FSentScript);
    return;
  }
  // Code that does not end in ";" would be taken for a config option of the
  // window (a script ending in a function's "}" landed inside the window's
  // config); the line break ends a comment on the last line first.
  JSCode(Trim(FSentScript) + "\n;");
}

void TZebBaseJSForm::SendChangedCustomScript() {
  if (!FFormShown || JoinedScript(*FScript) == FSentScript) return;
  FScriptChanged = true;
  SendCustomScript();
}

}  // namespace zeb
