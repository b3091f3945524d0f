#pragma once
// An action list: the actions of a form grouped, with the image list that
// their ImageIndex refers to. The list does not own its actions (their owner
// does); an action leaves its list when either is destroyed.

#include <vector>

#include "platform/action.h"

namespace zeb {

class TCustomActionList : public TComponent {
  ZEB_PUBLISHED_CLASS(TCustomActionList)
 public:
  explicit TCustomActionList(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TCustomActionList() override;

  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TContainedAction* Actions(int Index) const { return FActions.at(static_cast<std::size_t>(Index)); }
  // The images of the actions (any image list component; cleared when it is freed).
  TComponent* Images() const { return FImages; }
  void SetImages(TComponent* Value);
  // Runs every action's update.
  void UpdateActions();

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TContainedAction;
  std::vector<TContainedAction*> FActions;
  TComponent* FImages = nullptr;
};

class TActionList : public TCustomActionList {
  ZEB_PUBLISHED_CLASS(TActionList)
 public:
  explicit TActionList(TComponent* AOwner = nullptr) : TCustomActionList(AOwner) {}
};

}  // namespace zeb
