// TZebJSForm: the window-specific part of a form's web twin.

#include "forms/zeb_js_form.h"

#include "components/ext/ext_container.h"
#include "components/zeb_browser_values.h"
#include "forms/zeb_base_form.h"
#include "forms/zeb_main_module.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "js/zeb_strings.h"
#include "server/server_module.h"
#include "platform/string_list.h"
#include "platform/utf8.h"
#include "session/cache_images.h"
#include "session/startup_page.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {
TJSValues ThisParams() { return {"this", "%0.nm"}; }
}  // namespace

const TPublishedClass& TZebJSForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebJSForm>(TZebBaseJSForm::StaticPublished()).Build();
  return Table;
}

TZebJSForm::TZebJSForm(TZebBaseForm* AOwner, TZebFormModes Mode) : TZebBaseJSForm(AOwner, Mode) {}

TZebJSForm::~TZebJSForm() = default;

void TZebJSForm::WebCreate() {
  TZebBaseJSForm::WebCreate();
  // Runs after the base creation, keeps the current place and resets the size to 320 by 240. The
  // call goes through ZebSetBounds, so window limits already in place can clamp that size.
  SetBounds(Left(), Top(), 320, 240);
}

// --- properties ---------------------------------------------------------------------------------------------

void TZebJSForm::InternalSetCaption(const std::string& Value) {
  // The base stores the caption first. Outside web mode nothing else happens.
  TZebControl::InternalSetCaption(Value);
  if (!FWebMode) return;
  CompleteCreation();
  // A caption that trims to empty goes out as the non-breaking-space entity. A non-blank caption
  // is sent as given, untrimmed.
  JSProperty("title", Trim(Value).empty() ? std::string("&#160;") : Value, FJSWindow, "setTitle");
}

void TZebJSForm::SetAutoScroll(bool Value) {
  FAutoScroll = Value;
  // Sent only to a created window that is not loading. During loading, PreLoadCompleted reads
  // GetAutoScroll and configures the panel itself.
  if (FWebMode && FCreationDone && !FIsLoading) JSProperty("scrollable", Value, FJSFormPanel, "setScrollable");
}

void TZebJSForm::SetPosition(TPosition Value) {
  FPosition = Value;
  // Centring is tried at once. CenterForm does nothing until the browser has reported its screen
  // size, and until then RenderXY keeps the position out of the render.
  if (Value == poScreenCenter || Value == poDesktopCenter) CenterForm();
}

void TZebJSForm::CenterForm() {
  // Without an application, or while the screen width is still 0, the bounds stay as they are.
  if (!FZebGUIApplication || FZebGUIApplication->ScreenWidth() == 0) return;
  // Integer halves of the free space. For example, a 1280 by 800 screen and a 320 by 240 form give
  // left 480 and top 280.
  SetBounds((FZebGUIApplication->ScreenWidth() - Width()) / 2, (FZebGUIApplication->ScreenHeight() - Height()) / 2,
            Width(), Height());
}

bool TZebJSForm::RenderXY(TPoint P) {
  // A form to be centred leaves its place to the browser until the screen size is known.
  if ((FPosition == poScreenCenter || FPosition == poDesktopCenter) &&
      (!FZebGUIApplication || FZebGUIApplication->ScreenWidth() == 0))
    return false;
  // Apart from that case, only a window renders its place: a borderless (page) form never does.
  return !FBorderless;
}

void TZebJSForm::SetWindowState(TWindowState Value) {
  // Setting the same state again sends nothing.
  if (Value == FWindowState) return;
  FWindowState = Value;
  // Only maximising is sent, and only to a window that is created and already shown. A maximised
  // state set before the first show is applied by DoShowWindow.
  if (Value == wsMaximized && FFormShown && !FBorderless && FCreationDone) JSCall("maximize", {}, FJSWindow);
}

void TZebJSForm::SetIcon(const TZebGraphic& Value) {
  FIcon = Value;
  // An empty graphic counts as not assigned, so GivenIcon falls back to the described icon.
  FIconAssigned = !Value.Empty();
  RefreshIcon();
}

TZebIcon& TZebJSForm::IconData() {
  // Created lazily, so FIconData stays null for forms whose description gives no icon.
  if (!FIconData) FIconData = std::make_unique<TZebIcon>();
  return *FIconData;
}

void TZebJSForm::SetImages(TComponent* Value) {
  // Null is accepted and clears the reference. Any component that does not implement IZebImageList
  // is rejected with its name in the message.
  if (Value && !dynamic_cast<IZebImageList*>(Value))
    throw EComponentError("\"" + Value->Name() + "\" is not an image list");
  FImages.Set(Value);
}

void TZebJSForm::Notification(TComponent* AComponent, TOperation Operation) {
  TZebBaseJSForm::Notification(AComponent, Operation);
  // Runs after the base has handled the notification.
  FImages.Notify(AComponent, Operation);
}

bool TZebJSForm::ThemeShowsIcon() const {
  TZebGUISession* Session = const_cast<TZebJSForm*>(this)->GetZebSession();
  // Without a session there is no theme and no icon. Frameless styles (bsNone, bsNoneSizeable)
  // never show one.
  return Session && Session->ThemeProps().FormShowIcon && FFormBorderStyle != bsNone &&
         FFormBorderStyle != bsNoneSizeable;
}

namespace {

// The icon a form was given: set in code (SetIcon) before the one of its
// description (Icon.Data).
TZebGraphic GivenIcon(const TZebGraphic& Set, bool SetAssigned, const TZebIcon* Described) {
  // An empty set graphic falls through even when it is flagged as assigned.
  if (SetAssigned && !Set.Empty()) return Set;
  if (Described && !Described->Empty())
    if (const auto Kind = TZebGraphic::DetectKind(Described->Data()))
      return TZebGraphic::FromFile(*Kind, Described->Data());
  // An empty result (the described data is empty or of an undetected kind) makes SendIcon use the
  // application's icon.
  return {};
}

}  // namespace

void TZebJSForm::SendIcon(bool Refresh) {
  // An early return leaves FSentIcon at 0, which also keeps RefreshIcon from sending later.
  if (FBorderless || !ThemeShowsIcon() || !FCreationDone) return;
  TZebGUISession* Session = GetZebSession();
  std::string Url;
  const TZebGraphic Given = GivenIcon(FIcon, FIconAssigned, FIconData.get());
  // A dialog, and a window without the system menu, show no icon of their own.
  if (FFormBorderStyle != bsDialog && FBorderIcons.Contains(biSystemMenu)) {
    if (Given.Empty()) {
      // The application's icon (the page's).
      if (Session) Url = Session->StartupValues().AppIconUrl;
    } else {
      // A picture shipped beside the application under the class's name
      // wins over saving the icon, except when the icon changed.
      if (!Refresh && FForm) Url = zebLocalResourceURL(LowerCase(FForm->ClassName()) + "_icon", "png");
      if (Url.empty()) {
        try {
          // If the conversion throws, Url stays empty and the failure is recorded with the session
          // instead of propagating.
          Url = zebIconToURL(&Given);
        } catch (const std::exception& E) {
          if (Session) Session->AddException(FForm, &E, "Icon");
        }
      }
    }
  }
  std::string Cls, IconUrl = Url;
  // An ImageIndex of 0 or more with an image list overrides the icon found above. A CSS class from
  // the list wins, and otherwise the list's image URL replaces the icon URL, even when that URL is
  // empty.
  const int Index = FForm ? FForm->ImageIndex() : -1;
  if (Index >= 0 && GetImageList()) {
    Cls = GetImageList()->ImageIconCls(Index);
    IconUrl = Cls.empty() ? GetImageList()->ImageUrl(Index) : std::string();
  }
  // Recorded whether or not anything is sent below, so RefreshIcon compares against these inputs
  // from now on.
  FSentIcon = IconInputs();
  // The title has an icon element only once it showed an icon: clearing one
  // that never was would fail in the browser.
  const bool Shown = FIconShown;
  // Shown is the previous state. The flag now records whether this call leaves any icon in the
  // title.
  FIconShown = !Cls.empty() || !IconUrl.empty();
  if (!Cls.empty()) {
    // A URL icon shown earlier is cleared before the class takes over.
    if (Shown) JSProperty("icon", std::string(), FJSWindow, "setIcon");
    JSProperty("iconCls", Cls, FJSWindow, "setIconCls");
    return;
  }
  // Nothing to show and nothing shown before: no call, so no icon element is touched.
  if (IconUrl.empty() && !Shown) return;
  JSProperty("icon", IconUrl, FJSWindow, "setIcon");
  // A URL icon is paired with the x-zeb-icon-contain class. An empty URL clears both properties,
  // which removes an icon shown earlier.
  JSProperty("iconCls", std::string(IconUrl.empty() ? "" : "x-zeb-icon-contain"), FJSWindow, "setIconCls");
}

std::size_t TZebJSForm::IconInputs() const {
  std::string Key;
  // The set picture's bytes take precedence, mirroring GivenIcon. The described data is used
  // otherwise, even when it is empty.
  if (FIconAssigned && !FIcon.Empty())
    Key = FIcon.SavedBytes();
  else if (FIconData)
    Key = FIconData->Data();
  // The \x01 separators keep the index and the list pointer from running into the picture bytes.
  Key += '\x01' + std::to_string(FForm ? FForm->ImageIndex() : -1) + '\x01' +
         std::to_string(reinterpret_cast<std::uintptr_t>(FImages.Get()));
  const std::size_t Hash = std::hash<std::string>{}(Key);
  // 0 is reserved for "nothing sent yet", so a hash of 0 is mapped to 1.
  return Hash == 0 ? 1 : Hash;
}

void TZebJSForm::RefreshIcon() {
  // An icon, image list or index changed after the first show.
  if (FFormShown && FSentIcon != 0 && IconInputs() != FSentIcon) SendIcon(true);
}

// --- client size --------------------------------------------------------------------------------------------

int TZebJSForm::ClientWidth() {
  // A page form has no frame: its client width is its width.
  if (FBorderless) return Width();
  TZebGUISession* Session = GetZebSession();
  const bool NoBorder = FFormBorderStyle == bsNone || FFormBorderStyle == bsNoneSizeable;
  int Side = 6;
  // The default of 6 applies only without a session. For example, a width of 320 gives 320 - 2*6 =
  // 308, and the result never goes below 0.
  if (Session) Side = NoBorder ? Session->ThemeProps().NoBorderBorderWidth : Session->ThemeProps().BorderWidth;
  return std::max(0, Width() - 2 * Side);
}

int TZebJSForm::ClientHeight() {
  // A page form subtracts only its own header height.
  if (FBorderless) return std::max(0, Height() - FHeaderHeight);
  TZebGUISession* Session = GetZebSession();
  const bool NoBorder = FFormBorderStyle == bsNone || FFormBorderStyle == bsNoneSizeable;
  int Band = 26, Bottom = 6, Menu = 0;
  if (Session) {
    const TZebThemeProps& P = Session->ThemeProps();
    Band = NoBorder ? P.NoBorderBandHeight : P.BandHeight;
    Bottom = NoBorder ? P.NoBorderBorderBottomWidth : P.BorderBottomWidth;
    // Only a session's theme adds the menu band. With the defaults, a height of 240 gives 240 - 26
    // - 6 = 208.
    if (HasMenu()) Menu = P.MenuBandHeight;
  }
  return std::max(0, Height() - Band - Bottom - Menu);
}

// --- loading ------------------------------------------------------------------------------------------------

void TZebJSForm::PreLoadCompleted() {
  TZebBaseJSForm::PreLoadCompleted();
  TZebGUISession* Session = GetZebSession();
  // Without a session the process-wide server instance supplies the options.
  TZebGUIServerModule* Server = Session ? Session->Server() : ZebServerInstance();
  TZebGUIMainModule* Module = MainModule();
  // Limits stored after Width/ClientWidth in a description clamp the size now,
  // before the form is centred by it.
  ApplySizeConstraints();
  if (!FBorderless) {
    // The first render carries the limits as window options. Later changes go out through
    // NotifyAjax.
    JSConfigSizeLimits(FWindowConstraints, FJSWindow);
    if (FFormStyle == fsStayOnTop) JSConfig("alwaysOnTop", {true}, FJSWindow);
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter) CenterForm();
    JSConfig("closeToolText", {std::string()}, FJSWindow);
  }
  // Only a login form registers the login resize handling. Any other form clears the client's
  // login-form reference.
  if (IsLogin())
    JSCallGlobal("addLoginResizeEvent", {FJSWindow});
  else
    JSCode("zebVars._loginFrm=null;");
  if (RTL()) {
    JSConfig("rtl", {true}, FJSWindow);
    JSConfig("rtl", {true}, FJSFormPanel);
  }
  if (IsMain()) {
    // Only the main form creates the viewport. It is stored on the main module so every later form
    // reuses it (the else branch).
    FJSViewPort = TExtObject::NewJSCreate<TExtContainer>("Ext.container.Viewport");
    FJSObjectList.SetObjects("viewport", FJSViewPort);
    if (Module) Module->ViewPort = FJSViewPort;
    // A borderless, client-aligned main form fills the viewport with a fit layout, and its own
    // position and size are then ignored.
    const bool ClientLayout = GetAlignmentControl() == zebAlignmentClient && FBorderless;
    JSConfig("layout", {std::string(ClientLayout ? "fit" : "border")}, FJSViewPort);
    if (ClientLayout) {
      FIgnorePosition = true;
      FIgnoreWidth = true;
      FIgnoreHeight = true;
    }
    if (!FBorderless) JSConfig("scrollable", {true}, FJSViewPort);
    std::string Url;
    TZebPicture* Back = Module ? Module->BackgroundIfMade() : nullptr;
    if (Back && !Back->Empty()) {
      try {
        Url = Back->ImageUrl();
      } catch (const std::exception& E) {
        // A failing background URL is recorded and the viewport is styled without an image.
        if (Session) Session->AddException(Module, &E, "ZebMainModule.Background.ImageUrl");
        Url.clear();
      }
    }
    if (FBorderless) {
      JSConfig("style", {std::string("background:none")}, FJSViewPort);
    } else {
      // Without a server a fixed fallback colour is used. The image and the cover size are
      // appended only when they apply.
      std::string Style = "background:" + ZebColorToWeb(Server ? Server->BGColor : TColor(0x804000)) + ";";
      if (!Url.empty()) Style += "background-image: url(" + Url + ");";
      if (Back && Back->Fit) Style += "background-size: cover";
      JSConfig("style", {Style}, FJSViewPort);
    }
    // Published on the client so scripts can reach the viewport.
    JSCode("zebVars._vport=" + FJSViewPort->FJSName + ";");
    // The viewport's resize reports its width and height to H_ViewportResize.
    JSAddEvent("resize", {"this", "%0.nm", "w", "%1", "h", "%2"}, FJSViewPort,
               TZebEventHandler::Of(static_cast<TZebBaseJSForm*>(this), &TZebJSForm::H_ViewportResize));
  } else if (Module) {
    FJSViewPort = Module->ViewPort;
  }
  if (!FBorderless) {
    // Only these styles get an explicit maximizable setting. bsDialog turns it off in the switch
    // below, and bsNone and bsNoneSizeable leave it unset.
    if (FFormBorderStyle == bsSingle || FFormBorderStyle == bsSizeable || FFormBorderStyle == bsToolWindow ||
        FFormBorderStyle == bsSizeToolWin) {
      // A page has no task bar to minimise a window to: biMinimize offers no
      // button (Ext's windows have none unless asked for).
      JSConfig("maximizable", {FBorderIcons.Contains(biMaximize)}, FJSWindow);
    }
    if (!FBorderIcons.Contains(biSystemMenu)) JSConfig("closable", {false}, FJSWindow);
    if (!FMovable) JSConfig("draggable", {false}, FJSWindow);
    // bsToolWindow and bsSizeToolWin fall to the default branch and get no resizable setting here.
    switch (FFormBorderStyle) {
      case bsNone:
        JSConfig({"header", false, "border", false, "resizable", false, "cls", "x-zeb-noframe"}, FJSWindow);
        break;
      case bsSingle: JSConfig("resizable", {false}, FJSWindow); break;
      case bsSizeable: JSConfig("resizable", {true}, FJSWindow); break;
      case bsDialog: JSConfig({"resizable", false, "maximizable", false, "minimizable", false}, FJSWindow); break;
      case bsNoneSizeable: JSConfig({"header", false, "border", false, "cls", "x-zeb-noframe"}, FJSWindow); break;
      default: break;
    }
    if (Module && Module->ConstrainForms) JSConfig("constrain", {true}, FJSWindow);
    // A form that is not freed on close only hides its window, and H_Hide hears of it.
    if (!FFreeOnClose) {
      JSConfig("closeAction", {std::string("hide")}, FJSWindow);
      JSAddEvent("hide", ThisParams(), FJSWindow, TZebEventHandler::Of(static_cast<TZebBaseJSForm*>(this), &TZebJSForm::H_Hide));
    }
  }
  SetKeyHandling();
  // The window's own resize, move, maximise and restore events are listened to only under server
  // alignment.
  if (!FBorderless && GetAlignmentControl() == zebAlignmentServer) {
    JSAddEvent("resize", {"this", "%0.nm", "w", "%1", "h", "%2"}, FJSWindow, TZebEventHandler::Of(this, &TZebJSForm::H_Resize));
    JSAddEvent("move", {"this", "%0.nm", "x", "%1", "y", "%2"}, FJSWindow, TZebEventHandler::Of(this, &TZebJSForm::H_Move));
    JSAddEvent("maximize", ThisParams(), FJSWindow, TZebEventHandler::Of(this, &TZebJSForm::H_Maximize));
    JSAddEvent("restore", ThisParams(), FJSWindow, TZebEventHandler::Of(this, &TZebJSForm::H_Restore));
  }
  // The show listener is added only when the form has an OnAfterShow handler.
  if (FForm && FForm->OnAfterShow && !FBorderless)
    JSAddEvent("show", ThisParams(), FJSWindow, TZebEventHandler::Of(static_cast<TZebBaseJSForm*>(this), &TZebJSForm::H_Show));
  SetForceRenderTabs(true);
  // Script lines gathered before now are marked as pending.
  FScriptChanged = FScript->Count() > 0;
  if (GetAutoScroll()) JSConfig("scrollable", {true}, FJSFormPanel);
  if (Trim(Caption()).empty()) JSConfig("title", {std::string("&#160;")}, FJSWindow);
  // Only the master form shows the browser warning, and only unless the server options disable it.
  if (IsMaster() && Server && !Server->Options.Contains(soDisableBrowserCompatibilityMessage))
    JSCallGlobal("showBrowserWarning",
                 {std::string("Your browser is not supported.<br />You may experience compatibility issues.")});
}

void TZebJSForm::DoShowWindow() {
  // Applies only during loading, to a non-main MDI child.
  if (FIsLoading && FFormStyle == fsMDIChild && !IsMain()) {
    // A child window of an MDI main form stays inside the main form.
    TZebGUIMainModule* Module = MainModule();
    auto* MainForm = Module ? dynamic_cast<TZebBaseForm*>(Module->MainForm()) : nullptr;
    auto* Main = MainForm ? dynamic_cast<TZebJSForm*>(MainForm->WebForm()) : nullptr;
    // The main form must be another form, an MDI form, and have a panel. Otherwise the child stays
    // a free window.
    if (Main && Main != this && Main->FormStyle() == fsMDIForm && Main->JSFormPanel()) {
      JSConfig("constrain", {true}, FJSWindow);
      FJSHelper.JSConfigText("constrainTo", Main->JSFormPanel()->FJSName + ".getEl()", FJSWindow);
      // A page form has no window to hold it: its panel does.
      JSCall("add", {FJSWindow}, Main->Borderless() ? static_cast<TExtObject*>(Main->JSFormPanel())
                                                     : static_cast<TExtObject*>(Main->JSWindow()));
    }
  }
  // A window inside a client-aligned container is made non-floating. Its show event then activates
  // the form.
  if (FIsLoading) {
    auto* Parent = dynamic_cast<TZebContainer*>(GetZebParent());
    if (Parent && Parent->GetAlignmentControl() == zebAlignmentClient) {
      JSConfig("floating", {false}, FJSWindow);
      JSAddEvent("show", ThisParams(), FJSWindow, TZebEventHandler::Of(static_cast<TZebBaseJSForm*>(this), &TZebJSForm::H_Activate));
    }
  }
  // Taken before the base call, so the steps after it still know whether this was the first show.
  const bool First = !FFormShown;
  TZebBaseJSForm::DoShowWindow();
  // Applies a maximised state set before the first show, which SetWindowState could not send.
  if (First && FWindowState == wsMaximized) JSCall("maximize", {}, FJSWindow);
  // The first send may use a picture shipped under the class's name. Refreshes never do.
  if (First) SendIcon(false);
}

// --- size limits ------------------------------------------------------------------------------------------

namespace {
// The order (min width, max width, min height, max height) is the one _swl_ receives.
std::array<int, 4> LimitsOf(const TZebSizeConstraints& C) { return {C.MinWidth, C.MaxWidth, C.MinHeight, C.MaxHeight}; }
}  // namespace

void TZebJSForm::ZebSetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!FBorderless) {
    // Every window size passes this clamp. A page form follows the browser and is not limited.
    AWidth = FWindowConstraints.ClampWidth(AWidth);
    AHeight = FWindowConstraints.ClampHeight(AHeight);
  }
  TZebBaseJSForm::ZebSetBounds(ALeft, ATop, AWidth, AHeight);
}

void TZebJSForm::ApplySizeConstraints() {
  if (FBorderless) return;
  // Re-setting the current bounds pushes them through ZebSetBounds and so through the new limits.
  SetBounds(Left(), Top(), Width(), Height());
  FSentLimits = LimitsOf(FWindowConstraints);
}

void TZebJSForm::NotifyAjax() {
  TZebBaseJSForm::NotifyAjax();
  RefreshIcon();
  // Each response checks the icon and the limits. Unchanged limits send nothing.
  if (FBorderless || LimitsOf(FWindowConstraints) == FSentLimits) return;
  ApplySizeConstraints();
  // The window and its resizer take the new limits; the size follows in the
  // size phase when the clamp changed it.
  JSCallGlobal("_swl_", {FJSWindow, FSentLimits[0], FSentLimits[1], FSentLimits[2], FSentLimits[3]});
}

// --- keys ---------------------------------------------------------------------------------------------------

TZebFormNavigateKeys& TZebJSForm::NavigateKeys() {
  // Created lazily; NavigateKeysEnabled treats a missing object as disabled.
  if (!FNavigateKeys) FNavigateKeys = std::make_unique<TZebFormNavigateKeys>();
  return *FNavigateKeys;
}

void TZebJSForm::SetKeyHandling() {
  TZebGUIMainModule* Module = MainModule();
  // Page-wide key settings are written once, by the master form.
  if (IsMaster() && Module) {
    JSCode("_cwk_();");
    if (!NavigateKeysEnabled() && Module->NavigateKeys().Enabled)
      JSCode("zebVars.gNavigate=" + Module->NavigateKeys().ToJSON() + ";");
    std::string Opts;
    const TZebDocumentKeyOptions Doc = Module->DocumentKeyOptions;
    if (Doc.Contains(dkDisableBackSpace)) Opts += "BS:true,";
    if (Doc.Contains(dkDisableTab)) Opts += "tab:true,";
    if (Doc.Contains(dkDisableESC)) Opts += "ESC:true,";
    if (Doc.Contains(dkDisableF5)) Opts += "F5:true,";
    if (Doc.Contains(dkDisableAll)) Opts += "all:true,";
    if (Module->GetBrowserOptions().Contains(boDisableMouseRightClick)) Opts += "rClick:true,";
    // Drops the trailing comma. For example, BackSpace and F5 disabled give
    // _dko_({BS:true,F5:true}); and no option gives _dko_({}).
    if (!Opts.empty()) Opts.pop_back();
    JSCode("_dko_({" + Opts + "});");
    if (!FMonitoredKeys.Enabled && Module->MonitoredKeys().Enabled)
      JSCode("zebVars.mKeys=" + Module->MonitoredKeys().ToJSON() + ";");
  }
  // A form's own key settings are assigned to its panel and override the page-wide ones.
  if (NavigateKeysEnabled()) FJSHelper.JSAssignText("gNavigate", FNavigateKeys->ToJSON(), FJSFormPanel);
  if (FMonitoredKeys.Enabled) FJSHelper.JSAssignText("mKeys", FMonitoredKeys.ToJSON(), FJSFormPanel);
  if (FKeyPreview) JSAssign("keyprv", {true}, FJSFormPanel);
  KeyHandlersChanged();
}

void TZebJSForm::KeyHandlersChanged() {
  // Before creation is done, outside web mode, or without a form object, nothing is added or
  // removed.
  if (!FCreationDone || !FWebMode || !FForm) return;
  struct TKeyEvent {
    const char* Name;
    bool Assigned;
    void (TZebJSForm::*Handler)(TExtObject*, const std::string&, TZebStrings&);
    TJSValues Params;
  };
  // Key events of the form panel's element: key code and shift state (bit 0 shift, 1 alt, 2 ctrl).
  const TJSValues KeyParams{"This", "%0.nm", "key", "%0.getKey()", "shift",
                            "(%0.shiftKey?1:0)+(%0.altKey?2:0)+(%0.ctrlKey?4:0)"};
  // One row per key event, with whether the form's handler is assigned. keypress reads its
  // character through _gkp_ instead of the key code.
  const TKeyEvent Events[] = {
      {"keydown", static_cast<bool>(FForm->OnKeyDown), &TZebJSForm::H_KeyDown, KeyParams},
      {"keyup", static_cast<bool>(FForm->OnKeyUp), &TZebJSForm::H_KeyUp, KeyParams},
      {"keypress", static_cast<bool>(FForm->OnKeyPress), &TZebJSForm::H_KeyPress,
       {"This", "%0.nm", "key", "_gkp_(null,%0)"}},
  };
  // A cleared handler removes its listener, so calling this again after a handler changes keeps
  // the listeners matched.
  for (const TKeyEvent& E : Events) {
    const auto Handler = TZebEventHandler::Of(this, E.Handler);
    if (E.Assigned)
      JSAddElEvent(E.Name, "el", E.Params, FJSFormPanel, Handler);
    else
      JSRemoveEvent(E.Name, FJSFormPanel, Handler);
  }
  if (FForm->OnSubmit)
    JSAddEvent("submit", {"This", "%0.nm"}, FJSFormPanel, TZebEventHandler::Of(this, &TZebJSForm::H_Submit));
  else
    JSRemoveEvent("submit", FJSFormPanel, TZebEventHandler::Of(this, &TZebJSForm::H_Submit));
  if (FForm->OnCancel)
    JSAddEvent("cancel", {"This", "%0.nm"}, FJSFormPanel, TZebEventHandler::Of(this, &TZebJSForm::H_Cancel));
  else
    JSRemoveEvent("cancel", FJSFormPanel, TZebEventHandler::Of(this, &TZebJSForm::H_Cancel));
}

void TZebJSForm::H_KeyDown(TExtObject*, const std::string&, TZebStrings& Params) {
  int Key = 0, Shift = 0;
  // A key code missing or outside 0..0xFFFF drops the event.
  if (!ZebParamInt(Params, "key", 0, 0xFFFF, Key) || !FForm || !FForm->OnKeyDown) return;
  // Its result is not checked. The 0..7 range covers the three shift bits: for example ctrl plus
  // shift arrives as 1 + 4 = 5.
  ZebParamInt(Params, "shift", 0, 7, Shift);
  // The range check above makes the 16-bit narrowing lossless.
  uint16_t K = static_cast<uint16_t>(Key);
  ZebCallHandler(FForm, "OnKeyDown", FForm->OnKeyDown, FForm, K, GetShiftState(Shift));
}

void TZebJSForm::H_KeyUp(TExtObject*, const std::string&, TZebStrings& Params) {
  int Key = 0, Shift = 0;
  if (!ZebParamInt(Params, "key", 0, 0xFFFF, Key) || !FForm || !FForm->OnKeyUp) return;
  ZebParamInt(Params, "shift", 0, 7, Shift);
  uint16_t K = static_cast<uint16_t>(Key);
  ZebCallHandler(FForm, "OnKeyUp", FForm->OnKeyUp, FForm, K, GetShiftState(Shift));
}

void TZebJSForm::H_KeyPress(TExtObject*, const std::string&, TZebStrings& Params) {
  // The character comes as its UTF-8 text (the client encodes it); the
  // handler gets its code point, not the text's first byte.
  const std::string Text = Params.Values("key");
  if (Text.empty() || !FForm || !FForm->OnKeyPress) return;
  std::size_t Pos = 0;
  // Only the first code point is used. For example, "é" arrives as the bytes C3 A9 and becomes
  // U+00E9.
  char32_t Key = NextUtf8CodePoint(Text, Pos);
  ZebCallHandler(FForm, "OnKeyPress", FForm->OnKeyPress, FForm, Key);
}

void TZebJSForm::H_Submit(TExtObject*, const std::string&, TZebStrings&) {
  if (FForm) ZebCallHandler(FForm, "OnSubmit", FForm->OnSubmit, FForm);
}

void TZebJSForm::H_Cancel(TExtObject*, const std::string&, TZebStrings&) {
  if (FForm) ZebCallHandler(FForm, "OnCancel", FForm->OnCancel, FForm);
}

// --- window events (server alignment) -----------------------------------------------------------------------

void TZebJSForm::H_Resize(TExtObject*, const std::string&, TZebStrings& Params) {
  int W = 0, H = 0;
  if (!ZebBrowserSize(Params, W, H)) return;
  // A window being laid out reports 0 for a moment.
  if (W == 0 || H == 0) return;
  // After a maximise or restore that found no size change yet, the size reported now is noted as
  // the previous size.
  if (FAlignPending) FPrevSize = {W, H};
  BrowserResized(W, H);
  // OnResize runs after the new size has been taken.
  if (FForm) ZebCallHandler(FForm, "OnResize", FForm->OnResize, FForm);
}

void TZebJSForm::H_Move(TExtObject*, const std::string&, TZebStrings& Params) {
  int X = 0, Y = 0;
  if (!ZebBrowserPosition(Params, X, Y)) return;
  BrowserMoved(X, Y);
}

void TZebJSForm::BrowserMoved(int X, int Y) {
  // The flag stays set only for the duration of SetBounds, so this place is taken without being
  // sent back. It is reset on an exception too, before rethrowing.
  FSizeCallBack = true;
  try {
    SetBounds(X, Y, Width(), Height());
  } catch (...) {
    FSizeCallBack = false;
    throw;
  }
  FSizeCallBack = false;
}

void TZebJSForm::H_Maximize(TExtObject*, const std::string&, TZebStrings&) {
  FMaximized = true;
  // The window's size already differs from the last one noted: the aligns are recalculated now and
  // the size is noted. Otherwise the realignment waits for the next resize, through FAlignPending.
  if (FPrevSize.X != Width() || FPrevSize.Y != Height()) {
    ReCalculateAligns();
    FPrevSize = {Width(), Height()};
  } else {
    FAlignPending = true;
  }
}

void TZebJSForm::H_Restore(TExtObject*, const std::string&, TZebStrings&) {
  FMaximized = false;
  // Same rule as H_Maximize.
  if (FPrevSize.X != Width() || FPrevSize.Y != Height()) {
    ReCalculateAligns();
    FPrevSize = {Width(), Height()};
  } else {
    FAlignPending = true;
  }
}

}  // namespace zeb
