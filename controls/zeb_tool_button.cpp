/*
 * Implements a toolbar button whose browser twin is made late, once the button is first loaded, so
 * its Style can still change until then. SetParent registers the button with its toolbar in web
 * mode, and CreateTwin later builds the twin with the class that matches the style and inserts it
 * into the bar. LoadCompleted sends the caption, scale, icon alignment and tooltip, then the
 * image. A later SetImageIndex only raises FImageChanged, and NotifyAjax pushes that change after
 * each request. A drop-down menu is tracked through free notification, and its root twin is
 * released when the button or the menu changes.
 */
#include "controls/zeb_tool_button.h"

#include "controls/zeb_caption_html.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_menu.h"
#include "controls/zeb_menu_control.h"
#include "controls/zeb_tool_bar.h"
#include "js/js_string_utils.h"
#include "platform/action.h"
#include "platform/action_list.h"

namespace zeb {

// tbsCheck falls to the default and gets "", so CreateTwin uses the generic class for it.
std::string ZebToolButtonClass(TZebToolButtonStyle Style) {
  switch (Style) {
    case tbsButton:
    case tbsTextButton: return "Ext.button.Button";
    case tbsDropDown: return "Ext.button.Split";
    case tbsSeparator: return "Ext.toolbar.Separator";
    case tbsDivider: return "Ext.toolbar.Spacer";
    case tbsContainer: return "Ext.container.Container";
    default: return "";
  }
}

const TPublishedClass& TZebCustomToolButton::StaticPublished() {
  using C = TZebCustomToolButton;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebContainer::StaticPublished())
                                           .Enum("Style", &C::Style, &C::SetStyle)
                                           .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex)
                                           .Enum("Scale", &C::Scale, &C::SetScale)
                                           .Enum("IconAlign", &C::IconAlign, &C::SetIconAlign)
                                           .Enum("Transparency", &C::Transparency, &C::SetTransparency)
                                           .Component("DropdownMenu", &C::DropdownMenu, &C::SetDropdownMenu)
                                           .Build();
  return Table;
}

TZebCustomToolButton::TZebCustomToolButton(TComponent* AOwner) : TZebContainer(AOwner) {
  // 23 x 22 matches the toolbar's default ButtonWidth and ButtonHeight.
  TControl::SetBounds(Left(), Top(), 23, 22);
  FFontRenderMethod = frCSSChild;
  FCSSSelector = ".x-btn-inner";
  // The class follows the style, which may change until the button is first loaded.
  FJSObjectList.FDefaultJSControlAutoCreate = false;
}

TZebCustomToolButton::~TZebCustomToolButton() {
  // Takes the button out of the bar's list so the bar keeps no pointer to a freed button; the bar
  // calls ForgetToolBar when it goes first.
  if (FToolBar) FToolBar->RemoveButton(this);
  ReleaseMenuRoot();
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
}

void TZebCustomToolButton::ReleaseMenuRoot() {
  TZebMenuControl* Control = FDropdownMenu ? FDropdownMenu->MenuControl() : nullptr;
  // The menu makes a hidden button of its own when it renders later.
  if (Control && FMenuRoot && Control->RootTwin() == FMenuRoot) Control->SetRootTwin(nullptr);
  FMenuRoot = nullptr;
}

void TZebCustomToolButton::ConfigJSClasses(bool) {
  const std::string Class = ZebToolButtonClass(FStyle);
  // For an empty class the default class name is left as it was.
  if (!Class.empty()) FJSObjectList.SetDefaultJSClassName(Class);
  // A container style fills its client area and ignores the parent's alignment.
  if (FStyle == tbsContainer) {
    FAlignmentControl = zebAlignmentClient;
    FParentAlignmentControl = false;
  }
  FTabSupported = IsPushStyle();
}

std::string TZebCustomToolButton::GetDefaultLayout() const {
  return FStyle == tbsContainer ? "{type:\"vbox\",align:\"center\",pack:\"center\"}" : "";
}

void TZebCustomToolButton::SetParent(TControl* AParent) {
  // Toolbar bookkeeping happens only in web mode; for a parent that is not a toolbar, the cast
  // gives null, so the old bar loses the button and FToolBar becomes null.
  if (FWebMode) {
    auto* Bar = dynamic_cast<TZebCustomToolBar*>(AParent);
    if (FToolBar && FToolBar != Bar) FToolBar->RemoveButton(this);
    FToolBar = Bar;
    if (Bar) {
      Bar->AddButton(this);
      // Only tbsButton takes the bar's button size; the other styles keep their own.
      if (FStyle == tbsButton) TControl::SetBounds(Left(), Top(), Bar->ButtonWidth(), Bar->ButtonHeight());
    }
  }
  TZebContainer::SetParent(AParent);
}

void TZebCustomToolButton::CreateTwin() {
  // FTwinMade also freezes SetStyle, so the twin's class and FStyle cannot drift apart.
  if (FTwinMade || !FWebMode) return;
  if (!FToolBar) throw EComponentError("ToolButton can not be initiated without a parent");
  FTwinMade = true;
  ConfigJSClasses(false);
  const std::string Class = ZebToolButtonClass(FStyle);
  // For tbsCheck this uses the generic class from the rare settings, or "Ext.Component" if that is
  // empty.
  if (Class.empty()) {
    const std::string& Generic = RareOrDefault().GenericJSClassName;
    FJSObjectList.SetDefaultJSClassName(Generic.empty() ? "Ext.Component" : Generic);
  }
  TExtObject* Main = FJSObjectList.JSCreate(FStyle == tbsContainer ? ExtFactory<TExtContainer> : ExtFactory<TExtComponent>, "@");
  if (!Main) return;
  // A split button's twin becomes the menu's root twin; FMenuRoot remembers it so that
  // ReleaseMenuRoot can undo it.
  if (FStyle == tbsDropDown && FDropdownMenu && FDropdownMenu->MenuControl()) {
    FDropdownMenu->MenuControl()->SetRootTwin(Main);
    FMenuRoot = Main;
  }
  FToolBar->InsertJSControl(Main);
}

void TZebCustomToolButton::BeforeLoadCompleted() {
  CreateTwin();
  // The toolbar places the buttons.
  FIgnorePosition = true;
  // With ButtonAutoWidth the browser sizes the button, so its width is not sent.
  if (FToolBar && FToolBar->ButtonAutoWidth()) FIgnoreWidth = true;
  TZebContainer::BeforeLoadCompleted();
}

bool TZebCustomToolButton::ShowsCaption() const { return FToolBar && FToolBar->ShowCaptions(); }

IZebImageList* TZebCustomToolButton::GetImageList() {
  // The images of the linked action's list win over the toolbar's, but only when that list is an
  // IZebImageList.
  if (auto* A = dynamic_cast<TContainedAction*>(Action()))
    if (A->ActionList())
      if (auto* List = dynamic_cast<IZebImageList*>(A->ActionList()->Images())) return List;
  return FToolBar ? FToolBar->Images() : nullptr;
}

TZebButtonScale TZebCustomToolButton::EffectiveScale() {
  // With bbsAuto the scale follows the image list's height when an image is shown and the list is
  // a TZebCustomImageList; otherwise it follows the button's own height, e.g. Height 22 with no
  // image gives ZebAutoButtonScale(22, false).
  if (FScale != bbsAuto) return FScale;
  auto* List = dynamic_cast<TZebCustomImageList*>(GetImageList());
  const bool Image = FImageIndex >= 0 && GetImageList();
  return ZebAutoButtonScale(Image && List ? List->Height() : Height(), Image);
}

void TZebCustomToolButton::ApplyIconConfig() {
  // Runs at most once per button, since FIconConfigured is never reset.
  if (FIconConfigured) return;
  FIconConfigured = true;
  if (FScale != bbsAuto) FScaleButton = true;
  if (!FScaleButton) return;
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  const TZebButtonScale Scale = EffectiveScale();
  JSProperty("scale", ZebButtonScaleName(Scale), Main, "setScale");
  // Only the 48x48 and 64x64 scales get an extra icon class; any other scale sends an empty one.
  SetExtIconCls("a", Scale == bbs48x48   ? "x-zeb-btn-icon-48x48"
                     : Scale == bbs64x64 ? "x-zeb-btn-icon-64x64"
                                         : "");
  if (ShowsCaption() && !Trim(FCaption).empty()) SetExtIconCls("b", "x-zeb-btn-icon");
}

void TZebCustomToolButton::ApplyImage() {
  // The flag is consumed even when nothing can be sent yet; LoadCompleted raises it again so the
  // first image is still tried.
  if (!FImageChanged) return;
  FImageChanged = false;
  if (!(FStyle == tbsButton || FStyle == tbsDropDown) || !FToolBar) return;
  TExtObject* Main = GetJSMainControl();
  IZebImageList* List = GetImageList();
  // Only buttons show an image (a separator's twin has no icon).
  if (!Main || !List || !IsPushStyle()) return;
  // An index of -1 clears the icon class, and setIcon is sent only if a URL was sent before.
  if (FImageIndex < 0) {
    SetExtIconCls("c", "");
    if (FIconSent) JSProperty("icon", "", Main, "setIcon");
    FIconSent = false;
    return;
  }
  ApplyIconConfig();
  const std::string Cls = List->ImageIconCls(FImageIndex);
  SetExtIconCls("c", Cls);
  // With no CSS class from the list, the icon falls back to a URL, using the default URL for a
  // TZebCustomImageList.
  if (Cls.empty()) {
    auto* Native = dynamic_cast<TZebCustomImageList*>(List);
    const std::string Url = Native ? Native->GetImageDefaultUrl(FImageIndex) : List->ImageUrl(FImageIndex);
    if (!Url.empty()) {
      JSProperty("icon", Url, Main, "setIcon");
      FIconSent = true;
    }
  }
}

void TZebCustomToolButton::LoadCompleted() {
  TExtObject* Main = GetJSMainControl();
  if (Main && IsPushStyle()) {
    if (ShowsCaption()) JSConfig("text", {ZebCaptionHtml(FCaption)}, Main);
    if (FImageIndex >= 0 && GetImageList()) ApplyIconConfig();
    // The array is read only for iaTop, iaRight and iaBottom; other alignments send no iconAlign.
    static const char* const kAlign[] = {"", "top", "right", "bottom", ""};
    if (FIconAlign == iaTop || FIconAlign == iaRight || FIconAlign == iaBottom)
      JSConfig("iconAlign", {kAlign[FIconAlign]}, Main);
    if (!Hint().empty()) JSConfig("tooltip", {Hint()}, Main);
  }
  TZebContainer::LoadCompleted();
  FImageChanged = true;
  ApplyImage();
}

void TZebCustomToolButton::NotifyAjax() {
  TZebContainer::NotifyAjax();
  ApplyImage();
}

void TZebCustomToolButton::SetImageIndex(int Value) {
  // Any value below -1 becomes -1 (no image), e.g. -5 gives -1.
  if (Value < -1) Value = -1;
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  FImageChanged = true;
}

void TZebCustomToolButton::SetScale(TZebButtonScale Value) {
  if (Value == FScale) return;
  FScale = Value;
  if (Value != bbsAuto) FScaleButton = true;
  // Separators, spacers and containers have no scale.
  if (FWebMode && !FIsLoading && FScaleButton && IsPushStyle())
    if (TExtObject* Main = GetJSMainControl()) {
      // Here bbsAuto always passes false for the image flag, unlike EffectiveScale.
      const TZebButtonScale Scale = Value == bbsAuto ? ZebAutoButtonScale(
          [&] { auto* L = dynamic_cast<TZebCustomImageList*>(GetImageList()); return L ? L->Height() : Height(); }(), false)
                                                      : Value;
      JSProperty("scale", ZebButtonScaleName(Scale), Main, "setScale");
    }
}

void TZebCustomToolButton::SetDropdownMenu(TZebPopupMenu* Value) {
  if (Value == FDropdownMenu) return;
  // The old menu is released first so that it no longer hangs from this twin.
  ReleaseMenuRoot();
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  if (FDropdownMenu) FDropdownMenu->FreeNotification(this);
}

void TZebCustomToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TZebContainer::Notification(AComponent, Operation);
  // The menu is already going, so the pointers are only cleared and its control is not touched.
  if (Operation == opRemove && AComponent == FDropdownMenu) {
    FDropdownMenu = nullptr;
    FMenuRoot = nullptr;
  }
}

void TZebCustomToolButton::InternalSetCaption(const std::string& Value) {
  TZebContainer::InternalSetCaption(Value);
  // Outside loading and after creation only; during load LoadCompleted sends the text as config.
  if (FWebMode && FCreationDone && !FIsLoading && IsPushStyle() && ShowsCaption())
    if (TExtObject* Main = GetJSMainControl()) JSProperty("text", ZebCaptionHtml(Value), Main, "setText");
}

void TZebCustomToolButton::InternalSetOnClick(bool Assigned) {
  // Only tbsButton and tbsDropDown register a click handler.
  if (FStyle == tbsButton || FStyle == tbsDropDown) TZebContainer::InternalSetOnClick(Assigned);
}

void TZebCustomToolButton::DoClick() {
  // Disabled or hidden buttons ignore Click.
  if (Enabled() && Visible()) TZebContainer::DoClick();
}

const TPublishedClass& TZebToolButton::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebToolButton>(TZebCustomToolButton::StaticPublished()).Build();
  return Table;
}

}  // namespace zeb
