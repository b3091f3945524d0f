/*
 * Lists the trigger buttons inside a text field and writes each visible one into the field's
 * "triggers" config when the field renders. Each TZebEditTrigger keeps its own icon, hint, weight
 * and click settings. Render turns these into member objects t1, t2, ... on the field's main twin,
 * adding a browser image for image-list entries that have no icon class. Render needs the field's
 * main twin and web mode, or it writes nothing.
 */
#include "controls/zeb_edit_triggers.h"

#include "components/zeb_form_control.h"
#include "components/zeb_images.h"
#include "js/js_encoding.h"

namespace zeb {

const TPublishedClass& TZebEditTrigger::StaticPublished() {
  using C = TZebEditTrigger;
  // Built once, on the first call. Each entry pairs a property name with the getter and setter
  // used when that property is set by name.
  static const TPublishedClass Table = TPublishedBuilder<C>(TCollectionItem::StaticPublished())
                                           .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex)
                                           .Int("ButtonId", &C::ButtonId, &C::SetButtonId)
                                           .Str("IconCls", &C::IconCls, &C::SetIconCls)
                                           .Bool("Visible", &C::Visible, &C::SetVisible)
                                           .Bool("HandleClicks", &C::HandleClicks, &C::SetHandleClicks)
                                           .Bool("UseDefaultHandler", &C::UseDefaultHandler, &C::SetUseDefaultHandler)
                                           .Int("Weight", &C::Weight, &C::SetWeight)
                                           .Str("Hint", &C::Hint, &C::SetHint)
                                           .Bool("HideOnReadOnly", &C::HideOnReadOnly, &C::SetHideOnReadOnly)
                                           .Build();
  return Table;
}

// Finds the first visible item; an empty collection gives false.
bool TZebEditTriggers::HasVisible() const {
  for (int I = 0; I < Count(); ++I)
    if ((*this)[I].Visible()) return true;
  return false;
}

namespace {

// The date picker's own icon class marks a trigger that shows a calendar.
bool IsDateIcon(const std::string& Cls) { return Cls.find("x-form-date-trigger") != std::string::npos; }

}  // namespace

bool TZebEditTriggers::Render(TZebFormControl& Field, IZebImageList* Images, bool HideDefaultTrigger) {
  TExtObject* Twin = Field.GetJSMainControl();
  // Without a main twin or outside web mode nothing is written, and the result is false.
  if (!Twin || !Field.WebMode()) return false;
  const bool Mobile = Field.GetIsMobile();
  const std::string Name = Twin->FJSName;
  bool DateIcon = false;
  bool Any = false;
  // N counts only visible items, so the members have no gaps. With item 0 hidden and items 1 and 2
  // visible, they become t1 and t2, with element ids "<field id>-trigger-t1" and "-t2".
  int N = 0;
  for (int I = 0; I < Count(); ++I) {
    TZebEditTrigger& T = (*this)[I];
    if (!T.Visible()) continue;
    ++N;
    Any = true;
    const std::string ElementId = Field.CalcMyId() + "-trigger-t" + std::to_string(N);
    // An item counts as an image trigger only when it has an index of 0 or more and an image list
    // was given.
    const bool ImageTrigger = T.ImageIndex() >= 0 && Images;
    const std::string ListCls = ImageTrigger ? Images->ImageIconCls(T.ImageIndex()) : std::string();
    std::string Text;
    auto Member = [&Text](const std::string& Key, const std::string& Value) {
      if (!Text.empty()) Text += ',';
      Text += Key + ":" + Value;
    };
    // The first match wins: the image list's icon class with the font-button class; else the plain
    // button class, whose picture comes later from the image URL; else the item's own IconCls.
    if (!ListCls.empty())
      Member(IconClsKey(Mobile), StrToJS(ListCls + " x-form-trigger-font-btn"));
    else if (ImageTrigger)
      Member("cls", StrToJS("x-form-trigger-btn"));
    else if (!T.IconCls().empty())
      Member("cls", StrToJS(T.IconCls()));
    // Only the item's IconCls is checked, even when an image-list class was written.
    if (IsDateIcon(T.IconCls())) DateIcon = true;
    if (!T.Hint().empty()) Member("tooltip", StrToJS(T.Hint()));
    if (T.Weight() != 0) Member("weight", std::to_string(T.Weight()));
    // HandleClicks takes precedence over the default handler. Clicking item 2 with no ButtonId set
    // posts "trgclick" with id:2, its index.
    if (T.HandleClicks()) {
      Member("handler",
             "function(){ajaxRequest(" + Name + ",\"trgclick\", {id:" + std::to_string(T.ButtonId()) + "})}");
    } else if (!Mobile && T.UseDefaultHandler()) {
      Member("focusOnMousedown", "true");
      Member("scope", StrToJS("this"));
      Member("handler", "function(){" + Name + ".onTriggerClick();}");
    }
    // hideOnReadOnly is written only when it differs from true.
    if (!T.HideOnReadOnly()) Member("hideOnReadOnly", "false");
    Member("id", StrToJS(ElementId));
    // Each visible item becomes member "tN" of the field's "triggers" config object on the twin.
    Field.JSConfigObject("triggers", {"t" + std::to_string(N), Field.GetJSHelper()->JSObject(Text)},
                         Twin);
    // An image trigger without an icon class gets its picture by URL. The twin, element id and URL
    // go to the global _injic_; an empty URL is skipped.
    if (ImageTrigger && ListCls.empty()) {
      const std::string Url = Images->ImageUrl(T.ImageIndex());
      if (!Url.empty()) Field.JSCallGlobal("_injic_", {Twin, ElementId, Url});
    }
  }
  // The field's own picker trigger gives way to the given ones, also when
  // the field's read-only state changes later.
  if (Any && HideDefaultTrigger)
    Field.JSCode("\x01.getPickerTrigger().hide();\x01.getPickerTrigger().hideOnReadOnly=false;", Twin);
  // The result tells the caller that at least one visible item carries the date-picker icon class.
  return DateIcon;
}

}  // namespace zeb
