#pragma once
// A control's reference to the image list it takes icons from. The list may
// be destroyed before the control: the control forwards its Notification, and
// the reference is cleared.
//
//   TZebImageListRef FImages{this};
//   void Notification(TComponent* C, TOperation Op) override { Base::Notification(C, Op); FImages.Notify(C, Op); }

#include "components/zeb_images.h"
#include "platform/component.h"

namespace zeb {

class TZebImageListRef {
 public:
  explicit TZebImageListRef(TComponent* Owner) : FOwner(Owner) {}
  ~TZebImageListRef() {
    if (FList) FList->RemoveFreeNotification(FOwner);
  }
  TZebImageListRef(const TZebImageListRef&) = delete;
  TZebImageListRef& operator=(const TZebImageListRef&) = delete;

  TComponent* Get() const { return FList; }
  void Set(TComponent* Value) {
    if (Value == FList) return;
    if (FList) FList->RemoveFreeNotification(FOwner);
    FList = Value;
    if (FList) FList->FreeNotification(FOwner);
  }
  void Notify(TComponent* Component, TOperation Operation) {
    if (Operation == opRemove && Component == FList) FList = nullptr;
  }
  // The list's icon classes and URLs, when it is a framework image list.
  IZebImageList* Images() const { return dynamic_cast<IZebImageList*>(FList); }

 private:
  TComponent* FOwner;
  TComponent* FList = nullptr;
};

}  // namespace zeb
