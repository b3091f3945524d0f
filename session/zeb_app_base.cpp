/*
 * Keeps the bookkeeping between forms and their main module. A form registers with the module,
 * which tracks FormList, MainForm and LoginForm and bumps a version counter on each change. A
 * form's destructor unregisters it, and the module's destructor clears the back pointer of each
 * form still listed, so that later form destructors skip it. Unregistering the main or login form
 * can set Terminated. TZebFormHold records a nesting level on a form for its lifetime, and a
 * sender describer for handler log messages is installed during static initialization.
 */
#include "session/zeb_app_base.h"

#include <algorithm>

#include "js/thread_scope.h"
#include "platform/handler_call.h"
#include "server/server_module.h"
#include "session/zeb_gui_application.h"

namespace zeb {

TZebFormBase::TZebFormBase(TComponent* AOwner) : TComponent(AOwner) {}

TZebFormBase::~TZebFormBase() {
  if (FMainModule) FMainModule->UnRegisterFormInstance(this);
}

int TZebFormBase::CleanupLevel() const {
  int Level = FCleanupLevel;
  // The result is the lowest of the form's own level (INT_MAX by default) and all its holds: holds
  // at 3 and 1 give 1.
  for (int Hold : FHolds) Level = std::min(Level, Hold);
  return Level;
}

void TZebFormBase::RemoveHold(int Level) {
  // Only one matching entry is removed, so two holds at the same level need two removals.
  auto It = std::find(FHolds.begin(), FHolds.end(), Level);
  if (It != FHolds.end()) FHolds.erase(It);
}

TZebFormHold::TZebFormHold(TZebFormBase* Form, int Level) : FForm(Form), FWatch(Form), FLevel(Level) {
  if (FForm) FForm->AddHold(FLevel);
}

TZebFormHold::~TZebFormHold() {
  // FWatch tells whether the form was freed meanwhile; a freed form is not touched.
  if (FForm && FWatch.Alive()) FForm->RemoveHold(FLevel);
}

TZebFormBase* ZebOwnerFormOf(TComponent* Component) {
  // The walk starts with the component itself, so a form is its own owner form.
  for (TComponent* C = Component; C; C = C->Owner())
    if (auto* Form = dynamic_cast<TZebFormBase*>(C)) return Form;
  return nullptr;
}

namespace {

std::string NameAndClass(TComponent* C) {
  return (C->Name().empty() ? std::string("(unnamed)") : C->Name()) + " (" + C->ClassName() + ")";
}

// The log's name of a handler's sender: the component and the form it is on.
std::string DescribeHandlerSender(TComponent* Sender) {
  TZebFormBase* Form = ZebOwnerFormOf(Sender);
  if (Form == Sender) return "form " + NameAndClass(Form);
  std::string Text = NameAndClass(Sender);
  if (Form) Text += " on form " + NameAndClass(Form);
  return Text;
}

// The comma expression registers the describer while this file's statics are initialized; the bool
// itself is never read.
[[maybe_unused]] const bool kDescriberInstalled = (SetHandlerSenderDescriber(&DescribeHandlerSender), true);

}  // namespace

TZebMainModuleBase::TZebMainModuleBase(TComponent* AOwner) : TComponent(AOwner) {
  // The server's locale and messages unless the module has its own.
  if (TZebGUIServerModule* Server = ZebServerInstance()) {
    // Only the placeholder "[Auto]" is replaced; a locale the module set itself is kept.
    if (ExtLocale == "[Auto]") ExtLocale = Server->ExtLocale;
    const TZebServerMessages& From = Server->ServerMessages;
    ServerMessages.LoadingMessage = From.LoadingMessage;
    ServerMessages.UnavailableErrMsg = From.UnavailableErrMsg;
    ServerMessages.InvalidSessionMessage = From.InvalidSessionMessage;
    ServerMessages.TerminateMessage = From.TerminateMessage;
    ServerMessages.ShareTemplates(From);
  }
}

TZebMainModuleBase::~TZebMainModuleBase() {
  // Later form destructors see a null FMainModule and do not call back into this freed module.
  for (TZebFormBase* Form : FFormList) Form->FMainModule = nullptr;
  FFormList.clear();
  ++FFormListVersion;
}

void TZebMainModuleBase::RegisterFormInstance(TZebFormBase* Form, bool IsMainForm, bool IsLoginForm) {
  if (!Form) return;
  if (IsMainForm)
    FMainForm = Form;
  else if (IsLoginForm)
    FLoginForm = Form;
  Form->FMainModule = this;
  // Registering the same form twice does not list it twice, but the main or login role is still
  // set again.
  if (std::find(FFormList.begin(), FFormList.end(), Form) == FFormList.end()) {
    FFormList.push_back(Form);
    ++FFormListVersion;
  }
}

void TZebMainModuleBase::UnRegisterFormInstance(TZebFormBase* Form) {
  auto It = std::find(FFormList.begin(), FFormList.end(), Form);
  if (It != FFormList.end()) {
    FFormList.erase(It);
    ++FFormListVersion;
  }
  Form->FMainModule = nullptr;
  const bool WasMain = Form == FMainForm, WasLogin = Form == FLoginForm;
  if (WasMain) FMainForm = nullptr;
  if (WasLogin) FLoginForm = nullptr;
  // Forms without a browser twin, and all forms while the module itself is being destroyed, leave
  // Terminated unchanged.
  if (!Form->HasWebTwin() || IsDestroying()) return;
  // The main form that is also master always ends the session. A login form ends it unless closed
  // with mrOk, so mrOk sets Terminated back to false. Any other main form ends it only on
  // mrCancel.
  if (WasMain && Form->IsMainAndMaster())
    Terminated = true;
  else if (WasLogin)
    Terminated = Form->ModalResult != mrOk;
  else if (WasMain)
    Terminated = Form->ModalResult == mrCancel;
}

}  // namespace zeb
