/*
 * Buttons over an Ext button twin: an automatic scale chooser, TZebBaseButton with Scale,
 * TZebCustomButton with caption, link, image list and icon layout, and the published TZebButton.
 * Setters that run while loading or before creation only store their value. LoadCompleted then
 * sends caption, link, scale, icon styles and image, and NotifyAjax resends the image when Images
 * or ImageIndex changed. The image list comes from the button's action list when that has one,
 * else from Images.
 */
#include "controls/zeb_button.h"

#include "controls/zeb_caption_html.h"
#include "controls/zeb_image_list.h"
#include "js/js_string_utils.h"
#include "platform/action.h"
#include "platform/action_list.h"

namespace zeb {

// Returns the first scale whose limit is above Height. For example, an image of height 32 fails 24
// and 32 and passes 48, giving bbsLarge, while a 25-pixel button without an image gets bbsSmall.
// Heights from 64 with an image, or 80 without, give bbs64x64.
TZebButtonScale ZebAutoButtonScale(int Height, bool HasImage) {
  // An image reaches each scale at a smaller height than a caption alone.
  static constexpr int kWithImage[] = {24, 32, 48, 64};
  static constexpr int kWithout[] = {32, 48, 64, 80};
  const int* Limits = HasImage ? kWithImage : kWithout;
  static constexpr TZebButtonScale kScales[] = {bbsSmall, bbsMedium, bbsLarge, bbs48x48};
  for (int I = 0; I < 4; ++I)
    if (Height < Limits[I]) return kScales[I];
  return bbs64x64;
}

// The twin knows three scales, so bbs48x48 and bbs64x64 both become "large" and differ only by the
// icon class ApplyScale adds. bbsAuto and bbsSmall fall to "small".
std::string ZebButtonScaleName(TZebButtonScale Scale) {
  switch (Scale) {
    case bbsMedium: return "medium";
    case bbsLarge:
    case bbs48x48:
    case bbs64x64: return "large";
    default: return "small";
  }
}

// --- TZebBaseButton -------------------------------------------------------------------------------

const TPublishedClass& TZebBaseButton::StaticPublished() {
  using C = TZebBaseButton;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebControl::StaticPublished())
                                           .Enum("Scale", &C::Scale, &C::SetScale)
                                           .Bool("ScaleButton", &C::ScaleButton, &C::SetScaleButton)
                                           .Build();
  return Table;
}

TZebBaseButton::TZebBaseButton(TComponent* AOwner) : TZebControl(AOwner) {}

// With bbsAuto the scale follows the image's height when an image shows, and the button's own
// height otherwise.
TZebButtonScale TZebBaseButton::EffectiveScale() {
  if (FScale != bbsAuto) return FScale;
  const bool Image = HasImage();
  return ZebAutoButtonScale(Image ? ImageHeight() : Height(), Image);
}

void TZebBaseButton::SetScale(TZebButtonScale Value) {
  if (Value == FScale) return;
  FScale = Value;
  // An explicit scale turns ScaleButton on, so ApplyScale sends it at load. Going back to bbsAuto
  // leaves ScaleButton as it was.
  if (Value != bbsAuto) FScaleButton = true;
  // Once the twin is live the new scale is sent at once. While loading, the ApplyScale call in
  // LoadCompleted covers it.
  if (FWebMode && !FIsLoading)
    if (TExtObject* Main = GetJSMainControl()) JSCall("setScale", {ZebButtonScaleName(EffectiveScale())}, Main);
}

void TZebBaseButton::ApplyScale() {
  if (!FScaleButton) return;
  const TZebButtonScale Scale = EffectiveScale();
  const std::string Name = ZebButtonScaleName(Scale);
  // At load the small scale is not written, and the 48 or 64 pixel icon classes are added only to
  // buttons that show an image.
  if (Name != "small")
    if (TExtObject* Main = GetJSMainControl()) JSProperty("scale", Name, Main, "setScale");
  if (HasImage() && (Scale == bbs48x48 || Scale == bbs64x64))
    SetExtIconCls("scale", Scale == bbs48x48 ? "x-zeb-btn-icon-48x48" : "x-zeb-btn-icon-64x64");
}

// --- TZebCustomButton -----------------------------------------------------------------------------

const TPublishedClass& TZebCustomButton::StaticPublished() {
  using C = TZebCustomButton;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebBaseButton::StaticPublished())
                                           .Int("ModalResult", &C::ModalResult, &C::SetModalResult)
                                           .Bool("Default", &C::Default, &C::SetDefault)
                                           .Bool("Cancel", &C::Cancel, &C::SetCancel)
                                           .Component("Images", &C::Images, &C::SetImages)
                                           .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex)
                                           .Enum("IconAlign", &C::IconAlign, &C::SetIconAlign)
                                           .Enum("IconPosition", &C::IconPosition, &C::SetIconPosition)
                                           .Str("Href", &C::Href, &C::SetHref)
                                           .Str("HrefTarget", &C::HrefTarget, &C::SetHrefTarget)
                                           .Build();
  return Table;
}

TZebCustomButton::TZebCustomButton(TComponent* AOwner) : TZebBaseButton(AOwner) {
  // The qualified call sets the default 75 by 25 size without virtual dispatch to any SetBounds
  // override.
  TControl::SetBounds(Left(), Top(), 75, 25);
  FFontRenderMethod = frCSSChild;
  FCSSSelector = ".x-btn-inner";
  FTabSupported = true;
}

TZebCustomButton::~TZebCustomButton() = default;

void TZebCustomButton::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.button.Button"); }

void TZebCustomButton::InternalSetCaption(const std::string& Value) {
  TZebControl::InternalSetCaption(Value);
  // Before creation or while loading, the caption is only stored; LoadCompleted sends it escaped.
  if (FWebMode && FCreationDone && !FIsLoading)
    if (TExtObject* Main = GetJSMainControl()) JSProperty("text", ZebCaptionHtml(Value), Main, "setText");
}

void TZebCustomButton::SetImages(TZebCustomImageList* Value) {
  if (Value == FImages) return;
  // The free notification lets Notification clear FImages when the list is destroyed.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  FImageIndexChanged = true;
}

void TZebCustomButton::SetImageIndex(int Value) {
  // Any negative index becomes -1, meaning no image; for example, -5 is stored as -1. An unchanged
  // value sets no flag.
  if (Value < -1) Value = -1;
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  FImageIndexChanged = true;
}

void TZebCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TZebBaseButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// The action's list wins: when Action is a contained action whose list's Images implements
// IZebImageList, that list is used even if Images is set.
IZebImageList* TZebCustomButton::GetImageList() {
  if (auto* A = dynamic_cast<TContainedAction*>(Action()))
    if (A->ActionList())
      if (auto* List = dynamic_cast<IZebImageList*>(A->ActionList()->Images())) return List;
  return FImages;
}

bool TZebCustomButton::HasImage() { return FImageIndex >= 0 && GetImageList(); }

int TZebCustomButton::ImageHeight() {
  auto* List = dynamic_cast<TZebCustomImageList*>(GetImageList());
  // Without a native image list the image is taken as 16 pixels high for automatic scaling.
  return List ? List->Height() : 16;
}

void TZebCustomButton::SetHref(const std::string& Value) {
  if (Value == FHref) return;
  FHref = Value;
  if (FWebMode && FCreationDone && !FIsLoading)
    if (TExtObject* Main = GetJSMainControl()) JSProperty("href", Value, Main, "setHref");
}

void TZebCustomButton::SetHrefTarget(const std::string& Value) {
  if (Value == FHrefTarget) return;
  FHrefTarget = Value;
  if (FWebMode && FCreationDone && !FIsLoading)
    if (TExtObject* Main = GetJSMainControl(); Main && ConfigOpen(Main)) JSConfig("hrefTarget", {Value}, Main);
}

void TZebCustomButton::LoadCompleted() {
  TZebBaseButton::LoadCompleted();
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  // The button shows its text as HTML: the caption is escaped.
  const std::string Text = ZebCaptionHtml(FCaption);
  if (!Text.empty()) JSProperty("text", Text, Main, "setText");
  if (!FHref.empty()) JSProperty("href", FHref, Main, "setHref");
  if (!FHrefTarget.empty()) JSConfig("hrefTarget", {FHrefTarget}, Main);
  ApplyScale();
  if (HasImage() || !IconCls().empty()) ApplyIconStyles();
  ApplyImage();
}

void TZebCustomButton::NotifyAjax() {
  TZebBaseButton::NotifyAjax();
  ApplyImage();
}

void TZebCustomButton::ApplyIconStyles() {
  TExtObject* Main = GetJSMainControl();
  // Only top, right and bottom are written as iconAlign; every other alignment is left to the
  // twin.
  static const char* const kAlign[] = {"", "top", "right", "bottom", ""};
  if (FIconAlign == iaTop || FIconAlign == iaRight || FIconAlign == iaBottom)
    JSConfig("iconAlign", {kAlign[FIconAlign]}, Main);
  // With the icon at the button's edge, the inner text spans the full width and is centred, and
  // the icon gets a 3-pixel margin on its own side.
  if (FIconPosition == ipButtonEdge && (FIconAlign == iaLeft || FIconAlign == iaRight)) {
    SetDomStyleCSSProperty("width", "100%", Main, ".x-btn-inner");
    SetDomStyleCSSProperty("text-align", "center", Main, ".x-btn-inner");
    SetDomStyleCSSProperty(FIconAlign == iaLeft ? "margin-left" : "margin-right", "3px", Main, ".x-btn-icon-el");
  } else if (!Trim(FCaption).empty()) {
    SetExtIconCls("caption", "x-zeb-btn-icon");
  }
}

void TZebCustomButton::ApplyImage() {
  // The flag is cleared only after the web-mode check, so a change made outside web mode stays
  // pending for a later call.
  if (!FImageIndexChanged || !FWebMode) return;
  FImageIndexChanged = false;
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  IZebImageList* List = GetImageList();
  std::string Cls, Url;
  // A CSS icon class from the list wins. A URL is looked up only when the list gives no class: the
  // native list's default URL, or else ImageUrl.
  if (List && FImageIndex >= 0) {
    Cls = List->ImageIconCls(FImageIndex);
    if (Cls.empty()) {
      auto* Native = dynamic_cast<TZebCustomImageList*>(List);
      Url = Native ? Native->GetImageDefaultUrl(FImageIndex) : List->ImageUrl(FImageIndex);
    }
  }
  SetExtIconCls("image", Cls);
  if (!Url.empty()) {
    JSProperty("icon", Url, Main, "setIcon");
    FIconSent = true;
  } else if (FIconSent) {
    JSProperty("icon", "", Main, "setIcon");
    FIconSent = false;
  }
}

void TZebCustomButton::ApplyFont() {
  const bool Changed = FFont->GetFontChanged() || FFont->GetColorChanged();
  TZebBaseButton::ApplyFont();
  // The button measures its text again.
  if (Changed && FWebMode && !FIsLoading)
    if (TExtObject* Main = GetJSMainControl()) JSCall("updateLayout", {}, Main);
}

// The base runs OnClick (or the action), then closes the form with a
// ModalResult unless the handler freed the button.
void TZebCustomButton::DoClick() {
  // A disabled or hidden button runs no OnClick or action and sets no ModalResult, even when a
  // click event reaches it.
  if (Enabled() && Visible()) TZebBaseButton::DoClick();
}

const TPublishedClass& TZebButton::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebButton>(TZebCustomButton::StaticPublished()).Build();
  return Table;
}

}  // namespace zeb
