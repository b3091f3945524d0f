#pragma once
// The capabilities that components and controls offer each other. An object
// asks another for one with dynamic_cast; the interface identities of the
// desktop framework are kept with them for reference.
//
// Containers (TZebContainer), value controls and forms implement the parent
// and web-form interfaces at the end of this file; the base control only
// calls them.

#include <string>

#include "js/ext_object.h"

namespace zeb {

class TComponent;
class TZebControl;
class TZebJSHelper;
class TJSObjectList;
class TZebStrings;

inline constexpr const char* IID_IZebCommon = "{E87569E0-3DC7-4002-A88E-B86F9754B161}";
inline constexpr const char* IID_IZebJSInterface = "{FA1B81DA-79A2-4F0F-8E75-6372BD9CFC91}";
inline constexpr const char* IID_IZebJSObjects = "{DF91CA11-872C-465A-986F-471BE7D335EC}";
inline constexpr const char* IID_IZebCoreNotify = "{10331600-CF0F-4B90-822B-0E492478A15E}";
inline constexpr const char* IID_IZebHasSpecialId = "{6880311B-8D62-4798-AC1C-A98A8B3FAECB}";
inline constexpr const char* IID_IZebControl = "{49962EC0-BE4F-4539-AF50-14BAFF163599}";

// The phases a form and its containers run on every component they own, in
// every request (loading phases while it is new, Ajax phases afterwards).
class IZebCoreNotify {
 public:
  virtual void DoBeforeAjaxHandle() = 0;
  virtual void DoBeforeLoadCompleted() = 0;
  virtual void DoLoadCompleted(bool NoAjax) = 0;
  virtual void DoAfterLoadCompleted(bool NoAjax) = 0;
  virtual void DoFinalLoadCompleted(bool NoAjax) = 0;
  virtual void DoBeforeRender() = 0;
  virtual void DoRenderCompleted() = 0;
  virtual bool GetIsAjax() const = 0;

 protected:
  ~IZebCoreNotify() = default;
};

// What the JavaScript helper needs of its owner.
class IZebCommon {
 public:
  virtual bool GetIsLoading() const = 0;
  // The default twin, or nullptr.
  virtual TExtObject* GetJSComponent() = 0;
  virtual void SetJSComponent(TExtObject* Twin) = 0;
  virtual bool GetWebMode() const = 0;
  virtual TZebJSHelper* GetJSHelper() = 0;
  virtual TZebStrings* GetQueryParams() = 0;
  virtual TComponent* GetInstance() = 0;
  // The owner's HandleEventIntercept, installed as every twin's event interceptor.
  virtual TExtHandleEventIntercept GetHandleIntercept() = 0;
  // A statement that runs first in every browser listener of the owner.
  virtual std::string JSEventAuxStatement(const std::string& Event, TExtObject* Twin) = 0;
  // The expression appended to the parameters of every event request.
  virtual std::string JSAjaxAuxParams(const std::string& Event, TExtObject* Twin) = 0;
  // Code that runs right after the twin's creation.
  virtual void JSAfterCreate(const std::string& Code, TExtObject* Twin) = 0;
  virtual void SetClientVars() = 0;

 protected:
  ~IZebCommon() = default;
};

// Attaching twins to their owner.
class IZebJSInterface {
 public:
  virtual void JSHackObject(TExtObject* Twin, const std::string& Id = "") = 0;
  virtual void JSHackObjectNoOwner(TExtObject* Twin, const std::string& Id = "") = 0;

 protected:
  ~IZebJSInterface() = default;
};

// The owner's named list of twins.
class IZebJSObjects {
 public:
  virtual TJSObjectList* GetJSObjects() = 0;

 protected:
  ~IZebJSObjects() = default;
};

// A container that gives the tab twins of its children two ids (Id1, Id2).
class IZebHasSpecialId {
 public:
  // False when it has none to give.
  virtual bool GetSpecialIds(std::string& Id1, std::string& Id2) = 0;

 protected:
  ~IZebHasSpecialId() = default;
};

// What a control needs of a parent that holds child controls (implemented by
// the containers).
class IZebParentContainer {
 public:
  // Adds the child (and its twin to the container twin) / takes it out
  // (HasNewParent: the child moves to another parent at once).
  virtual void InternalInsertControl(TZebControl* Child) = 0;
  virtual void InternalRemoveControl(TZebControl* Child, bool HasNewParent) = 0;
  // A child that goes away on its own.
  virtual void RemoveControl(TZebControl* Child) = 0;
  // The twin the children's twins are added to (nullptr when none).
  virtual TExtObject* GetContainerTwin() = 0;
  // Positions the children again (alignment changed, a child shown or hidden).
  virtual void RealignChildren() = 0;
  // A child's bounds changed (after loading).
  virtual void DoChildBoundsChange(TZebControl* Child) = 0;

 protected:
  ~IZebParentContainer() = default;
};

// An owner (a frame) whose controls are reached in the page through a client
// object of its own rather than through their form's.
class IZebClientOwner {
 public:
  // The name of the client object ("_cdo_(name)"); empty: the form's.
  virtual std::string ClientOwnerName() = 0;

 protected:
  ~IZebClientOwner() = default;
};

// A component that is shown through a control of its own (a frame: its
// panel); zebGetZebControl finds that control.
class IZebControlHolder {
 public:
  virtual TZebControl* HeldControl() = 0;

 protected:
  ~IZebControlHolder() = default;
};

// What a control needs of the web form it is shown on (the form's twin control).
class IZebWebForm {
 public:
  // Set after each render cycle: no control may be created then.
  virtual bool IsSealed() const = 0;
  // The twin whose fields "_gv_(...)" collects for every event request.
  virtual TExtObject* FieldContainerTwin() = 0;
  // A layout change to send after loading.
  virtual void SetLayoutChanged() = 0;
  virtual void FocusControl(TZebControl* Control) = 0;
  // The tab indices must be rendered again.
  virtual void TabOrderChanged() = 0;
  // Assigns the posted field values ("_fp_") to the form's value controls.
  virtual void AssignFieldValues(const std::string& FieldParams) = 0;

 protected:
  ~IZebWebForm() = default;
};

// What carries a main menu's bar (a form's web twin, a frame): the panel
// that docks it (marked as having a menu), the change of the theme's band
// height for the bar (-1 when the form is the page), and whether drop-down
// menus stay on top (a form that stays on top).
class IZebMenuHost {
 public:
  virtual TExtObject* MenuHostPanel() = 0;
  virtual int MenuBandAdjust() const { return 0; }
  virtual bool MenusOnTop() const { return false; }

 protected:
  ~IZebMenuHost() = default;
};

// A main menu that a form shows (the form's Menu property): the form
// leaves room for its bar.
class IZebMainMenu {
 public:
  virtual TComponent* MenuComponent() = 0;

 protected:
  ~IZebMainMenu() = default;
};

}  // namespace zeb
