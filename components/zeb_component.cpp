/*
 * Implements the life cycle of a non-visual framework component. The constructor finds the owner
 * form and, in web mode, the session, then builds the mask and the JavaScript helper.
 * CompleteCreation runs WebCreate once, and the destructor undoes that work. The form calls the
 * Do* phase methods (before-load, load, after-load, final); each runs its loading step while that
 * step's flag is set, and otherwise runs the matching Ajax notification unless NoAjax is given.
 * Browser events enter through HandleEventIntercept, which hands them to the dispatch steps; those
 * call back into DOHandleEvent and then OnAjaxEvent.
 */
#include "components/zeb_component.h"

#include "components/zeb_control.h"
#include "components/zeb_event_dispatch.h"
#include "components/zeb_lookup.h"
#include "platform/handler_call.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/thread_scope.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {

TZebGUIBaseComponent::TZebGUIBaseComponent(TComponent* AOwner)
    : TComponent(AOwner), FWebMode(ZebWebMode()), FVCLMode(!FWebMode) {}

const TPublishedClass& TZebComponent::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebComponent>(TComponent::StaticPublished())
          .Group("ScreenMask", [](TZebComponent& C) -> TZebMask& { return C.ScreenMask(); })
          .Event("OnAjaxEvent", &TZebComponent::OnAjaxEvent)
          .Build();
  return Table;
}

TZebComponent::TZebComponent(TComponent* AOwner) : TZebGUIBaseComponent(AOwner) {
  FOwnerForm = ScanOwner(this, false);
  // The session is looked up only in web mode; GetZebSession falls back to ZebSession() when none
  // was stored.
  if (FWebMode) FZebSession = ScanZebSession(this);
  FScreenMask = std::make_unique<TZebMask>(this, this);
  FJSHelper = std::make_unique<TZebJSHelper>(this, FWebMode);
  // With a session, the helper takes the session's NameAsId setting, and the session records that
  // components were added.
  if (FZebSession) {
    FJSHelper->SetNameAsId(FZebSession->NameAsId());
    FZebSession->SetComponentsAdded(true);
  }
}

void TZebComponent::CompleteCreation() {
  // This guard means GetJSComponent, the first phases and explicit calls run WebCreate at most
  // once between them.
  if (FCreationDone) return;
  FCreationDone = true;
  if (FWebMode) WebCreate();
}

TZebComponent::~TZebComponent() {
  if (FWebMode) {
    // The session forgets the component before teardown, and WebDestroy runs only when WebCreate
    // did.
    if (TZebGUISession* Session = GetZebSession()) Session->ForgetComponent(this);
    if (FCreationDone) WebDestroy();
    if (FJSComponent) {
      FJSHelper->JSDeleteEvents(FJSComponent, true);
      // FJSComponent is cleared before the delete, so nothing reached while the twin is destroyed
      // finds a pointer to it.
      TExtObject* Twin = FJSComponent;
      FJSComponent = nullptr;
      delete Twin;
    }
  }
  FJSHelper.reset();
  FScreenMask.reset();
}

TZebGUISession* TZebComponent::GetZebSession() { return FZebSession ? FZebSession : ZebSession(); }

TZebStrings* TZebComponent::GetQueryParams() {
  TZebGUISession* Session = GetZebSession();
  return Session ? &Session->QueryParams() : nullptr;
}

TExtHandleEventIntercept TZebComponent::GetHandleIntercept() {
  return [this](TExtObject* Sender, const std::string& Event) { HandleEventIntercept(Sender, Event); };
}

std::string TZebComponent::JSEventAuxStatement(const std::string&, TExtObject*) { return ""; }

std::string TZebComponent::JSAjaxAuxParams(const std::string&, TExtObject*) {
  if (IZebWebForm* Web = GetOwnerWebForm())
    if (TExtObject* Fields = Web->FieldContainerTwin()) return "_gv_(" + Fields->FJSName + ")";
  // When the owner web form has no field container twin, the request only has the session id
  // appended.
  return "\"&\"+_S_ID";
}

void TZebComponent::JSAfterCreate(const std::string& Code, TExtObject* Twin) {
  TExtObject* T = Twin ? Twin : FJSComponent;
  if (T && T->AttachedThread()) T->AttachedThread()->AfterCreateJS(T->FJSName, Code);
}

void TZebComponent::SetClientVars() {
  if (!FWebMode || !GetJSComponent() || !FOwnerForm || FOwnerForm->Name().empty()) return;
  // An unnamed component is registered under its twin's JS name, with delimiters removed, plus
  // '_C'.
  const std::string Name = Trim(this->Name()).empty() ? RemoveJSDelimeter(FJSComponent->FJSName) + "_C" : Trim(this->Name());
  JSAfterCreate("_cdo_(" + StrToJS(Name) + "," + FJSComponent->FJSName + ",null," + StrToJS(FOwnerForm->Name()) + ");",
                FJSComponent);
}

void TZebComponent::JSHackObject(TExtObject* Twin, const std::string& Id) { FJSHelper->JSHackObject(Twin, Id, false); }

void TZebComponent::JSHackObjectNoOwner(TExtObject* Twin, const std::string& Id) {
  FJSHelper->JSHackObject(Twin, Id, true);
}

void TZebComponent::SetJSComponent(TExtObject* Twin) {
  // Setting the same twin again does nothing; a new non-null twin goes through JSHackObject with
  // no id.
  if (Twin == FJSComponent) return;
  FJSComponent = Twin;
  if (Twin) JSHackObject(Twin);
}

bool TZebComponent::GetIsAjax() const {
  TExtThread* Session = CurrentSessionThread();
  return Session && Session->FIsAjax;
}

void TZebComponent::DoBeforeAjaxHandle() {
  // Creation completes before any Ajax handling, so a subclass's twin exists when BeforeNotifyAjax
  // runs.
  CompleteCreation();
  if (GetIsAjax()) BeforeNotifyAjax();
}

void TZebComponent::DoBeforeLoadCompleted() {
  CompleteCreation();
  if (FIsBeforeLoading) BeforeLoadCompleted();
}

void TZebComponent::DoLoadCompleted(bool NoAjax) {
  // Nothing happens here until BeforeLoadCompleted has cleared FIsBeforeLoading. An override that
  // neither calls the base nor clears the flag keeps the component out of this phase.
  if (FIsBeforeLoading) return;
  if (FIsLoading)
    LoadCompleted();
  else if (!NoAjax)
    NotifyAjax();
}

void TZebComponent::DoAfterLoadCompleted(bool NoAjax) {
  // The helper's load completion runs on every call, both in a loading request and in Ajax.
  FJSHelper->LoadCompleted();
  if (FIsAfterLoading)
    AfterLoadCompleted();
  else if (!NoAjax)
    AfterNotifyAjax();
}

void TZebComponent::DoFinalLoadCompleted(bool NoAjax) {
  if (FIsFinalLoading)
    FinalLoadCompleted();
  else if (!NoAjax)
    FinalNotifyAjax();
}

void TZebComponent::LoadCompleted() {
  // FIsLoading is cleared even when SetClientVars throws, so a failed load does not leave the
  // component loading. The mask is initialised only on success.
  try {
    SetClientVars();
  } catch (...) {
    FIsLoading = false;
    throw;
  }
  FIsLoading = false;
  FScreenMask->InitMask();
}

TZebFormBase* TZebComponent::GetOwnerForm() {
  // While no form has been found, the owner chain is searched again on each call.
  if (!FOwnerForm) FOwnerForm = ScanOwner(this, false);
  return FOwnerForm;
}

IZebWebForm* TZebComponent::GetOwnerWebForm() {
  TZebFormBase* Form = GetOwnerForm();
  return Form ? dynamic_cast<IZebWebForm*>(Form->WebFormComponent()) : nullptr;
}

bool TZebComponent::HandleEventIntercept(TExtObject* Sender, const std::string& EventName) {
  TZebDispatchSteps Steps;
  Steps.Self = this;
  Steps.Helper = FJSHelper.get();
  Steps.WebForm = GetOwnerWebForm();
  Steps.RecordEvent = false;
  // Event recording is off; the dispatch steps call back here for the component's own handling.
  Steps.DOHandleEvent = [this](const std::string& Event, TZebStrings& Params) { DOHandleEvent(Event, Params); };
  return ZebDispatchEvent(Steps, Sender, EventName);
}

void TZebComponent::DOHandleEvent(const std::string& EventName, TZebStrings& Params) {
  // A handler may free the component (a timer that closes its form): then
  // nothing of it is read again.
  if (!RunWhileAlive(this, [&] { JSEventHandler(EventName, Params); })) return;
  // OnAjaxEvent runs after the subclass's JSEventHandler, and only if the component is still
  // alive.
  ZebCallHandler(this, "OnAjaxEvent", OnAjaxEvent, this, EventName, Params);
}

void TZebComponent::SetParentComponent(TComponent* AParent) {
  FParent = AParent;
  auto* Container = dynamic_cast<IZebParentContainer*>(AParent);
  TExtObject* Target = Container ? Container->GetContainerTwin() : nullptr;
  auto* Items = dynamic_cast<TExtContainer*>(Target);
  // The twin joins the parent's container twin only when the parent exposes a TExtContainer and
  // this twin is a TExtAbstractComponent; otherwise only FParent changes.
  if (Items && dynamic_cast<TExtAbstractComponent*>(FJSComponent)) Items->Add(FJSComponent);
}

}  // namespace zeb
