/*
 * Implements the action list's published Images property, its image list tracking and its update
 * loop. The image list is watched through free notification, so freeing it clears FImages in
 * Notification.
 */
#include "platform/action_list.h"

namespace zeb {

const TPublishedClass& TCustomActionList::StaticPublished() {
  using L = TCustomActionList;
  static const TPublishedClass Table =
      TPublishedBuilder<L>(TComponent::StaticPublished()).Component("Images", &L::Images, &L::SetImages).Build();
  return Table;
}

const TPublishedClass& TActionList::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TActionList>(TCustomActionList::StaticPublished()).Build();
  return Table;
}

TCustomActionList::~TCustomActionList() {
  // The list does not own its actions, so it only clears each action's back pointer to it.
  for (TContainedAction* A : FActions) A->FActionList = nullptr;
  FActions.clear();
}

void TCustomActionList::SetImages(TComponent* Value) {
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomActionList::UpdateActions() {
  // Loops over a copy, so changes to FActions during an Update do not disturb the loop.
  const std::vector<TContainedAction*> Actions = FActions;
  for (TContainedAction* A : Actions) A->Update();
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

}  // namespace zeb
