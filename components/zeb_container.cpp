// TZebContainer: construction, properties, and the children's twins.

#include "components/zeb_container.h"

#include <algorithm>

#include "components/zeb_interfaces.h"
#include "js/ext_session.h"
#include "js/js_string_utils.h"
#include "platform/fast_cast.h"
#include "session/zeb_gui_session.h"

namespace zeb {

const TPublishedClass& TZebContainer::StaticPublished() {
  using C = TZebContainer;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebControl::StaticPublished())
          .Bool("AutoScroll", &C::AutoScroll, &C::SetAutoScroll)
          .Str("Layout", &C::Layout, &C::SetLayout)
          .Group("LayoutAttribs", [](C& Self) -> TZebLayoutAttribs& { return Self.LayoutAttribs(); })
          .Enum("AlignmentControl", &C::AlignmentControl, &C::SetAlignmentControl)
          .Bool("ParentAlignmentControl", &C::ParentAlignmentControl, &C::SetParentAlignmentControl)
          .Bool("FreeAlignment", &C::FreeAlignment, &C::SetFreeAlignment)
          .Enum("SortControls", &C::SortControls, &C::SetSortControls)
          .Int("ScrollWidth", &C::GetScrollWidth, &C::SetScrollWidth)
          .Int("ScrollHeight", &C::GetScrollHeight, &C::SetScrollHeight)
          .Int("ScrollX", &C::ScrollX, &C::SetScrollX)
          .Int("ScrollY", &C::ScrollY, &C::SetScrollY)
          .Event("OnBeforeComponentsLoadCompleted", &C::OnBeforeComponentsLoadCompleted)
          .Build();
  return Table;
}

TZebContainer::TZebContainer(TComponent* AOwner) : TZebControl(AOwner) {
  // While it loads, a container collects its children's twins and adds them after its own twin
  // (see InsertJSControl and InsertItems).
  FControlOptions.Include(uoAddChildAfter);
}

TZebContainer::~TZebContainer() = default;

// --- properties ------------------------------------------------------------------------------------------

void TZebContainer::SetLayout(const std::string& Value) {
  // Trimming comes before the brace test, so leading blanks do not hide a layout object, and '
  // VBox ' is stored as 'vbox'.
  std::string Text = Trim(Value);
  // A layout object keeps its case: its values (stretchmax...) are case sensitive.
  if (Text.empty() || Text[0] != '{') Text = LowerCase(Text);
  FLayout = Text;
}

TZebAlignmentControl TZebContainer::GetAlignmentControl() const {
  // With ParentAlignmentControl set, the value comes from the container parent, recursively; with
  // no container parent, the own field is used.
  if (FParentAlignmentControl)
    if (auto* Parent = ZebCast<const TZebContainer>(FParent)) return Parent->GetAlignmentControl();
  return FAlignmentControl;
}

void TZebContainer::SetAlignmentControl(TZebAlignmentControl Value) {
  // Setting a value other than the effective one stops following the parent; setting the inherited
  // value keeps following it, but the value is stored anyway.
  if (Value != GetAlignmentControl()) FParentAlignmentControl = false;
  FAlignmentControl = Value;
}

void TZebContainer::SetPadding(TPadding Value) {
  if (Value == FPadding) return;
  FPadding = Value;
  // Aligns are recalculated at once only outside loading.
  if (!FIsLoading) ReCalculateAligns();
}

void TZebContainer::SetAutoScroll(bool Value) {
  if (Value == FAutoScroll) return;
  FAutoScroll = Value;
  // The twin's scrolling is changed only in web mode after loading; during loading only the field
  // is set.
  if (FWebMode && !FIsLoading) SetWebScrollable(Value);
}

TExtContainer* TZebContainer::GetContainer() { return ZebCast<TExtContainer>(GetJSControl()); }

int TZebContainer::GetEffectiveWidth() { return Width(); }

int TZebContainer::GetEffectiveHeight() {
  // A container with a menu loses the theme's menu band height, and the result never goes below 0:
  // a height of 20 with a band of 30 gives 0.
  int H = Height();
  if (FHasMenu)
    if (TZebGUISession* Session = GetZebSession()) H -= Session->ThemeProps().MenuBandHeight;
  return std::max(0, H);
}

TZebLayoutAttribs& TZebContainer::LayoutAttribs() {
  // This is created on first access; read-only callers use LayoutAttribsOrDefault so that nothing
  // is created.
  if (!FLayoutAttribs) FLayoutAttribs = std::make_unique<TZebLayoutAttribs>(this);
  return *FLayoutAttribs;
}

const TZebLayoutAttribs& TZebContainer::LayoutAttribsOrDefault() const {
  // One shared owner-less default object is returned for every container that never created its
  // own.
  static const TZebLayoutAttribs Defaults(nullptr);
  return FLayoutAttribs ? *FLayoutAttribs : Defaults;
}

// Only children that are framework controls are counted, so this can be less than ControlCount().
int TZebContainer::GetControlCount() {
  int N = 0;
  for (int I = 0; I < ControlCount(); ++I)
    if (ZebCast<TZebControl>(Controls(I))) ++N;
  return N;
}

// Index counts framework controls only; an index past the last one gives nullptr.
TZebControl* TZebContainer::GetControl(int Index) {
  for (int I = 0; I < ControlCount(); ++I)
    if (auto* C = ZebCast<TZebControl>(Controls(I)))
      if (Index-- == 0) return C;
  return nullptr;
}

void TZebContainer::SetJSCursorDom(const std::string& Cursor) {
  TZebControl::SetJSCursorDom(Cursor);
  SetDomStyleProperty("cursor", Cursor, nullptr, "body");
}

// --- children ----------------------------------------------------------------------------------------------

void TZebContainer::InsertControl(TZebControl* Child) {
  // A null child is ignored, and a container is never made its own child.
  if (Child && Child != this) Child->SetParent(this);
}

void TZebContainer::RemoveControl(TZebControl* Child) {
  if (!Child || Child->Parent() != this) return;
  // A living child is only detached through SetParent; the twin bookkeeping below is only for
  // children that are being destroyed.
  if (!Child->GetIsDestroying()) {
    Child->SetParent(nullptr);
    return;
  }
  // A child being destroyed leaves with its twin, also from the twins this
  // container collects while it loads (a handler run by a loading phase may
  // free it); the others close the gap.
  if (FItems)
    std::erase_if(*FItems, [Child](TExtObject* Twin) { return Twin->FAttachedComponent == Child; });
  // Layout and tab order are left alone in desktop mode, while loading, and when the container
  // itself is being destroyed.
  if (!FWebMode || FIsLoading || GetIsDestroying()) return;
  ReCalculateAligns();
  // Tab order is refreshed only once the owner web form itself has finished loading; the two
  // methods below do the same.
  if (IZebWebForm* Web = GetOwnerWebForm())
    if (auto* WebControl = ZebCast<TZebControl>(Web); WebControl && !WebControl->GetIsLoading())
      Web->TabOrderChanged();
}

void TZebContainer::InternalInsertControl(TZebControl* Child) {
  if (!Child || !FWebMode) return;
  // Children with FDontInsertJSControl are skipped entirely, including their insert notifications.
  if (Child->FDontInsertJSControl) return;
  Child->DoOnBeforeInsert();
  InsertJSControl(Child->GetJSControl());
  // A child that an earlier removal hid is shown again when it is meant to be visible.
  if (Child->FJSHidden && Child->Visible()) {
    Child->FJSHidden = false;
    if (TExtObject* T = Child->GetJSControl()) Child->JSCall("show", {}, T);
  }
  if (!FIsLoading) ReCalculateAligns();
  if (IZebWebForm* Web = GetOwnerWebForm())
    if (auto* WebControl = ZebCast<TZebControl>(Web); WebControl && !WebControl->GetIsLoading())
      Web->TabOrderChanged();
  Child->DoOnInsert();
}

void TZebContainer::InternalRemoveControl(TZebControl* Child, bool HasNewParent) {
  if (!Child || !FWebMode || Child->FDontInsertJSControl) return;
  TExtContainer* Container = GetContainer();
  if (!Container) return;
  TExtObject* Twin = Child->GetJSControl();
  // The twin always leaves the collected items first, so InsertItems never adds a removed child.
  if (Twin) RemoveCollectedItem(Twin);
  // When either the child or the container is being destroyed, nothing more is written or
  // notified.
  if (Child->GetIsDestroying() || GetIsDestroying()) return;
  // A child moving to a new parent keeps its twin as it is. A plain removal takes the twin out of
  // the container twin, hides it once, and passes it to the owner web form to keep, unless that
  // form is this container.
  if (!HasNewParent && Twin) {
    Container->Remove(Twin, false);
    if (!Child->FJSHidden) {
      Child->FJSHidden = true;
      Child->JSCall("hide", {}, Twin);
    }
    if (auto* Web = ZebCast<TZebContainer>(GetOwnerWebForm()); Web && Web != this) Web->KeepRemovedTwin(Twin);
  }
  Child->DoOnRemove();
  if (!FIsLoading) ReCalculateAligns();
  if (IZebWebForm* Web = GetOwnerWebForm())
    if (auto* WebControl = ZebCast<TZebControl>(Web); WebControl && !WebControl->GetIsLoading())
      Web->TabOrderChanged();
}

void TZebContainer::InsertJSControl(TExtObject* Twin) {
  if (!Twin || !FWebMode) return;
  // While loading with either collecting option, each twin is gathered once for InsertItems;
  // otherwise it goes straight into the container twin, if there is one.
  if (FIsLoading && (FControlOptions.Contains(uoAddChildToItems) || FControlOptions.Contains(uoAddChildAfter))) {
    if (!FItems) FItems = std::make_unique<std::vector<TExtObject*>>();
    if (std::find(FItems->begin(), FItems->end(), Twin) == FItems->end()) FItems->push_back(Twin);
  } else if (TExtContainer* Container = GetContainer()) {
    Container->Add(Twin);
  }
  // Every accepted twin marks the layout changed, whether it was collected or added.
  SetLayoutChanged();
}

bool TZebContainer::RemoveCollectedItem(TExtObject* Twin) {
  if (!FItems) return false;
  auto It = std::find(FItems->begin(), FItems->end(), Twin);
  if (It == FItems->end()) return false;
  FItems->erase(It);
  return true;
}

namespace {

// Children by their control's aux sort id, creation number, then JS name.
bool ItemBefore(TExtObject* A, TExtObject* B) {
  auto* CA = ZebCast<TZebControl>(A->FAttachedComponent);
  auto* CB = ZebCast<TZebControl>(B->FAttachedComponent);
  // A twin without a framework control compares as equal to any other twin.
  if (!CA || !CB) return false;
  // For example, sort ids 0 and 2 put the first twin ahead, and equal ids with creation numbers 7
  // and 5 put the second twin ahead.
  if (CA->GetAuxSortId() != CB->GetAuxSortId()) return CA->GetAuxSortId() < CB->GetAuxSortId();
  if (CA->CreateId() != CB->CreateId()) return CA->CreateId() < CB->CreateId();
  return A->FJSName < B->FJSName;
}

}  // namespace

void TZebContainer::InsertItems() {
  // This runs only while loading, and only once something has been collected.
  if (!FIsLoading || !FItems || FItems->empty()) return;
  // Taken first: the collection is gone also when writing fails.
  std::vector<TExtObject*> Items = std::move(*FItems);
  FItems.reset();
  TExtContainer* Container = GetContainer();
  if (!Container) return;
  // The sort is stable, so twins that are equal in every key keep the order they were collected
  // in.
  std::stable_sort(Items.begin(), Items.end(), ItemBefore);
  // With uoAddChildToItems, each twin is first passed to the session's RelocateObject together
  // with the container twin.
  if (FControlOptions.Contains(uoAddChildToItems))
    if (TExtThread* Session = Container->AttachedThread())
      for (TExtObject* T : Items) Session->RelocateObject(T, Container);
  // uoAddChildAfter adds all twins in one call with a JS array of their names, such as 'a,b';
  // otherwise the twins go into the container's items config array.
  if (FControlOptions.Contains(uoAddChildAfter)) {
    std::string Names;
    for (TExtObject* T : Items) Names += (Names.empty() ? "" : ",") + T->FJSName;
    Container->Add(FJSHelper.JSArray(Names));
  } else {
    // Made in place: moving a value through a temporary makes GCC 12 see
    // variant members it thinks uninitialised (-Wmaybe-uninitialized).
    TJSValues Values;
    Values.reserve(Items.size());
    for (TExtObject* T : Items) Values.emplace_back(T);
    FJSHelper.JSConfigArray("items", Values, Container);
  }
}

std::vector<TZebControl*> TZebContainer::GetChildren() {
  std::vector<TZebControl*> Ordered, Rest;
  for (int I = 0; I < GetControlCount(); ++I) {
    TZebControl* C = GetControl(I);
    (C->GetAuxSortId() > 0 ? Ordered : Rest).push_back(C);
  }
  std::stable_sort(Ordered.begin(), Ordered.end(),
                   [](TZebControl* A, TZebControl* B) { return A->GetAuxSortId() < B->GetAuxSortId(); });
  TZebSortControls Sort = FSortControls;
  // Without an explicit sort, a client-aligned container sorts by its layout: vbox by Top, and
  // hbox or column by Left.
  if (Sort == zebSortNone && GetAlignmentControl() == zebAlignmentClient) {
    const std::string L = GetLayout();
    if (L == "vbox") Sort = zebSortVertical;
    if (L == "hbox" || L == "column") Sort = zebSortHorizontal;
  }
  if (Sort == zebSortVertical)
    std::stable_sort(Rest.begin(), Rest.end(), [](TZebControl* A, TZebControl* B) { return A->Top() < B->Top(); });
  else if (Sort == zebSortHorizontal)
    std::stable_sort(Rest.begin(), Rest.end(), [](TZebControl* A, TZebControl* B) { return A->Left() < B->Left(); });
  Ordered.insert(Ordered.end(), Rest.begin(), Rest.end());
  return Ordered;
}

bool TZebContainer::HasSpecialId(std::string& Id1, std::string& Id2) {
  // The walk goes from this container up through every parent. The first one that implements
  // IZebHasSpecialId and reports ids wins, and Id1 and Id2 hold what it filled in.
  for (TControl* C = this; C; C = C->Parent())
    if (auto* Special = ZebCast<IZebHasSpecialId>(C))
      if (Special->GetSpecialIds(Id1, Id2)) return true;
  return false;
}

// --- a plain Ext container ------------------------------------------------------------------------------

const TPublishedClass& TZebCustomContainerPanel::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebCustomContainerPanel>(TZebContainer::StaticPublished()).Build();
  return Table;
}

TZebCustomContainerPanel::TZebCustomContainerPanel(TComponent* AOwner) : TZebContainer(AOwner) {
  // A new panel does not take its parent's colour; it uses the button face colour and starts at
  // 256 by 128 in its current position.
  SetParentColor(false);
  FColor = clBtnFace;
  TControl::SetBounds(Left(), Top(), 256, 128);
  // The layout follows the object list's mobile flag as it stands at construction.
  FLayout = GetDefaultLayout();
}

void TZebCustomContainerPanel::ConfigJSClasses(bool) {
  FJSObjectList.SetDefaultJSClassName("Ext.container.Container");
}

std::string TZebCustomContainerPanel::GetDefaultLayout() const {
  // Mobile panels stack their children vertically, and other panels place them absolutely.
  return FJSObjectList.FIsMobile ? "vbox" : "absolute";
}

}  // namespace zeb
