/*
 * Implements the action classes. TBasicAction keeps its links in FClients and sets or clears each
 * link's FAction back-pointer as links register and leave. TContainedAction keeps its entry in an
 * action list's FActions in step with its own FActionList pointer. TCustomAction's setters all go
 * through Store, which passes a new value to every TActionLink still registered, stores it, then
 * calls Change; Change runs OnChange and then each link's Change. SameCaption compares captions
 * with hotkey marks removed.
 */
#include "platform/action.h"

#include <algorithm>

#include "platform/action_link.h"
#include "platform/action_list.h"
#include "platform/class_registry.h"
#include "platform/handler_call.h"
#include "platform/published_properties.h"

namespace zeb {

ZEB_REGISTER_CLASS(TAction);
ZEB_REGISTER_CLASS(TActionList);

// --- TBasicAction ---------------------------------------------------------------------------------

const TPublishedClass& TBasicAction::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TBasicAction>(TComponent::StaticPublished())
                                           .Event("OnExecute", &TBasicAction::OnExecute)
                                           .Event("OnUpdate", &TBasicAction::OnUpdate)
                                           .Build();
  return Table;
}

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  // Links are not deleted, only detached: a link that outlives its action is left with a null
  // action.
  for (TBasicActionLink* Link : FClients) Link->FAction = nullptr;
  FClients.clear();
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  // The handler runs through ZebCallHandler with the action as sender; its result is not used, so
  // Execute returns true whenever a handler exists.
  ZebCallHandler(this, "OnExecute", OnExecute, this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  ZebCallHandler(this, "OnUpdate", OnUpdate, this);
  return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Link) {
  // A null link or one already registered is ignored, so each link appears at most once; the
  // action, not the link, sets the back-pointer.
  if (!Link || std::find(FClients.begin(), FClients.end(), Link) != FClients.end()) return;
  Link->FAction = this;
  FClients.push_back(Link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link) {
  const auto It = std::find(FClients.begin(), FClients.end(), Link);
  // A link that is not registered is left as it was, FAction included.
  if (It == FClients.end()) return;
  FClients.erase(It);
  Link->FAction = nullptr;
}

void TBasicAction::Change() {
  // The links are told only when ZebCallHandler returns true for OnChange; otherwise they are
  // skipped.
  if (!ZebCallHandler(this, "OnChange", OnChange, this)) return;
  // A client's ActionChange may drop its link: walk a copy and skip links gone meanwhile.
  const std::vector<TBasicActionLink*> Links = FClients;
  for (TBasicActionLink* Link : Links)
    if (std::find(FClients.begin(), FClients.end(), Link) != FClients.end()) Link->Change();
}

// --- TContainedAction ------------------------------------------------------------------------------

const TPublishedClass& TContainedAction::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TContainedAction>(TBasicAction::StaticPublished())
          .Str("Category", &TContainedAction::Category, &TContainedAction::SetCategory)
          .Build();
  return Table;
}

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

void TContainedAction::SetActionList(TCustomActionList* Value) {
  // Joining the same list again returns early, so FActions never holds the action twice. Leaving
  // removes every entry from the old list; nullptr leaves the action in no list, which the
  // destructor relies on.
  if (Value == FActionList) return;
  if (FActionList) {
    auto& List = FActionList->FActions;
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
  }
  FActionList = Value;
  if (Value) Value->FActions.push_back(this);
}

void TContainedAction::SetParentComponent(TComponent* AParent) {
  // A parent that is not an action list leaves the action's list unchanged.
  if (auto* List = dynamic_cast<TCustomActionList*>(AParent)) SetActionList(List);
}

// --- TCustomAction ---------------------------------------------------------------------------------

const TPublishedClass& TCustomAction::StaticPublished() {
  using A = TCustomAction;
  static const TPublishedClass Table = TPublishedBuilder<A>(TContainedAction::StaticPublished())
                                           .Str("Caption", &A::Caption, &A::SetCaption)
                                           .Bool("Checked", &A::Checked, &A::SetChecked)
                                           .Bool("Enabled", &A::Enabled, &A::SetEnabled)
                                           .Str("Hint", &A::Hint, &A::SetHint)
                                           .Int("ImageIndex", &A::ImageIndex, &A::SetImageIndex)
                                           .Int("ShortCut", &A::ShortCut, &A::SetShortCut, 0, 0xFFFF)
                                           .Bool("Visible", &A::Visible, &A::SetVisible)
                                           .Int("HelpContext", &A::HelpContext, &A::SetHelpContext)
                                           .Str("HelpKeyword", &A::HelpKeyword, &A::SetHelpKeyword)
                                           .Enum("HelpType", &A::HelpType, &A::SetHelpType)
                                           .Component("PopupMenu", &A::PopupMenu, &A::SetPopupMenu)
                                           .Build();
  return Table;
}

template <class V, class L>
void TCustomAction::Store(V& Field, const V& Value, void (TActionLink::*Tell)(L)) {
  // An equal value returns before any link hears of it and before Change, so setting the same
  // caption twice reports one change. Links are told before Field changes, so during Tell the
  // action still returns the old value; links that are not TActionLink are skipped.
  if (Value == Field) return;
  // A link's client may drop a link meanwhile: walk a copy, skip links gone.
  const std::vector<TBasicActionLink*> Links = FClients;
  for (TBasicActionLink* Link : Links)
    if (std::find(FClients.begin(), FClients.end(), Link) != FClients.end())
      if (auto* A = dynamic_cast<TActionLink*>(Link)) (A->*Tell)(Value);
  Field = Value;
  Change();
}

void TCustomAction::SetCaption(const std::string& Value) { Store(FCaption, Value, &TActionLink::SetCaption); }
void TCustomAction::SetChecked(bool Value) { Store(FChecked, Value, &TActionLink::SetChecked); }
void TCustomAction::SetEnabled(bool Value) { Store(FEnabled, Value, &TActionLink::SetEnabled); }
void TCustomAction::SetHint(const std::string& Value) { Store(FHint, Value, &TActionLink::SetHint); }
void TCustomAction::SetImageIndex(int Value) { Store(FImageIndex, Value, &TActionLink::SetImageIndex); }
void TCustomAction::SetShortCut(TShortCut Value) { Store(FShortCut, Value, &TActionLink::SetShortCut); }
void TCustomAction::SetVisible(bool Value) { Store(FVisible, Value, &TActionLink::SetVisible); }
void TCustomAction::SetHelpContext(int Value) { Store(FHelpContext, Value, &TActionLink::SetHelpContext); }
void TCustomAction::SetHelpKeyword(const std::string& Value) {
  Store(FHelpKeyword, Value, &TActionLink::SetHelpKeyword);
}
void TCustomAction::SetHelpType(THelpType Value) { Store(FHelpType, Value, &TActionLink::SetHelpType); }

void TCustomAction::SetPopupMenu(TComponent* Value) {
  // The early return keeps an unchanged menu's free notification in place; otherwise the
  // notification moves from the old menu to the new one, so the action hears when its current menu
  // is destroyed.
  if (Value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  Store(FPopupMenu, Value, &TActionLink::SetPopupMenu);
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TCustomAction::Notification(TComponent* AComponent, TOperation Operation) {
  // Base handling runs first; a menu being removed is then cleared through Store, so links are
  // told of a null menu and Change follows.
  TContainedAction::Notification(AComponent, Operation);
  // The menu is going: no notification to take back.
  if (Operation == opRemove && AComponent == FPopupMenu)
    Store(FPopupMenu, static_cast<TComponent*>(nullptr), &TActionLink::SetPopupMenu);
}

const TPublishedClass& TAction::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TAction>(TCustomAction::StaticPublished()).Build();
  return Table;
}

// --- captions ----------------------------------------------------------------------------------------

namespace {

// Each lone '&' is dropped and "&&" becomes one '&': "&Save" gives "Save", "R&&D" gives "R&D", and
// a trailing '&' disappears.
std::string StripHotkey(const std::string& Text) {
  std::string Out;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '&') {
      if (I + 1 < Text.size() && Text[I + 1] == '&') {
        Out += '&';
        ++I;
      }
      continue;
    }
    Out += Text[I];
  }
  return Out;
}

}  // namespace

// For example, "&Open" and "open" compare equal.
bool SameCaption(const std::string& A, const std::string& B) { return SameText(StripHotkey(A), StripHotkey(B)); }

}  // namespace zeb
