#pragma once
// Trigger buttons inside a text field (edit, combo box): TZebEditTrigger
// items in a TZebEditTriggers collection. The collection writes them as the
// field's config object "triggers" (members t1, t2, ... for the visible ones)
// when the field is first rendered.
//
// A trigger runs the field's own trigger action (a combo box opens its
// list) unless HandleClicks is set: then a click posts the event "trgclick"
// with the trigger's ButtonId, which the field hands to its OnTriggerEvent.

#include <functional>
#include <string>

#include "platform/collection.h"
#include "platform/published_properties.h"

namespace zeb {

class TZebFormControl;
class IZebImageList;

using TZebTriggerEvent = std::function<void(TObject* Sender, int AButtonId)>;

class TZebEditTrigger : public TCollectionItem {
  ZEB_PUBLISHED_CLASS(TZebEditTrigger)
 public:
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  // The item's index in its collection until set.
  int ButtonId() const { return FButtonIdSet ? FButtonId : Index(); }
  void SetButtonId(int Value) {
    FButtonId = Value;
    FButtonIdSet = true;
  }
  const std::string& IconCls() const { return FIconCls; }
  void SetIconCls(const std::string& Value) { FIconCls = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool HandleClicks() const { return FHandleClicks; }
  void SetHandleClicks(bool Value) { FHandleClicks = Value; }
  bool UseDefaultHandler() const { return FUseDefaultHandler; }
  void SetUseDefaultHandler(bool Value) { FUseDefaultHandler = Value; }
  int Weight() const { return FWeight; }
  void SetWeight(int Value) { FWeight = Value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  bool HideOnReadOnly() const { return FHideOnReadOnly; }
  void SetHideOnReadOnly(bool Value) { FHideOnReadOnly = Value; }

 private:
  int FImageIndex = -1;
  int FButtonId = 0;
  bool FButtonIdSet = false;
  std::string FIconCls;
  bool FVisible = true;
  bool FHandleClicks = false;
  bool FUseDefaultHandler = true;
  int FWeight = 0;
  std::string FHint;
  bool FHideOnReadOnly = true;
};

class TZebEditTriggers : public TCollection {
 public:
  explicit TZebEditTriggers(TPersistent* Owner) : TCollection(FactoryOf<TZebEditTrigger>(), Owner) {}
  std::string ClassName() const override { return "TZebEditTriggers"; }
  TZebEditTrigger& Add() { return static_cast<TZebEditTrigger&>(TCollection::Add()); }
  TZebEditTrigger& operator[](int Index) const { return ItemAs<TZebEditTrigger>(Index); }

  // Writes the visible triggers into the field's config (before its config
  // closes). Images gives icon classes or image URLs; HideDefaultTrigger
  // hides the field's own picker trigger when there are triggers. Returns
  // true when a trigger uses the date icon.
  bool Render(TZebFormControl& Field, IZebImageList* Images, bool HideDefaultTrigger);
  bool HasVisible() const;
  // "cls" on desktop, "iconCls" on mobile.
  static std::string IconClsKey(bool Mobile) { return Mobile ? "iconCls" : "cls"; }
};

}  // namespace zeb
