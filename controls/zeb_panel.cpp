/*
 * Builds the panel's browser setup: the property table, setters that forward changes to
 * "Ext.panel.Panel" once the panel is in web mode and no longer loading, and LoadCompleted, which
 * writes the background, icon, caption HTML, header and collapsed state as config on first render.
 * While loading, setters only store values, because LoadCompleted sends the stored state
 * afterwards. Collapsing runs both ways: SetCollapsed locks the size and calls collapse, and the
 * browser's collapse and expand events come back through H_JSOnCollapse with the new size.
 * GetEffectiveWidth and GetEffectiveHeight give children the body: the bounds less twice the
 * border and the header band.
 */
#include "controls/zeb_panel.h"

#include <algorithm>

#include "components/zeb_browser_values.h"
#include "controls/zeb_control_text.h"
#include "controls/zeb_data_text.h"
#include "controls/zeb_image_list.h"
#include "forms/zeb_main_module_settings.h"
#include "http/terminate_page.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "session/zeb_gui_session.h"

namespace zeb {

// Frame styles draw two pixels, ubsNone none, and every other style one.
int ZebBorderWidth(TZebBorderStyle Style) {
  switch (Style) {
    case ubsNone: return 0;
    case ubsFrameLowered:
    case ubsFrameRaised: return 2;
    default: return 1;
  }
}

std::string ZebCollapseDirectionExpr(TZebCollapseDirection Direction, TZebTitlePostion Title) {
  if (Direction == cdDefault) {
    static const TZebCollapseDirection kOpposite[] = {cdBottom, cdRight, cdLeft, cdTop};
    // Indexed by title position: tpTop gives cdBottom, tpLeft cdRight, tpRight cdLeft, tpBottom
    // cdTop. For example, a left title with cdDefault gives "Ext.Component.DIRECTION_RIGHT".
    Direction = kOpposite[Title];
  }
  // Indexed by the direction's enum value. The empty entry for cdDefault is never used, because
  // cdDefault was replaced above.
  static const char* const kNames[] = {"", "TOP", "LEFT", "RIGHT", "BOTTOM"};
  return std::string("Ext.Component.DIRECTION_") + kNames[Direction];
}

const TPublishedClass& TZebCustomPanel::StaticPublished() {
  using C = TZebCustomPanel;
  // Extends the container panel's table. Background is exposed as a group over the picture that
  // Background() creates on first access.
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebCustomContainerPanel::StaticPublished())
          .Bool("ShowCaption", &C::ShowCaption, &C::SetShowCaption)
          .Str("Title", &C::Title, &C::SetTitle)
          .Bool("TitleVisible", &C::TitleVisible, &C::SetTitleVisible)
          .Enum("TitleAlign", &C::TitleAlign, &C::SetTitleAlign)
          .Enum("TitlePosition", &C::TitlePosition, &C::SetTitlePosition)
          .Bool("Collapsible", &C::Collapsible, &C::SetCollapsible)
          .Bool("Collapsed", &C::Collapsed, &C::SetCollapsed)
          .Enum("CollapseDirection", &C::CollapseDirection, &C::SetCollapseDirection)
          .Component("Images", &C::Images, &C::SetImages)
          .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex)
          .Str("BodyCls", &C::BodyCls, &C::SetBodyCls)
          .Group("Background", [](C& Self) -> TZebPicture& { return Self.Background(); })
          .Event("OnCollapse", &C::OnCollapse)
          .Event("OnExpand", &C::OnExpand)
          .Ignore("ParentBackground")
          .Ignore("BevelOuter")
          .Build();
  return Table;
}

TZebCustomPanel::TZebCustomPanel(TComponent* AOwner) : TZebCustomContainerPanel(AOwner) {
  // The body shows the panel's colour.
  FApplyColorToBody = true;
}

TZebCustomPanel::~TZebCustomPanel() = default;

TZebPicture& TZebCustomPanel::Background() {
  if (!FBackground) FBackground = std::make_unique<TZebPicture>();
  return *FBackground;
}

void TZebCustomPanel::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.panel.Panel"); }

// --- properties -------------------------------------------------------------------------------------

void TZebCustomPanel::SetShowCaption(bool Value) {
  // Equal values return early, so nothing is sent to the browser.
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  // While loading, LoadCompleted writes the caption as config instead.
  if (FWebMode && !FIsLoading) UpdateCaption();
}

void TZebCustomPanel::SetTitle(const std::string& Value) {
  if (Value == FTitle) return;
  FTitle = Value;
  if (FWebMode && !FIsLoading)
    if (TExtObject* Main = GetJSMainControl()) JSCall("setTitle", {Value}, Main);
}

void TZebCustomPanel::SetCollapsed(bool Value) {
  if (Value == FCollapsed) return;
  FCollapsed = Value;
  if (!FWebMode || FIsLoading) return;
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  // A collapsed panel keeps its size while the server realigns around it.
  JSAssign("sizeLocked", {Value}, Main);
  JSCall(Value ? "collapse" : "expand", {}, Main);
}

void TZebCustomPanel::SetImages(TZebCustomImageList* Value) {
  if (Value == FImages) return;
  // The free notification lets Notification clear FImages when the list is destroyed, so no
  // dangling pointer remains.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

// Any value below -1 becomes -1 (for example, -5 gives -1), which WriteIcon treats as no icon.
void TZebCustomPanel::SetImageIndex(int Value) { FImageIndex = Value < -1 ? -1 : Value; }

IZebImageList* TZebCustomPanel::GetImageList() { return FImages; }

void TZebCustomPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TZebCustomContainerPanel::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TZebCustomPanel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // The cell exists only when the caption is shown and not empty, because CaptionHtml returns ""
  // otherwise.
  if (!FWebMode || FIsLoading || !FShowCaption || FCaption.empty()) return;
  // Targets the cell that CaptionHtml gives the id CalcMyId() + "_td".
  JSCode("document.getElementById(" + StrToJS(CalcMyId() + "_td") + ").style.textAlign=" +
         StrToJS(ZebAlignmentWebName(Value)) + ";");
}

void TZebCustomPanel::InternalSetCaption(const std::string& Value) {
  TZebCustomContainerPanel::InternalSetCaption(Value);
  if (FWebMode && !FIsLoading && FShowCaption) UpdateCaption();
}

void TZebCustomPanel::ApplyFont() {
  TZebCustomContainerPanel::ApplyFont();
  if (FWebMode && !FIsLoading && FShowCaption) UpdateCaption();
}

// --- caption ---------------------------------------------------------------------------------------------

std::string TZebCustomPanel::CaptionHtml() {
  if (FCaption.empty()) return "";
  // The caption is text: it is shown as written, never read as markup.
  return "<table border=\"0\" width=\"100%\" height=\"100%\"><tr><td id=\"" + CalcMyId() + "_td\" style=\"" +
         HtmlEscape(FFont->ToStyleString(true, false, false)) + ";text-align:" + ZebAlignmentWebName(FAlignment) +
         "\">" + HtmlEscape(ZebDataText(FCaption)) + "</td></tr></table>";
}

void TZebCustomPanel::UpdateCaption() {
  // A hidden caption is sent as "", which empties the body.
  if (TExtObject* Main = GetJSMainControl()) JSCall("update", {FShowCaption ? CaptionHtml() : std::string()}, Main);
}

// --- header and collapsing --------------------------------------------------------------------------

bool TZebCustomPanel::InAccordion() {
  auto* Parent = dynamic_cast<TZebContainer*>(FParent);
  return Parent && Parent->GetLayout() == "accordion";
}

bool TZebCustomPanel::ParentAlignsOnClient() {
  auto* Parent = dynamic_cast<TZebContainer*>(FParent);
  return Parent && Parent->GetAlignmentControl() == zebAlignmentClient;
}

// A collapsible panel needs a header for its tool, even when the title is hidden.
bool TZebCustomPanel::HasHeader() { return !InAccordion() && (FTitleVisible || FCollapsible); }

void TZebCustomPanel::WriteHeader() {
  TExtObject* Main = GetJSMainControl();
  // The accordion layout supplies its own headers, so no header config is written here.
  if (InAccordion()) return;
  if (!HasHeader()) {
    JSConfig("header", {false}, Main);
    return;
  }
  if (FTitle.empty()) JSConfig("title", {"&nbsp;"}, Main);
  if (FCollapsible) {
    // Empty tool texts. The collapse direction defaults to the side opposite the title.
    JSConfig("expandToolText", {""}, Main);
    JSConfig("collapseToolText", {""}, Main);
    JSConfig("collapsible", {true}, Main);
    JSConfig("collapseDirection", {JSStatement(ZebCollapseDirectionExpr(FCollapseDirection, FTitlePosition))},
             Main);
    WireCollapseEvents();
  }
  // Same order as TZebTitlePostion, so the enum value indexes it directly.
  static const char* const kPositions[] = {"top", "left", "right", "bottom"};
  JSConfig("headerPosition", {kPositions[FTitlePosition]}, Main);
}

void TZebCustomPanel::WireCollapseEvents() {
  // The server learns the new size when it places the panel's siblings.
  const bool ServerAligned = !ParentAlignsOnClient();
  // Each event reports the panel's width and height after it collapses or expands, as w and h.
  const TJSValues Params = {"w", "%0.getWidth()", "h", "%0.getHeight()"};
  const auto Handler = TZebEventHandler::Of(this, &TZebCustomPanel::H_JSOnCollapse);
  if (ServerAligned || OnCollapse) JSAddEvent("collapse", Params, GetJSMainControl(), Handler);
  if (ServerAligned || OnExpand) JSAddEvent("expand", Params, GetJSMainControl(), Handler);
}

void TZebCustomPanel::H_JSOnCollapse(TExtObject*, const std::string& EventName, TZebStrings& Params) {
  // Releases the lock that SetCollapsed or LoadCompleted set before collapsing.
  if (TExtObject* Main = GetJSMainControl()) JSAssign("sizeLocked", {false}, Main);
  // Sizes the browser reports are taken only when both are plausible numbers.
  int W = 0, H = 0;
  if (ZebBrowserSize(Params, W, H)) {
    // FSizeCallBack marks the bounds as coming from the browser. It is reset on every exit,
    // including when SetBounds throws.
    FSizeCallBack = true;
    try {
      SetBounds(Left(), Top(), W, H);
    } catch (...) {
      FSizeCallBack = false;
      throw;
    }
    FSizeCallBack = false;
  }
  // Case-insensitive. Any other event name counts as expand.
  const bool Collapse = SameText(EventName, "collapse");
  // Set directly rather than through SetCollapsed, which would send collapse or expand back to the
  // browser.
  FCollapsed = Collapse;
  ZebCallHandler(this, Collapse ? "OnCollapse" : "OnExpand", Collapse ? OnCollapse : OnExpand, this);
}

void TZebCustomPanel::WriteIcon() {
  TExtObject* Main = GetJSMainControl();
  IZebImageList* List = GetImageList();
  if (!Main || !List || FImageIndex < 0) return;
  const std::string Cls = List->ImageIconCls(FImageIndex);
  // A CSS class from the list wins. Without one, the icon is a URL, taken from the default URL
  // when the list is a TZebCustomImageList.
  if (!Cls.empty()) {
    JSProperty("iconCls", Cls, Main, "setIconCls");
  } else {
    auto* Native = dynamic_cast<TZebCustomImageList*>(List);
    JSProperty("icon", Native ? Native->GetImageDefaultUrl(FImageIndex) : List->ImageUrl(FImageIndex), Main,
               "setIcon");
  }
}

// --- first render --------------------------------------------------------------------------------------

void TZebCustomPanel::LoadCompleted() {
  TExtObject* Main = GetJSMainControl();
  if (Main) {
    if (FBackground && !FBackground->Empty()) {
      const std::string Url = FBackground->ImageUrl();
      if (!Url.empty()) JSCall("setBodyStyle", {"background", "url(" + StrToJS(Url) + ")"}, Main);
    }
    // Border, icon and body class are written only for non-mobile clients.
    if (!GetIsMobile()) {
      JSConfig("bodyBorder", {false}, Main);
      WriteIcon();
      if (const std::string& Body = BodyCls(); !Body.empty()) JSConfig("bodyCls", {Body}, Main);
    }
    if (FShowCaption) JSConfig("html", {CaptionHtml()}, Main);
    // WriteHeader runs before the title config. It sets "&nbsp;" only for an empty title, and the
    // title lines below run only for a non-empty one, so neither overwrites the other.
    WriteHeader();
    if (!FTitle.empty()) {
      JSConfig("title", {FTitle}, Main);
      JSConfig("titleAlign", {ZebAlignmentWebName(FTitleAlign)}, Main);
    }
    if (FCollapsible && FCollapsed) {
      // Under client alignment, the panel starts collapsed through config. Otherwise it renders
      // expanded, and is then locked and collapsed so the server can realign around it.
      if (ParentAlignsOnClient()) {
        JSConfig("collapsed", {true}, Main);
      } else {
        JSAssign("sizeLocked", {true}, Main);
        JSCall("collapse", {}, Main);
      }
    }
  }
  // The base's LoadCompleted runs after this panel's config.
  TZebCustomContainerPanel::LoadCompleted();
}

// --- client area ---------------------------------------------------------------------------------------

namespace {

int BandSize(TZebCustomPanel& Panel, bool Horizontal) {
  // The band counts only on the axis it crosses. A side title narrows the panel, a top or bottom
  // title shortens it.
  if (!Panel.HasHeader()) return 0;
  const bool Side = Panel.TitlePosition() == tpLeft || Panel.TitlePosition() == tpRight;
  if (Side != Horizontal) return 0;
  TZebGUISession* Session = Panel.GetZebSession();
  // Without a session, fixed sizes apply. For example, a 200x100 panel with a one-pixel border and
  // a top title has an effective size of 198x72.
  if (!Session) return Horizontal ? 27 : 26;
  return Horizontal ? Session->ThemeProps().PanelBandWidth : Session->ThemeProps().PanelBandHeight;
}

}  // namespace

int TZebCustomPanel::GetEffectiveWidth() {
  // Clamped at 0, so a panel smaller than its border and band gives no negative size.
  return std::max(0, Width() - 2 * ZebBorderWidth(FBorderStyle) - BandSize(*this, true));
}

int TZebCustomPanel::GetEffectiveHeight() {
  return std::max(0, Height() - 2 * ZebBorderWidth(FBorderStyle) - BandSize(*this, false));
}

// --- TZebPanel ---------------------------------------------------------------------------------------------

const TPublishedClass& TZebPanel::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebPanel>(TZebCustomPanel::StaticPublished()).Build();
  return Table;
}

TZebPanel::TZebPanel(TComponent* AOwner) : TZebCustomPanel(AOwner) {
  // Unlike the custom base, a TZebPanel shows its caption by default, centred, with the default
  // border.
  FShowCaption = true;
  FBorderStyle = ubsDefault;
  FAlignment = taCenter;
}

}  // namespace zeb
