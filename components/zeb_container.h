#pragma once
// TZebContainer: a control that holds child controls (panels, group boxes,
// the web twin of a form). It
// - runs the loading and Ajax phases on the components it drives (those owned
//   by its form module when it is a form's twin, else by OwnerControl, else
//   by itself), children before itself;
// - adds its children's twins to its own container twin: children created in
//   the same request are collected and written as one add call (or one items
//   array), a child inserted later is added at once;
// - positions its children: on the server (AlignmentControl server, the
//   default) from each child's Align, Anchors, Margins and bounds, or by an
//   Ext client layout (Layout, LayoutAttribs, each child's LayoutConfig);
// - numbers the tab order (RenderTabs) and hands the field values that every
//   Ajax event carries to the value controls below it (AssignFieldValues).
//
// A subclass sets its Ext class in ConfigJSClasses (the twin must be a
// TExtContainer), may give a default layout (GetDefaultLayout) and a smaller
// client area (GetEffectiveWidth/Height). When the browser resizes the
// container (a form window, the viewport), its handler calls
// BrowserResized(W, H): the children are realigned and their new bounds are
// sent at the end of the request.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/zeb_control.h"
#include "components/zeb_layout_config.h"

namespace zeb {

class TStringList;
struct TZebFieldValues;

enum TZebAlignmentControl { zebAlignmentServer, zebAlignmentClient };
ZEB_ENUM_NAMES(TZebAlignmentControl, "zebAlignmentServer", "zebAlignmentClient")
enum TZebSortControls { zebSortNone, zebSortVertical, zebSortHorizontal };
ZEB_ENUM_NAMES(TZebSortControls, "zebSortNone", "zebSortVertical", "zebSortHorizontal")

class TZebContainer : public TZebControl, public IZebParentContainer {
  ZEB_PUBLISHED_CLASS(TZebContainer)
 public:
  explicit TZebContainer(TComponent* AOwner);
  ~TZebContainer() override;

  // --- children ---------------------------------------------------------------------------------
  // Makes a framework control its child (sets its parent); other objects are ignored.
  void InsertControl(TZebControl* Child) override;
  // Releases a child (a child being destroyed calls it too).
  void RemoveControl(TZebControl* Child) override;
  // Called by a child's SetParent: moves the child's twin.
  void InternalInsertControl(TZebControl* Child) override;
  void InternalRemoveControl(TZebControl* Child, bool HasNewParent) override;
  // Adds a child twin to the container twin, or collects it while loading.
  virtual void InsertJSControl(TExtObject* Twin);
  // Writes the collected child twins (one add call or the "items" array).
  virtual void InsertItems();
  // Framework child controls, in the order they were added.
  virtual int GetControlCount();
  virtual TZebControl* GetControl(int Index);
  // The order in which the children are stored (see SortControls).
  std::vector<TZebControl*> GetChildren();

  // --- IZebParentContainer -----------------------------------------------------------------------
  TExtObject* GetContainerTwin() override { return GetContainer(); }
  void RealignChildren() override { ReCalculateAligns(); }
  void DoChildBoundsChange(TZebControl* Child) override {}

  // --- the container twin --------------------------------------------------------------------------
  // The default twin when it is a TExtContainer, else nullptr.
  virtual TExtContainer* GetContainer();
  virtual TExtContainer* GetColorContainer() { return GetContainer(); }
  TExtClassFactory JSControlBaseClass() const override { return ExtFactory<TExtContainer>; }

  // --- layout ----------------------------------------------------------------------------------------
  // An Ext layout name ("fit", "border", "hbox", ...; trimmed, lower case) or
  // a layout object text starting with "{" (kept as given, trimmed).
  virtual std::string GetLayout() const { return FLayout; }
  virtual void SetLayout(const std::string& Value);
  std::string Layout() const { return GetLayout(); }
  virtual std::string GetDefaultLayout() const { return ""; }
  virtual bool IsLayoutStored() const { return FLayout != GetDefaultLayout(); }
  // Made when first asked for.
  TZebLayoutAttribs& LayoutAttribs();
  // The settings when the container has any, else the defaults (nothing is made).
  const TZebLayoutAttribs& LayoutAttribsOrDefault() const;
  // Who positions the children: the parent's choice unless set here.
  TZebAlignmentControl GetAlignmentControl() const;
  TZebAlignmentControl AlignmentControl() const { return GetAlignmentControl(); }
  void SetAlignmentControl(TZebAlignmentControl Value);
  bool ParentAlignmentControl() const { return FParentAlignmentControl; }
  void SetParentAlignmentControl(bool Value) { FParentAlignmentControl = Value; }
  // Children keep no positions, sizes or docking of their own (client layouts).
  bool FreeAlignment() const { return FFreeAlignment; }
  void SetFreeAlignment(bool Value) { FFreeAlignment = Value; }
  TZebSortControls SortControls() const { return FSortControls; }
  void SetSortControls(TZebSortControls Value) { FSortControls = Value; }

  // --- server alignment ----------------------------------------------------------------------------
  // Space kept free inside the client area for docked children.
  TPadding Padding() const { return FPadding; }
  void SetPadding(TPadding Value);
  // The client area the children are aligned in.
  virtual int GetEffectiveWidth();
  virtual int GetEffectiveHeight();
  TRect GetAlignClientRect() override { return {0, 0, GetEffectiveWidth(), GetEffectiveHeight()}; }
  // Positions the children by Align, Anchors and margins (server alignment only).
  virtual void DoAlignControls();
  void ReCalculateAligns() { DoAlignControls(); }
  // The browser resized the container: takes the size without sending it
  // back, realigns the children and (after loading) sends their bounds at
  // the end of the request. Sizes below 0 or above 100000 are ignored.
  virtual void BrowserResized(int AWidth, int AHeight);
  void ZebSetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // --- scrolling ------------------------------------------------------------------------------------
  virtual bool GetAutoScroll() const { return FAutoScroll; }
  virtual void SetAutoScroll(bool Value);
  bool AutoScroll() const { return GetAutoScroll(); }
  virtual void SetWebScrollable(bool Value);
  virtual int GetScrollWidth() const { return FScrollWidth; }
  virtual void SetScrollWidth(int Value) { FScrollWidth = Value; }
  virtual int GetScrollHeight() const { return FScrollHeight; }
  virtual void SetScrollHeight(int Value) { FScrollHeight = Value; }
  int ScrollX() const { return FScrollX; }
  void SetScrollX(int Value) { FScrollX = Value; }
  int ScrollY() const { return FScrollY; }
  void SetScrollY(int Value) { FScrollY = Value; }
  bool HasMenu() const { return FHasMenu; }
  void SetHasMenu(bool Value) { FHasMenu = Value; }

  // --- phases over the driven components ---------------------------------------------------------------
  // The component whose owned components this container drives.
  virtual TComponent* GetComponentsOwner();
  TZebControl* OwnerControl() const { return FOwnerControl; }
  void SetOwnerControl(TZebControl* Value) { FOwnerControl = Value; }
  virtual void SetComponentsBeforeHandled();
  virtual void SetComponentsBeforeLoaded();
  virtual void SetComponentsLoaded(bool NoAjax);
  virtual void SetAfterComponentsLoaded(bool NoAjax);
  virtual void SetFinalComponentsLoaded(bool NoAjax);
  virtual void SetComponentsRendered();
  virtual void BeforeComponentsLoadCompleted();
  TNotifyEvent OnBeforeComponentsLoadCompleted;

  void DoBeforeLoadCompleted() override;
  void DoLoadCompleted(bool NoAjax) override;
  void DoAfterLoadCompleted(bool NoAjax) override;
  void DoFinalLoadCompleted(bool NoAjax) override;
  void DoRenderCompleted() override;
  void BeforeAjaxHandled() override;
  void BeforeRender() override;
  void LoadCompleted() override;

  // --- tab order and field values ------------------------------------------------------------------
  // Numbers the web tab indices of the subtree from BaseTab + 1 on; returns
  // the last number used. Numbered controls are appended to List when given.
  virtual int RenderTabs(int BaseTab, std::vector<TZebControl*>* List = nullptr);
  // The tab order must be numbered again (the form reads and clears it).
  bool ForceRenderTabs() const { return FForceRenderTabs; }
  void SetForceRenderTabs(bool Value) { FForceRenderTabs = Value; }
  // Applies the field values posted with an event ("_fp_" as it came, still
  // percent-encoded). With a list, its name=value lines are used instead.
  virtual void AssignFieldValues(const std::string& Text, TStringList* List = nullptr);
  // Receives field values although it is not a child (see AssignFieldValues).
  bool IsOwnedControl() const { return FIsOwnedControl; }
  void SetIsOwnedControl(bool Value) { FIsOwnedControl = Value; }
  // Ids from the nearest container up the chain that gives them.
  bool HasSpecialId(std::string& Id1, std::string& Id2);
  TZebControl* BoundToControl() const { return FBoundToControl; }
  void SetBoundToControl(TZebControl* Value) { FBoundToControl = Value; }

  // Keeps the twin of a child that was taken out of its container alive
  // until it gets a parent again (a form window parks it; nothing here).
  virtual void KeepRemovedTwin(TExtObject* Twin) {}

  // Decides which coordinates a child leaves to this container's client
  // layout (from the child's BeforeLoadCompleted).
  virtual void ApplyClientAlignment(TZebControl* Child);

 protected:
  void SetCursorOfBody(const std::string& Cursor);
  void SetJSCursorDom(const std::string& Cursor) override;
  // Writes the layout options of the container twin (LoadCompleted).
  virtual void WriteLayout();
  // Field values into the subtree (children first, then the owned containers).
  void AssignValuesTo(TZebFieldValues* Values);
  // Takes Twin out of the collected items; true when it was there.
  bool RemoveCollectedItem(TExtObject* Twin);

  bool FAutoScroll = false;
  bool FForceRenderTabs = false;
  std::string FLayout;
  std::unique_ptr<TZebLayoutAttribs> FLayoutAttribs;
  TZebControl* FOwnerControl = nullptr;
  std::unique_ptr<std::vector<TExtObject*>> FItems;
  TZebAlignmentControl FAlignmentControl = zebAlignmentServer;
  bool FFreeAlignment = false;
  bool FParentAlignmentControl = true;
  bool FBeforeComponentsLoadCompleted = true;
  int FScrollWidth = 0, FScrollHeight = 0, FScrollX = 0, FScrollY = 0;
  bool FHasMenu = false;
  TZebSortControls FSortControls = zebSortNone;
  bool FIsOwnedControl = false;
  TZebControl* FBoundToControl = nullptr;
  TPadding FPadding;
  bool FAligning = false;
};

// A plain Ext container ("Ext.container.Container"), 256 x 128, with the
// "absolute" layout by default.
class TZebCustomContainerPanel : public TZebContainer {
  ZEB_PUBLISHED_CLASS(TZebCustomContainerPanel)
 public:
  explicit TZebCustomContainerPanel(TComponent* AOwner);
  void ConfigJSClasses(bool First) override;
  std::string GetDefaultLayout() const override;
};

}  // namespace zeb
