#pragma once
// A test host for controls, until the real forms exist: a main module, a form
// whose twin is a viewport with an absolute layout that fills the page, and
// two test controls (a button and a box). The form builds the scenario that
// the URL names ("/?s=<name>") or the default one, and runs the controls'
// loading and Ajax phases in every request the way a form does.
//
// Every control is reachable in the page by its component name through the
// _cdo_ calls of its twins; HostNames() reads them from a reply.
//
// This is test code: the framework's forms (TZebForm) come later.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "components/zeb_container.h"
#include "components/zeb_control.h"
#include "session/zeb_app_base.h"

namespace zeb::host {

class THostForm;

// The form's twin control: a viewport with an absolute layout, aligning its
// children on the server; the browser reports its size when it is first laid
// out and on every resize.
class THostWebForm : public TZebContainer, public IZebWebForm {
  ZEB_PUBLISHED_CLASS(THostWebForm)
 public:
  explicit THostWebForm(TComponent* AOwner);
  void ConfigJSClasses(bool First) override;
  void JSEventHandler(const std::string& EventName, TZebStrings& Params) override;
  void LoadCompleted() override;
  std::string GetDefaultLayout() const override { return "absolute"; }
  // The host form runs the phases on every component itself.
  TComponent* GetComponentsOwner() override { return nullptr; }

  bool IsSealed() const override { return Sealed; }
  TExtObject* FieldContainerTwin() override { return GetJSControl(); }
  void SetLayoutChanged() override {}
  void FocusControl(TZebControl* Control) override { Control->WebFocus(); }
  void TabOrderChanged() override {}
  void AssignFieldValues(const std::string& FieldParams) override;
  void RealignChildren() override;

  std::string LastFieldValues;  // the first 4096 characters of the last field block
  int Realigned = 0;
  bool Sealed = false;
  // Runs after the browser reported a new size (the children are aligned).
  std::function<void()> AfterBrowserResize;
};

// A button: caption as its text.
class THostButton : public TZebControl {
  ZEB_PUBLISHED_CLASS(THostButton)
 public:
  explicit THostButton(TComponent* AOwner) : TZebControl(AOwner) {}
  void ConfigJSClasses(bool First) override { FJSObjectList.SetDefaultJSClassName("Ext.button.Button"); }
  void InternalSetCaption(const std::string& Value) override;
  void LoadCompleted() override;
};

// A plain box showing its text.
class THostBox : public TZebControl {
  ZEB_PUBLISHED_CLASS(THostBox)
 public:
  explicit THostBox(TComponent* AOwner) : TZebControl(AOwner) {}
  void ConfigJSClasses(bool First) override { FJSObjectList.SetDefaultJSClassName("Ext.Component"); }
  void InternalSetText(const std::string& Value) override;
  void LoadCompleted() override;
};

class THostForm : public TZebFormBase {
  ZEB_PUBLISHED_CLASS(THostForm)
 public:
  explicit THostForm(TComponent* AOwner);
  ~THostForm() override;

  void Show() override;
  void DoBeforeHandleRequest() override;
  void DoHandleRequest() override;
  std::string JSObjectName() const override;
  TComponent* WebFormComponent() const override { return FWebForm; }

  THostWebForm* WebForm() const { return FWebForm; }
  // Makes the form's twin control (Show does it first).
  THostWebForm* CreateWebForm();
  // A control of the form by name.
  TZebControl* Control(const std::string& Name) const;
  // Methods that stored descriptions bind events to.
  void ButtonClick(TObject* Sender);
  // What handlers did, for the tests.
  std::vector<std::string> Log;

 private:
  THostWebForm* FWebForm = nullptr;
};

// A control of class T made on the form, named and placed on its web form.
template <class T>
T* PlaceOnForm(THostForm& Form, const std::string& Name, int Left, int Top, int Width, int Height) {
  auto* C = new T(&Form);
  C->SetName(Name);
  C->SetParent(Form.WebForm());
  C->SetBounds(Left, Top, Width, Height);
  return C;
}

// Scenarios by name; "" is the one used when the URL names none.
using THostScenario = std::function<void(THostForm& Form)>;
void SetHostScenario(const std::string& Name, THostScenario Scenario);
// The built-in scenarios the browser tests use ("controls", "destroy", ...).
void RegisterBuiltInScenarios();

// Component name -> JS name, from the _cdo_ calls of a reply.
std::map<std::string, std::string> HostNames(const std::string& Reply);

// Registers the main module and form classes of the host.
void RegisterHostClasses();

}  // namespace zeb::host
