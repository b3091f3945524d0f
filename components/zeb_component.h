#pragma once
// TZebComponent: the base of non-visual framework components (timers, menus,
// masks, dialogs). It has at most one twin, given by a subclass with
// SetJSComponent, a JavaScript helper, a screen mask, and the loading and
// Ajax phases that its form runs on it in every request.
//
//   class TZebTimer : public TZebComponent {
//     void WebCreate() override { SetJSComponent(TExtObject::NewJSCreate<TExtObject>("Ext.util.TaskRunner")); }
//     void JSEventHandler(const std::string& Event, TZebStrings& Params) override { ... }
//   };
//
// The virtual creation step (WebCreate) runs once the object is complete: when
// its twin is first needed or its form runs the first phase on it, or at an
// explicit CompleteCreation(). A subclass constructor only sets fields.

#include <functional>
#include <memory>
#include <string>

#include "components/zeb_interfaces.h"
#include "components/zeb_js_helper.h"
#include "components/zeb_mask.h"
#include "platform/handler_call.h"
#include "platform/published_properties.h"

namespace zeb {

class TZebFormBase;
class TZebGUISession;
class IZebWebForm;

// OnAjaxEvent: every event that reaches the component (Sender, EventName, Params).
using TZebAjaxEvent = std::function<void(TObject* Sender, const std::string& EventName, TZebStrings& Params)>;

class TZebGUIBaseComponent : public TComponent {
 public:
  explicit TZebGUIBaseComponent(TComponent* AOwner);
  std::string ClassName() const override { return "TZebGUIBaseComponent"; }
  virtual std::string VCLComponentClassName() const { return ""; }
  bool WebMode() const { return FWebMode; }

 protected:
  bool FWebMode;
  bool FVCLMode;
  bool FIsDesigning = false;
};

class TZebComponent : public TZebGUIBaseComponent,
                      public IZebCommon,
                      public IZebJSInterface,
                      public IZebCoreNotify {
  ZEB_PUBLISHED_CLASS(TZebComponent)
 public:
  explicit TZebComponent(TComponent* AOwner);
  ~TZebComponent() override;

  // --- IZebCommon ----------------------------------------------------------------------------
  bool GetIsLoading() const override { return FIsLoading; }
  TExtObject* GetJSComponent() override {
    CompleteCreation();
    return FJSComponent;
  }
  void SetJSComponent(TExtObject* Twin) override;
  bool GetWebMode() const override { return FWebMode; }
  TZebJSHelper* GetJSHelper() override { return FJSHelper.get(); }
  TZebStrings* GetQueryParams() override;
  TComponent* GetInstance() override { return this; }
  TExtHandleEventIntercept GetHandleIntercept() override;
  std::string JSEventAuxStatement(const std::string& Event, TExtObject* Twin) override;
  std::string JSAjaxAuxParams(const std::string& Event, TExtObject* Twin) override;
  void JSAfterCreate(const std::string& Code, TExtObject* Twin) override;
  void SetClientVars() override;
  // --- IZebJSInterface ------------------------------------------------------------------------
  void JSHackObject(TExtObject* Twin, const std::string& Id = "") override;
  void JSHackObjectNoOwner(TExtObject* Twin, const std::string& Id = "") override;
  // --- IZebCoreNotify --------------------------------------------------------------------------
  void DoBeforeAjaxHandle() override;
  void DoBeforeLoadCompleted() override;
  void DoLoadCompleted(bool NoAjax) override;
  void DoAfterLoadCompleted(bool NoAjax) override;
  void DoFinalLoadCompleted(bool NoAjax) override;
  void DoBeforeRender() override {}
  void DoRenderCompleted() override {}
  bool GetIsAjax() const override;

  // Overridable steps.
  virtual bool HandleEventIntercept(TExtObject* Sender, const std::string& EventName);
  virtual void BeforeLoadCompleted() { FIsBeforeLoading = false; }
  virtual void LoadCompleted();
  virtual void AfterLoadCompleted() { FIsAfterLoading = false; }
  virtual void FinalLoadCompleted() { FIsFinalLoading = false; }
  virtual void BeforeNotifyAjax() {}
  virtual void NotifyAjax() {}
  virtual void AfterNotifyAjax() {}
  virtual void FinalNotifyAjax() {}
  virtual void WebCreate() {}
  virtual void WebDestroy() {}
  virtual void DOHandleEvent(const std::string& EventName, TZebStrings& Params);
  // Subclasses decode their own events here.
  virtual void JSEventHandler(const std::string& EventName, TZebStrings& Params) {}

  // Runs the virtual creation step once (see above).
  void CompleteCreation();
  void SetParentComponent(TComponent* AParent) override;
  TZebFormBase* GetOwnerForm();
  IZebWebForm* GetOwnerWebForm();
  TZebGUISession* GetZebSession();
  TZebMask& ScreenMask() { return *FScreenMask; }

  TZebAjaxEvent OnAjaxEvent;

 protected:
  TComponent* FParent = nullptr;
  bool FIsBeforeLoading = true;
  bool FIsFinalLoading = true;
  bool FDontInsertJSControl = false;
  bool FIsAfterLoading = true;
  bool FIsLoading = true;
  TExtObject* FJSComponent = nullptr;
  bool FCreationDone = false;
  TZebFormBase* FOwnerForm = nullptr;
  std::unique_ptr<TZebMask> FScreenMask;
  std::unique_ptr<TZebJSHelper> FJSHelper;
  TZebGUISession* FZebSession = nullptr;
};

}  // namespace zeb
