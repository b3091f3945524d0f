/*
 * Implements TZebForm, whose visible properties live on a web twin (TZebJSForm) that MakeTwin
 * creates and hands to the base constructor. Nearly every getter goes through Read, which gives a
 * fixed default when there is no twin. Most setters forward to the twin only when it exists, and
 * the accessors that return references dereference it directly. The published tables bind the
 * property and event names of stored descriptions to these accessors, chaining TZebForm to
 * TZebIntermForm and then to TZebBaseForm. Loading rules live in the setters: Visible = False is
 * skipped while loading, and a ClientHeight read during loading is restored after Menu adds its
 * band. Mouse handlers are wrapped so that the form, not the twin, is their Sender.
 */
#include "forms/zeb_form.h"

#include "components/zeb_font.h"
#include "js/thread_scope.h"
#include "session/zeb_gui_application.h"

namespace zeb {

namespace {

// This is the twin factory both TZebForm constructors pass to TZebIntermForm. It builds a
// TZebJSForm for the given form and mode.
TZebBaseJSForm* MakeTwin(TZebBaseForm* Form, TZebFormModes Mode) { return new TZebJSForm(Form, Mode); }

// Event properties of the form for stored descriptions (bound by method name).
// E: a TZebFormEvent, or a class made from one.
template <class E>
auto EventGetter(E TZebBaseForm::*Member) {
  // The getter copies the handler out of the TZebBaseForm member through Get(), and the setter
  // moves the new handler in. It works for any member type E that has Get() and a nested Handler
  // type.
  return [Member](const TZebForm& F) { return (F.*Member).Get(); };
}
template <class E>
auto EventSetter(E TZebBaseForm::*Member) {
  return [Member](TZebForm& F, typename E::Handler H) { F.*Member = std::move(H); };
}

}  // namespace

// A null owner means the current session's application object, so ZebCreateForm without an owner
// attaches the form to the session.
TComponent* ZebFormOwnerOrApplication(TComponent* Owner) { return Owner ? Owner : ZebApplication(); }

const TPublishedClass& TZebIntermForm::StaticPublished() {
  // The table is built once and chained to TZebBaseForm's table. PixelsPerInch reads a constant 96
  // and its setter discards the value, so a stored value loads without error and changes nothing.
  static const TPublishedClass Table =
      TPublishedBuilder<TZebIntermForm>("TZebIntermForm", &TZebBaseForm::StaticPublished())
          .Int("PixelsPerInch", &TZebIntermForm::PixelsPerInch, &TZebIntermForm::SetPixelsPerInch)
          .Build();
  return Table;
}

TZebForm::TZebForm(TComponent* AOwner) : TZebIntermForm(AOwner, MakeTwin, true) {}

// The two constructors differ only in the flag passed to the base. The zebNoDescription overload
// passes false.
TZebForm::TZebForm(TComponent* AOwner, TZebNoDescription) : TZebIntermForm(AOwner, MakeTwin, false) {}

const TPublishedClass& TZebForm::StaticPublished() {
  using C = TZebForm;
  // The table is built on first use and chained to TZebIntermForm's table. Group, Strings and
  // Collection entries return references to objects held by the twin. The OnToolClick and
  // mouse-event getters return an empty handler when there is no twin, and the mouse setters go
  // through SetOnMouse* so the form becomes Sender. The OnCreate-through-OnAjaxEvent entries bind
  // members of the base form itself.
  static const TPublishedClass Table =
      TPublishedBuilder<C>("TZebForm", &TZebIntermForm::StaticPublished())
          .Int("Left", &C::Left, &C::SetLeft)
          .Int("Top", &C::Top, &C::SetTop)
          .Int("Width", &C::Width, &C::SetWidth)
          .Int("Height", &C::Height, &C::SetHeight)
          .Int("ClientWidth", &C::ClientWidth, &C::SetClientWidth)
          .Int("ClientHeight", &C::ClientHeight, &C::SetClientHeight)
          .Str("Caption", &C::Caption, &C::SetCaption)
          .Enum("Position", &C::Position, &C::SetPosition)
          .Color("Color", &C::Color, &C::SetColor)
          .Bool("MonitorScreenResize", &C::MonitorScreenResize, &C::SetMonitorScreenResize)
          .Enum("WindowState", &C::WindowState, &C::SetWindowState)
          .Set("BorderIcons", &C::BorderIcons, &C::SetBorderIcons)
          .Strings("Script", [](C& F) -> TStringList& { return F.Script(); })
          .Bool("Visible", &C::Visible, &C::SetVisible)
          .Bool("KeyPreview", &C::KeyPreview, &C::SetKeyPreview)
          .Bool("AutoScroll", &C::AutoScroll, &C::SetAutoScroll)
          .Group("NavigateKeys", [](C& F) -> TZebFormNavigateKeys& { return F.NavigateKeys(); })
          .Group("MonitoredKeys", [](C& F) -> TZebMonitoredKeys& { return F.MonitoredKeys(); })
          .Group("Constraints", [](C& F) -> TZebSizeConstraints& { return F.Constraints(); })
          .Enum("FormStyle", &C::FormStyle, &C::SetFormStyle)
          .Bool("Movable", &C::Movable, &C::SetMovable)
          .Enum("BorderStyle", &C::GetBorderStyle, &C::SetBorderStyle)
          .Bool("PageMode", &C::PageMode, &C::SetPageMode)
          .Enum("AlignmentControl", &C::AlignmentControl, &C::SetAlignmentControl)
          .Bool("FreeOnClose", &C::FreeOnClose, &C::SetFreeOnClose)
          .Component("ActiveControl", &C::ActiveControl, &C::SetActiveControl)
          .Component("Menu", &C::Menu, &C::SetMenu)
          .Group("ClientEvents", [](C& F) -> TZebClientEvents& { return F.ClientEvents(); })
          .Group("Font", [](C& F) -> TZebFont& { return F.Font(); })
          .Bool("RTL", &C::RTL, &C::SetRTL)
          .Str("Layout", &C::Layout, &C::SetLayout)
          .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex)
          .Component("Images", &C::Images, &C::SetImages)
          .Group("Icon", [](C& F) -> TZebIcon& { return F.Icon(); })
          .Group("ScreenMask", [](C& F) -> TZebMask& { return F.ScreenMask(); })
          .Group("LayoutConfig", [](C& F) -> TZebLayoutConfig& { return F.LayoutConfig(); })
          .Group("LayoutAttribs", [](C& F) -> TZebLayoutAttribs& { return F.LayoutAttribs(); })
          .Collection("ToolButtons", [](C& F) -> TZebButtonItems& { return F.ToolButtons(); })
          .Event("OnToolClick", [](const C& F) { return F.JSForm() ? F.JSForm()->OnToolClick.Get() : TZebButtonClick(); },
                 [](C& F, TZebButtonClick H) { F.OnToolClick() = std::move(H); })
          .Event("OnMouseDown", [](const C& F) { return F.JSForm() ? F.JSForm()->OnMouseDown.Get() : TZebMouseEvent(); },
                 [](C& F, TZebMouseEvent H) { F.SetOnMouseDown(H); })
          .Event("OnMouseUp", [](const C& F) { return F.JSForm() ? F.JSForm()->OnMouseUp.Get() : TZebMouseEvent(); },
                 [](C& F, TZebMouseEvent H) { F.SetOnMouseUp(H); })
          .Event("OnMouseEnter", [](const C& F) { return F.JSForm() ? F.JSForm()->OnMouseEnter.Get() : TNotifyEvent(); },
                 [](C& F, TNotifyEvent H) { F.SetOnMouseEnter(H); })
          .Event("OnMouseLeave", [](const C& F) { return F.JSForm() ? F.JSForm()->OnMouseLeave.Get() : TNotifyEvent(); },
                 [](C& F, TNotifyEvent H) { F.SetOnMouseLeave(H); })
          .Event("OnCreate", EventGetter(&TZebBaseForm::OnCreate), EventSetter(&TZebBaseForm::OnCreate))
          .Event("OnDestroy", EventGetter(&TZebBaseForm::OnDestroy), EventSetter(&TZebBaseForm::OnDestroy))
          .Event("OnClose", EventGetter(&TZebBaseForm::OnClose), EventSetter(&TZebBaseForm::OnClose))
          .Event("OnShow", EventGetter(&TZebBaseForm::OnShow), EventSetter(&TZebBaseForm::OnShow))
          .Event("OnBeforeShow", EventGetter(&TZebBaseForm::OnBeforeShow), EventSetter(&TZebBaseForm::OnBeforeShow))
          .Event("OnAfterShow", EventGetter(&TZebBaseForm::OnAfterShow), EventSetter(&TZebBaseForm::OnAfterShow))
          .Event("OnActivate", EventGetter(&TZebBaseForm::OnActivate), EventSetter(&TZebBaseForm::OnActivate))
          .Event("OnDeactivate", EventGetter(&TZebBaseForm::OnDeactivate), EventSetter(&TZebBaseForm::OnDeactivate))
          .Event("OnReady", EventGetter(&TZebBaseForm::OnReady), EventSetter(&TZebBaseForm::OnReady))
          .Event("OnResize", EventGetter(&TZebBaseForm::OnResize), EventSetter(&TZebBaseForm::OnResize))
          .Event("OnScreenResize", EventGetter(&TZebBaseForm::OnScreenResize),
                 EventSetter(&TZebBaseForm::OnScreenResize))
          .Event("OnSessionIdle", EventGetter(&TZebBaseForm::OnSessionIdle), EventSetter(&TZebBaseForm::OnSessionIdle))
          .Event("OnKeyDown", EventGetter(&TZebBaseForm::OnKeyDown), EventSetter(&TZebBaseForm::OnKeyDown))
          .Event("OnKeyUp", EventGetter(&TZebBaseForm::OnKeyUp), EventSetter(&TZebBaseForm::OnKeyUp))
          .Event("OnKeyPress", EventGetter(&TZebBaseForm::OnKeyPress), EventSetter(&TZebBaseForm::OnKeyPress))
          .Event("OnSubmit", EventGetter(&TZebBaseForm::OnSubmit), EventSetter(&TZebBaseForm::OnSubmit))
          .Event("OnCancel", EventGetter(&TZebBaseForm::OnCancel), EventSetter(&TZebBaseForm::OnCancel))
          .Event("OnAjaxEvent", EventGetter(&TZebBaseForm::OnAjaxEvent), EventSetter(&TZebBaseForm::OnAjaxEvent))
          .Event("OnClick", [](const C& F) { return F.JSForm()->OnClick.Get(); },
                 [](C& F, TNotifyEvent H) { F.JSForm()->OnClick = std::move(H); })
          .Ignore("OldCreateOrder")
          .Ignore("TextHeight")
          .Ignore("DesignSize")
          .Ignore("Font.Charset")
          .Ignore("ExplicitWidth")
          .Ignore("ExplicitHeight")
          .Build();
  return Table;
}

// Both constructors hand MakeTwin to the base, so the twin held in WebForm() is a TZebJSForm, and
// the cast is unchecked. A null twin stays null.
TZebJSForm* TZebForm::JSForm() const { return static_cast<TZebJSForm*>(WebForm()); }

namespace {
// A form whose twin went away (failed construction) still answers reads.
template <class R, class F>
R Read(const TZebForm* Form, R Default, F Fn) {
  // This is the single fallback point for getters: with no twin, Fn is never called and Default is
  // returned.
  TZebJSForm* Js = Form->JSForm();
  return Js ? Fn(Js) : Default;
}
}  // namespace

std::string TZebForm::Caption() const { return Read(this, std::string(), [](TZebJSForm* J) { return J->Caption(); }); }
void TZebForm::SetCaption(const std::string& Value) {
  if (JSForm()) JSForm()->SetCaption(Value);
}
TFormBorderStyle TZebForm::GetBorderStyle() const {
  // Unlike the other getters, the fallback here is FBorderStyle, the last value set. The setter
  // stores it before forwarding, so a form without a twin still reads back what was assigned.
  return Read(this, FBorderStyle, [](TZebJSForm* J) { return J->BorderStyle(); });
}
void TZebForm::SetBorderStyle(TFormBorderStyle Value) {
  FBorderStyle = Value;
  if (JSForm()) JSForm()->SetFormBorderStyle(Value);
}
// Without a twin the form reports poScreenCenter, and Movable and MonitorScreenResize below report
// true. These defaults differ from the zero or false used elsewhere.
TPosition TZebForm::Position() const { return Read(this, poScreenCenter, [](TZebJSForm* J) { return J->Position(); }); }
void TZebForm::SetPosition(TPosition Value) {
  if (JSForm()) JSForm()->SetPosition(Value);
}
TWindowState TZebForm::WindowState() const {
  return Read(this, wsNormal, [](TZebJSForm* J) { return J->WindowState(); });
}
void TZebForm::SetWindowState(TWindowState Value) {
  if (JSForm()) JSForm()->SetWindowState(Value);
}
TFormStyle TZebForm::FormStyle() const { return Read(this, fsNormal, [](TZebJSForm* J) { return J->FormStyle(); }); }
void TZebForm::SetFormStyle(TFormStyle Value) {
  if (JSForm()) JSForm()->SetFormStyle(Value);
}
TBorderIcons TZebForm::BorderIcons() const {
  return Read(this, TBorderIcons{}, [](TZebJSForm* J) { return J->BorderIcons(); });
}
void TZebForm::SetBorderIcons(TBorderIcons Value) {
  if (JSForm()) JSForm()->SetBorderIcons(Value);
}
bool TZebForm::Movable() const { return Read(this, true, [](TZebJSForm* J) { return J->Movable(); }); }
void TZebForm::SetMovable(bool Value) {
  if (JSForm()) JSForm()->SetMovable(Value);
}
bool TZebForm::KeyPreview() const { return Read(this, false, [](TZebJSForm* J) { return J->KeyPreview(); }); }
void TZebForm::SetKeyPreview(bool Value) {
  if (JSForm()) JSForm()->SetKeyPreview(Value);
}
bool TZebForm::MonitorScreenResize() const {
  return Read(this, true, [](TZebJSForm* J) { return J->MonitorScreenResize(); });
}
void TZebForm::SetMonitorScreenResize(bool Value) {
  if (JSForm()) JSForm()->SetMonitorScreenResize(Value);
}
bool TZebForm::AutoScroll() const { return Read(this, false, [](TZebJSForm* J) { return J->GetAutoScroll(); }); }
void TZebForm::SetAutoScroll(bool Value) {
  if (JSForm()) JSForm()->SetAutoScroll(Value);
}
bool TZebForm::PageMode() const { return Read(this, false, [](TZebJSForm* J) { return J->PageMode(); }); }
void TZebForm::SetPageMode(bool Value) {
  if (JSForm()) JSForm()->SetPageMode(Value);
}
TColor TZebForm::Color() const { return Read(this, TColor(clBtnFace), [](TZebJSForm* J) { return J->Color(); }); }
void TZebForm::SetColor(TColor Value) {
  if (JSForm()) JSForm()->SetColor(Value);
}
bool TZebForm::Visible() const {
  // The form counts as visible only when the twin is both showing and visible.
  return Read(this, false, [](TZebJSForm* J) { return J->Showing() && J->Visible(); });
}
void TZebForm::SetVisible(bool Value) {
  // Stored descriptions say Visible = False for every form: only a true value shows.
  if (IsLoading() && !Value) return;
  if (JSForm()) JSForm()->SetVisible(Value);
}
bool TZebForm::RTL() const { return Read(this, false, [](TZebJSForm* J) { return J->RTL(); }); }
void TZebForm::SetRTL(bool Value) {
  if (JSForm()) JSForm()->SetRTL(Value);
}
std::string TZebForm::Layout() const { return Read(this, std::string(), [](TZebJSForm* J) { return J->GetLayout(); }); }
void TZebForm::SetLayout(const std::string& Value) {
  if (JSForm()) JSForm()->SetLayout(Value);
}
TZebAlignmentControl TZebForm::AlignmentControl() const {
  return Read(this, zebAlignmentServer, [](TZebJSForm* J) { return J->GetAlignmentControl(); });
}
void TZebForm::SetAlignmentControl(TZebAlignmentControl Value) {
  if (JSForm()) JSForm()->SetAlignmentControl(Value);
}
TZebControl* TZebForm::ActiveControl() const {
  return Read(this, static_cast<TZebControl*>(nullptr), [](TZebJSForm* J) { return J->ActiveControl(); });
}
void TZebForm::SetActiveControl(TZebControl* Value) {
  if (JSForm()) JSForm()->SetActiveControl(Value);
}
TComponent* TZebForm::Menu() const {
  // The reported menu is the component behind the twin's IZebMainMenu, or null when the twin has
  // none.
  return Read(this, static_cast<TComponent*>(nullptr), [](TZebJSForm* J) -> TComponent* {
    return J->Menu() ? J->Menu()->MenuComponent() : nullptr;
  });
}
void TZebForm::SetMenu(TComponent* Value) {
  // A null Value passes a null menu to the twin and clears it. A component that is not an
  // IZebMainMenu throws EComponentError, naming it, before anything changes.
  auto* Menu = dynamic_cast<IZebMainMenu*>(Value);
  if (Value && !Menu) throw EComponentError("\"" + Value->Name() + "\" is not a main menu");
  TZebJSForm* J = JSForm();
  if (!J) return;
  // A description stores the client height below the menu, and may store it
  // before the menu: the window grows by the menu's band.
  const int Client = ClientHeight();
  J->SetMenu(Menu);
  // The client height captured before the menu is reapplied only while loading, and only when the
  // description's ClientHeight came earlier with no Height after it. Example: outer 330, client
  // 300; the menu makes client 275; SetClientHeight(300) gives 300 + (330 − 275) = 355.
  if (IsLoading() && FClientHeightLoaded) SetClientHeight(Client);
}
// This accessor and the reference accessors below it, up to Constraints, require an existing twin,
// since they do not go through Read.
TZebFormNavigateKeys& TZebForm::NavigateKeys() { return JSForm()->NavigateKeys(); }
TZebMonitoredKeys& TZebForm::MonitoredKeys() { return JSForm()->MonitoredKeys(); }
TStringList& TZebForm::Script() { return JSForm()->Script(); }
TZebSizeConstraints& TZebForm::Constraints() { return JSForm()->WindowConstraints(); }

int TZebForm::Left() const { return Read(this, 0, [](TZebJSForm* J) { return J->Left(); }); }
void TZebForm::SetLeft(int Value) {
  if (JSForm()) JSForm()->SetLeft(Value);
}
int TZebForm::Top() const { return Read(this, 0, [](TZebJSForm* J) { return J->Top(); }); }
void TZebForm::SetTop(int Value) {
  if (JSForm()) JSForm()->SetTop(Value);
}
int TZebForm::Width() const { return Read(this, 0, [](TZebJSForm* J) { return J->Width(); }); }
void TZebForm::SetWidth(int Value) {
  if (JSForm()) JSForm()->SetWidth(Value);
}
int TZebForm::Height() const { return Read(this, 0, [](TZebJSForm* J) { return J->Height(); }); }
void TZebForm::SetHeight(int Value) {
  // An explicit outer Height clears the remembered client height, so a Menu read after it keeps
  // the outer height as given.
  FClientHeightLoaded = false;
  if (JSForm()) JSForm()->SetHeight(Value);
}
void TZebForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (JSForm()) JSForm()->SetBounds(ALeft, ATop, AWidth, AHeight);
}
int TZebForm::ClientWidth() const { return Read(this, 0, [](TZebJSForm* J) { return J->ClientWidth(); }); }
void TZebForm::SetClientWidth(int Value) {
  // The outer width is the requested client width, clamped to at least 0, plus the current frame
  // (Width − ClientWidth). Example: Width 400, ClientWidth 384, Value 500 gives SetWidth(516).
  if (TZebJSForm* J = JSForm()) J->SetWidth(std::max(0, Value) + (J->Width() - J->ClientWidth()));
}
int TZebForm::ClientHeight() const { return Read(this, 0, [](TZebJSForm* J) { return J->ClientHeight(); }); }
void TZebForm::SetClientHeight(int Value) {
  // The flag is set on every call and is true only while loading, so a runtime ClientHeight never
  // triggers the restore in SetMenu. It is set even when there is no twin.
  FClientHeightLoaded = IsLoading();
  // The same frame arithmetic as the width: the clamped client height plus the current Height −
  // ClientHeight.
  if (TZebJSForm* J = JSForm()) J->SetHeight(std::max(0, Value) + (J->Height() - J->ClientHeight()));
}
bool TZebForm::Showing() const { return Read(this, false, [](TZebJSForm* J) { return J->Showing(); }); }
void TZebForm::BringToFront() {
  if (JSForm()) JSForm()->BringToFront();
}
void TZebForm::SetOnClick(const TNotifyEvent& Handler) {
  if (JSForm()) JSForm()->OnClick = Handler;
}

// Like the other reference accessors, this one requires an existing twin.
TZebIcon& TZebForm::Icon() { return JSForm()->IconData(); }
TComponent* TZebForm::Images() const { return Read(this, static_cast<TComponent*>(nullptr), [](TZebJSForm* J) { return J->Images(); }); }
void TZebForm::SetImages(TComponent* Value) {
  if (JSForm()) JSForm()->SetImages(Value);
}
TZebMask& TZebForm::ScreenMask() { return JSForm()->ScreenMask(); }
TZebLayoutConfig& TZebForm::LayoutConfig() { return JSForm()->LayoutConfig(); }
TZebLayoutAttribs& TZebForm::LayoutAttribs() { return JSForm()->LayoutAttribs(); }
TZebButtonItems& TZebForm::ToolButtons() { return JSForm()->ToolButtons(); }
// The twin's lazy slot is returned by reference, so callers assign the handler straight into the
// twin.
TLazy<TZebButtonClick>& TZebForm::OnToolClick() { return JSForm()->OnToolClick; }

namespace {

// The twin raises the mouse events; the handlers see the form as Sender.
template <class THandler, class TSlot>
void ForwardAsForm(TZebForm* Form, TSlot& Slot, const THandler& Handler) {
  // An empty handler empties the slot instead of being wrapped, so the twin sees no handler at
  // all.
  if (!Handler) {
    Slot = nullptr;
    return;
  }
  // The wrapper ignores the twin's own Sender, passes the form instead and forwards the remaining
  // arguments. It captures the form pointer and a copy of the handler.
  Slot = [Form, Handler](TObject*, auto... Args) { Handler(Form, Args...); };
}

}  // namespace

// With no twin, the handler is dropped and nothing is stored.
void TZebForm::SetOnMouseDown(const TZebMouseEvent& Handler) {
  if (JSForm()) ForwardAsForm(this, JSForm()->OnMouseDown, Handler);
}
void TZebForm::SetOnMouseUp(const TZebMouseEvent& Handler) {
  if (JSForm()) ForwardAsForm(this, JSForm()->OnMouseUp, Handler);
}
void TZebForm::SetOnMouseEnter(const TNotifyEvent& Handler) {
  if (JSForm()) ForwardAsForm(this, JSForm()->OnMouseEnter, Handler);
}
void TZebForm::SetOnMouseLeave(const TNotifyEvent& Handler) {
  if (JSForm()) ForwardAsForm(this, JSForm()->OnMouseLeave, Handler);
}

}  // namespace zeb
