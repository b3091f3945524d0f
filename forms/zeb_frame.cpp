/*
 * Builds a frame from its stored descriptions and keeps its inner FramePanel in step with it. The
 * constructor finds the owning form, and CompleteCreation applies the descriptions, takes or
 * creates the panel and copies the frame's stored settings onto it. Property setters store each
 * value in a field and also forward it when the panel exists; group accessors return the panel's
 * objects once it exists and the frame's own until then. The form's load and render phases are
 * passed on to the panel, and the first full load wires the panel's browser object. Frame handlers
 * run through RunSafely.
 */
#include "forms/zeb_frame.h"

#include "components/zeb_font.h"
#include "components/zeb_freed_by_handler.h"
#include "forms/zeb_base_form.h"
#include "forms/zeb_description_apply.h"
#include "forms/zeb_form_types.h"
#include "forms/zeb_js_form_base.h"
#include "forms/zeb_main_module_settings.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/stored_descriptions.h"
#include "platform/stored_reader.h"
#include "server/exceptions.h"
#include "session/zeb_gui_session.h"

namespace zeb {

ZEB_REGISTER_CLASS(TZebFramePanel);

// The panel publishes exactly what TZebCustomContainerPanel does; the function-local static builds
// the table once, on first call.
const TPublishedClass& TZebFramePanel::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebFramePanel>(TZebCustomContainerPanel::StaticPublished()).Build();
  return Table;
}

// Null when the panel's owner is not a frame, for example a panel created elsewhere.
TZebFrame* TZebFramePanel::Frame() const { return dynamic_cast<TZebFrame*>(Owner()); }

// Components read into a frame's panel are owned by the frame, so FindComponent and binding on the
// frame reach them; otherwise the container's usual owner applies.
TComponent* TZebFramePanel::GetComponentsOwner() {
  TZebFrame* F = Frame();
  return F ? static_cast<TComponent*>(F) : TZebCustomContainerPanel::GetComponentsOwner();
}

const TPublishedClass& TZebFrame::StaticPublished() {
  using C = TZebFrame;
  // ClientWidth and ClientHeight use the same accessors as Width and Height, so a description may
  // set either pair. Ignored names are accepted from descriptions and dropped. Group entries go
  // through accessors that switch to the panel's objects once it exists.
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TComponent::StaticPublished())
          .Int("Left", &C::Left, &C::SetLeft)
          .Int("Top", &C::Top, &C::SetTop)
          .Int("Width", &C::Width, &C::SetWidth)
          .Int("Height", &C::Height, &C::SetHeight)
          .Int("ClientWidth", &C::Width, &C::SetWidth)
          .Int("ClientHeight", &C::Height, &C::SetHeight)
          .Enum("Align", &C::Align, &C::SetAlign)
          .Set("Anchors", &C::Anchors, &C::SetAnchors)
          .Bool("Visible", &C::Visible, &C::SetVisible)
          .Bool("Enabled", &C::Enabled, &C::SetEnabled)
          .Color("Color", &C::Color, &C::SetColor)
          .Bool("TabStop", &C::TabStop, &C::SetTabStop)
          .Int("TabOrder", &C::TabOrder, &C::SetTabOrder)
          .Bool("ShowHint", &C::ShowHint, &C::SetShowHint)
          .Bool("ParentFont", &C::ParentFont, &C::SetParentFont)
          .Str("Layout", &C::Layout, &C::SetLayout)
          .Bool("AutoScroll", &C::AutoScroll, &C::SetAutoScroll)
          .Bool("RTL", &C::RTL, &C::SetRTL)
          .Bool("ParentRTL", &C::ParentRTL, &C::SetParentRTL)
          .Enum("AlignmentControl", &C::AlignmentControl, &C::SetAlignmentControl)
          .Bool("ParentAlignmentControl", &C::ParentAlignmentControl, &C::SetParentAlignmentControl)
          .Group("ClientEvents", [](C& F) -> TZebClientEvents& { return F.ClientEvents(); })
          .Group("Font", [](C& F) -> TZebFont& { return F.Font(); })
          .Group("LayoutConfig", [](C& F) -> TZebLayoutConfig& { return F.LayoutConfig(); })
          .Group("LayoutAttribs", [](C& F) -> TZebLayoutAttribs& { return F.LayoutAttribs(); })
          .Group("Constraints", [](C& F) -> TZebSizeConstraints& { return F.Constraints(); })
          .Group("Background", [](C& F) -> TZebPicture& { return F.Background(); })
          .Bool("AlignWithMargins", &C::AlignWithMargins, &C::SetAlignWithMargins)
          .Event("OnCreate", &C::OnCreate)
          .Event("OnDestroy", &C::OnDestroy)
          .Event("OnBeforeReady", &C::OnBeforeReady)
          .Event("OnReady", &C::OnReady)
          .Event("OnAjaxEvent", &C::OnAjaxEvent)
          .Ignore("ParentColor")
          .Ignore("ParentBackground")
          .Ignore("ParentShowHint")
          .Ignore("ExplicitWidth")
          .Ignore("ExplicitHeight")
          .Ignore("ExplicitLeft")
          .Ignore("ExplicitTop")
          .Ignore("CreateOrder")
          .Build();
  return Table;
}

TZebFrame::TZebFrame(TComponent* AOwner) : TControl(AOwner) {
  // Walks up the owner chain to the nearest form, so a frame owned by a frame on a form finds the
  // form two steps up. A null owner skips the loop and is rejected just below.
  for (TComponent* C = AOwner; C; C = C->Owner())
    if (auto* Form = dynamic_cast<TZebBaseForm*>(C)) {
      FOwnerForm = Form;
      break;
    }
  if (!AOwner) throw EComponentError("Fatal Error: Frame can not be constructed with a nil Owner!");
  if (!FOwnerForm) throw EComponentError("Owner Form not found.");
  FFont = std::make_unique<TZebFont>(true);
  // Any change to the frame's font means it has a font of its own, so ParentFont is cleared, as
  // for controls.
  FFont->OnFontChanged = [this](TZebFont*) { TControl::SetParentFont(false); };
  if (const TZebGUISession* Session = FOwnerForm->Session()) FMobile = Session->IsMobile();
  // A mobile session replaces the default "absolute" layout with "vbox"; a description can still
  // set Layout afterwards.
  if (FMobile) FLayout = "vbox";
}

TZebFrame::~TZebFrame() {
  // Guarded by FDestroyDone, so OnDestroy runs once even if BeforeDestruction was already called.
  BeforeDestruction();
  // The panel and the controls go with the frame (they are owned by it).
  DestroyComponents();
}

void TZebFrame::CompleteCreation() {
  // The flag is set before any work, so a re-entrant call made while creating returns at once;
  // after a failure it stays set and creation is not retried.
  if (FCompleted) return;
  FCompleted = true;
  const std::vector<std::string> Classes = ZebDescribedClasses(*this);
  // Every frame class but TZebFrame itself has a description.
  if (Classes.empty() && !SameText(ClassName(), "TZebFrame"))
    throw EComponentError("Resource " + ClassName() + " not found");
  try {
    bool First = true;
    for (const std::string& Class : Classes) {
      const std::optional<std::string> Text = FindStoredDescription(Class);
      if (!Text) continue;
      TStoredObject Tree = ParseStoredText(*Text);
      const TZebReadOptions Options = urIsFrame | urCreateRegion | (Mobile() ? urIsMobile : 0u);
      // The first description found is read without urInherited; each later one is read with it.
      ZebPrepareDescription(Tree, First ? Options : Options | urInherited);
      // Only an unnamed frame takes the first description's name. Example: if the owner already
      // has "AddressFrame", the loop tries "AddressFrame_1", then "AddressFrame_2", until the name
      // is free or the component found is this frame.
      if (First && Name().empty() && !Tree.Name.empty()) {
        // Several frames of one class on one owner get their own names.
        std::string Candidate = Tree.Name;
        for (int N = 1; Owner() && Owner()->FindComponent(Candidate) && Owner()->FindComponent(Candidate) != this; ++N)
          Candidate = Tree.Name + "_" + std::to_string(N);
        SetName(Candidate);
      }
      First = false;
      ZebApplyDescription(*this, Class, Tree);
    }
    FPanel = FindComponentAs<TZebFramePanel>("FramePanel");
    // When the width or height is not positive, the default panel is 320 by 240.
    if (!FPanel) {
      // A frame built in C++ gets an empty panel to put its controls on.
      FPanel = new TZebFramePanel(this);
      FPanel->SetName("FramePanel");
      FPanel->SetBounds(0, 0, Width() > 0 ? Width() : 320, Height() > 0 ? Height() : 240);
    }
    HandOverToPanel();
    // Binding comes after the panel exists, because the frame's controls are only complete from
    // then on.
    FBinder.BindAll(*this);
  } catch (...) {
    // FPanel is cleared before Free, so it never points to a panel being freed; accessors then
    // fall back to the frame's own fields. The error is rethrown.
    if (FPanel) {
      TZebFramePanel* Panel = FPanel;
      FPanel = nullptr;
      Panel->Free();
    }
    throw;
  }
  // OnCreate runs outside the try, so an error in it does not free the panel; RunSafely reports it
  // instead.
  RunSafely(OnCreate, "OnCreate");
}

// Copies every setting the frame kept on to the panel. Some are copied only when they differ from
// what the panel already has: alignment control when not inherited, the font only if changed,
// bounds only when both sizes are positive, and visibility only when hidden.
void TZebFrame::HandOverToPanel() {
  FPanel->SetAlign(Align());
  FPanel->SetAnchors(Anchors());
  FPanel->SetShowHint(ShowHint());
  FPanel->SetBorderStyle(ubsNone);
  FPanel->SetTabStop(FTabStop);
  FPanel->SetTabOrder(FTabOrder);
  FPanel->SetParentBiDiMode(FParentRTL);
  FPanel->SetBiDiMode(FRTL ? bdRightToLeft : bdLeftToRight);
  FPanel->SetParentAlignmentControl(FParentAlignmentControl);
  if (!FParentAlignmentControl) FPanel->SetAlignmentControl(FAlignmentControl);
  FPanel->SetMargins(FMargins);
  FPanel->SetAlignWithMargins(FAlignWithMargins);
  FPanel->SetEnabled(FEnabled);
  FPanel->SetLayout(FLayout);
  FPanel->LayoutAttribs().Assign(FLayoutAttribs);
  FPanel->LayoutConfig().Assign(FLayoutConfig);
  FPanel->Constraints() = FConstraints;
  FPanel->SetPadding(FPadding);
  ZebCopyClientEvents(FPanel->ClientEvents(), FClientEvents);
  // The frame's handler as it is at each event, so that one set later counts
  // too; the panel's own (from its description) when the frame has none.
  const TZebAjaxEvent PanelOwn = FPanel->OnAjaxEvent.Get();
  FPanel->OnAjaxEvent = [this, PanelOwn](TObject* Sender, const std::string& EventName, TZebStrings& Params) {
    if (OnAjaxEvent)
      ZebCallHandler(this, "OnAjaxEvent", OnAjaxEvent, Sender, EventName, Params);
    else
      ZebCallHandler(this, "OnAjaxEvent", PanelOwn, Sender, EventName, Params);
  };
  if (FAutoScroll) FPanel->SetAutoScroll(true);
  if (FFont->GetIsChanged()) FPanel->Font().Assign(*FFont);
  FPanel->SetParentFont(ParentFont());
  FPanel->SetColor(FColor);
  if (Width() > 0 && Height() > 0) FPanel->SetBounds(Left(), Top(), Width(), Height());
  if (!FVisible) FPanel->SetVisible(false);
}

// With no handler this returns true at once. EZebAbort passes through unchanged, and exceptions
// not derived from std::exception are not caught. Others go first to the session's handler; if it
// does not handle them, an alert is shown on the owner form's web form when that form still lives,
// else through the session.
bool TZebFrame::RunSafely(const TNotifyEvent& Handler, const char* Source) {
  if (!Handler) return true;
  THandlerCall Call(this, Source);
  // Taken first: the handler may free the frame (and its form).
  TLifeWatch FormWatch(FOwnerForm);
  TZebBaseForm* Form = FOwnerForm;
  try {
    Call(Handler, this);
  } catch (const EZebAbort&) {
    throw;
  } catch (const std::exception& E) {
    TZebGUISession* Session = ZebSession();
    if (Session && Session->HandleException(&E, Source, true)) return Call.Alive();
    if (Form && FormWatch.Alive() && Form->WebForm())
      Form->WebForm()->Alert(E.what());
    else if (Session)
      Session->ShowAlert(E.what());
  }
  return Call.Alive();
}

void TZebFrame::BeforeDestruction() {
  if (FDestroyDone) return;
  FDestroyDone = true;
  // The destruction goes on: a silent abort ends only the handler (it must
  // not leave the destructor this runs in).
  try {
    RunSafely(OnDestroy, "OnDestroy");
  } catch (const EZebAbort&) {
  }
}

TZebControl* TZebFrame::HeldControl() { return FPanel; }

// Removing the panel clears FPanel, so the forwarding setters and accessors stop using it. A
// component inserted after creation is completed is reported to the session as added.
void TZebFrame::Notification(TComponent* Component, TOperation Operation) {
  TControl::Notification(Component, Operation);
  if (Operation == opRemove && Component == FPanel) FPanel = nullptr;
  if (Operation == opInsert && FCompleted)
    if (TZebGUISession* Session = ZebSession()) Session->SetComponentsAdded(true);
}

TZebFont& TZebFrame::Font() { return FPanel ? FPanel->Font() : *FFont; }

TZebClientEvents& TZebFrame::ClientEvents() { return FPanel ? FPanel->ClientEvents() : FClientEvents; }

TZebLayoutConfig& TZebFrame::LayoutConfig() { return FPanel ? FPanel->LayoutConfig() : FLayoutConfig; }
TZebLayoutAttribs& TZebFrame::LayoutAttribs() { return FPanel ? FPanel->LayoutAttribs() : FLayoutAttribs; }
TZebSizeConstraints& TZebFrame::Constraints() { return FPanel ? FPanel->Constraints() : FConstraints; }
TMargins TZebFrame::Margins() const { return FPanel ? FPanel->Margins() : FMargins; }
// The stored value also serves HandOverToPanel when the panel does not exist yet; the same holds
// for the setters below.
void TZebFrame::SetMargins(TMargins Value) {
  FMargins = Value;
  if (FPanel) FPanel->SetMargins(Value);
}
bool TZebFrame::AlignWithMargins() const { return FPanel ? FPanel->AlignWithMargins() : FAlignWithMargins; }
void TZebFrame::SetAlignWithMargins(bool Value) {
  FAlignWithMargins = Value;
  if (FPanel) FPanel->SetAlignWithMargins(Value);
}
TPadding TZebFrame::Padding() const { return FPanel ? FPanel->Padding() : FPadding; }
void TZebFrame::SetPadding(TPadding Value) {
  FPadding = Value;
  if (FPanel) FPanel->SetPadding(Value);
}
TZebPicture& TZebFrame::Background() {
  // Created on first use and never forwarded to the panel; DoLoadCompleted applies it.
  if (!FBackground) FBackground = std::make_unique<TZebPicture>();
  return *FBackground;
}

void TZebFrame::SetRTL(bool Value) {
  FRTL = Value;
  if (FPanel) FPanel->SetBiDiMode(Value ? bdRightToLeft : bdLeftToRight);
}

void TZebFrame::SetParentRTL(bool Value) {
  FParentRTL = Value;
  if (FPanel) FPanel->SetParentBiDiMode(Value);
}

// --- placing --------------------------------------------------------------------------------------------

void TZebFrame::SetParent(TControl* AParent) {
  if (AParent == this) throw EComponentError("Error: Self can not be parent");
  // Completes creation first, so the panel exists and can be placed. A frame has no browser object
  // of its own, so when the parent is a frame, the panel goes onto that frame's panel, after that
  // frame is completed as well.
  CompleteCreation();
  TControl::SetParent(AParent);
  if (!FPanel) return;
  if (!AParent) {
    FPanel->SetParent(nullptr);
  } else if (auto* Frame = dynamic_cast<TZebFrame*>(AParent)) {
    Frame->CompleteCreation();
    FPanel->SetParent(Frame->FramePanel());
  } else {
    FPanel->SetParent(AParent);
  }
}

void TZebFrame::SetParentComponent(TComponent* AParent) {
  // A form stands for its web form component; a parent that is not a control is ignored.
  if (auto* Form = dynamic_cast<TZebFormBase*>(AParent)) AParent = Form->WebFormComponent();
  if (auto* Control = dynamic_cast<TControl*>(AParent)) SetParent(Control);
}

void TZebFrame::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FPanel) FPanel->SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TZebFrame::SetAlign(TAlign Value) {
  TControl::SetAlign(Value);
  if (FPanel) FPanel->SetAlign(Value);
}

void TZebFrame::SetAnchors(TAnchors Value) {
  TControl::SetAnchors(Value);
  if (FPanel) FPanel->SetAnchors(Value);
}

void TZebFrame::SetShowHint(bool Value) {
  TControl::SetShowHint(Value);
  if (FPanel) FPanel->SetShowHint(Value);
}

void TZebFrame::SetParentFont(bool Value) {
  TControl::SetParentFont(Value);
  if (FPanel) FPanel->SetParentFont(Value);
}

void TZebFrame::SetVisible(bool Value) {
  FVisible = Value;
  if (FPanel) FPanel->SetVisible(Value);
}

void TZebFrame::SetEnabled(bool Value) {
  FEnabled = Value;
  if (FPanel) FPanel->SetEnabled(Value);
}

void TZebFrame::SetColor(TColor Value) {
  FColor = Value;
  if (FPanel) FPanel->SetColor(Value);
}

void TZebFrame::SetTabStop(bool Value) {
  FTabStop = Value;
  if (FPanel) FPanel->SetTabStop(Value);
}

void TZebFrame::SetTabOrder(int Value) {
  FTabOrder = Value;
  if (FPanel) FPanel->SetTabOrder(Value);
}

void TZebFrame::SetLayout(const std::string& Value) {
  FLayout = Value;
  if (FPanel) FPanel->SetLayout(Value);
}

void TZebFrame::SetAutoScroll(bool Value) {
  FAutoScroll = Value;
  if (FPanel) FPanel->SetAutoScroll(Value);
}

bool TZebFrame::EffectiveRTL() const {
  // Follows parent frames recursively. Example: frame A with ParentRTL inside frame B with
  // ParentRTL false and RTL true gives true.
  if (FParentRTL && Parent()) {
    if (auto* Frame = dynamic_cast<const TZebFrame*>(Parent())) return Frame->EffectiveRTL();
    return Parent()->IsRightToLeft();
  }
  return FRTL;
}

TZebAlignmentControl TZebFrame::AlignmentControl() const {
  // While inherited and the panel is placed, the panel's value is the live one.
  if (FParentAlignmentControl && FPanel && FPanel->Parent()) return FPanel->GetAlignmentControl();
  return FAlignmentControl;
}

void TZebFrame::SetAlignmentControl(TZebAlignmentControl Value) {
  // Setting a value that differs from the current effective one ends inheritance; setting the same
  // value keeps it.
  if (Value != AlignmentControl()) FParentAlignmentControl = false;
  FAlignmentControl = Value;
  if (FPanel) {
    FPanel->SetParentAlignmentControl(FParentAlignmentControl);
    FPanel->SetAlignmentControl(Value);
  }
}

void TZebFrame::SetParentAlignmentControl(bool Value) {
  FParentAlignmentControl = Value;
  if (FPanel) FPanel->SetParentAlignmentControl(Value);
}

void TZebFrame::ShowMask(const std::string& Message) {
  // Only a panel that already has a browser object can be masked.
  if (FPanel && FPanel->GetJSControl()) FPanel->JSCall("mask", {Message});
}

void TZebFrame::HideMask() {
  if (FPanel && FPanel->GetJSControl()) FPanel->JSCall("unmask");
}

// --- loading ----------------------------------------------------------------------------------------------

std::string TZebFrame::ClientOwnerName() { return Trim(Name()); }

void TZebFrame::DoBeforeAjaxHandle() {
  if (FPanel) FPanel->DoBeforeAjaxHandle();
}

void TZebFrame::DoBeforeLoadCompleted() {
  // Completes creation first, so a frame placed late still has a panel here. OnBeforeReady is
  // raised once; if its handler freed the frame, EZebFreedByHandler tells the caller to stop.
  CompleteCreation();
  if (!FPanel) return;
  FPanel->DoBeforeLoadCompleted();
  if (!FBeforeReadyRaised) {
    FBeforeReadyRaised = true;
    if (!RunSafely(OnBeforeReady, "OnBeforeReady")) throw EZebFreedByHandler();
  }
}

void TZebFrame::DoLoadCompleted(bool NoAjax) {
  if (!FPanel) return;
  // FLoading is true only until the first load succeeds or fails; later calls only pass the phase
  // on.
  if (!FLoading) {
    FPanel->DoLoadCompleted(NoAjax);
    return;
  }
  try {
    const std::string N = Trim(Name());
    TExtObject* PanelTwin = FPanel->GetJSControl();
    // The browser setup is written only for a named frame whose panel is loading and has a browser
    // object. It sets the ajax callbacks, the form's panel (or null), marks the panel as a root
    // object, and sets the app path, which is "/" when the session has none or it is empty.
    if (FPanel->GetIsLoading() && !N.empty() && PanelTwin) {
      TZebGUISession* Session = ZebSession();
      std::string Path = Session ? Session->UrlPath() : std::string("/");
      if (Path.empty()) Path = "/";
      const std::string Ref = "_cdo_(" + StrToJS(N) + ")";
      std::string FormRef = "null";
      if (FOwnerForm && FOwnerForm->WebForm() && FOwnerForm->WebForm()->JSFormPanel())
        FormRef = FOwnerForm->WebForm()->JSFormPanel()->FJSName;
      FPanel->JSAfterCreate(Ref + ";" + Ref + ".ajxS=AjaxSuccess;" + Ref + ".ajxF=AjaxFailure;" + Ref + ".form=" +
                                FormRef + ";" + PanelTwin->FJSName + ".rootObj=true;" + Ref +
                                ".appRoot=" + StrToJS(Path) + ";",
                            PanelTwin);
    }
    FPanel->DoLoadCompleted(NoAjax);
    // When OnReady frees the frame, the background step is skipped.
    if (!RunSafely(OnReady, "OnReady")) throw EZebFreedByHandler();
    // The background needs the panel's browser object; a picture that gives no URL is left
    // unapplied.
    if (FBackground && !FBackground->Empty() && PanelTwin) {
      const std::string Url = FBackground->ImageUrl();
      // The panel is a plain container (no setBodyStyle): its body or element.
      if (!Url.empty()) FPanel->JSCall("setBodyProp", {"background", "url(" + StrToJS(Url) + ")"}, PanelTwin);
      // The picture now lives in the cache; its URL stays for a later read.
      if (!Url.empty() && !FBackground->Picture.Empty()) {
        // The URL is kept and the picture data dropped, so the picture is not held a second time.
        FBackground->Url = Url;
        FBackground->Picture = TZebGraphic();
      }
    }
  } catch (const EZebFreedByHandler&) {
    // FLoading is not touched here: the frame no longer exists.
    throw;  // the frame is gone
  } catch (...) {
    FLoading = false;
    throw;
  }
  FLoading = false;
}

void TZebFrame::DoAfterLoadCompleted(bool NoAjax) {
  if (FPanel) FPanel->DoAfterLoadCompleted(NoAjax);
}

void TZebFrame::DoFinalLoadCompleted(bool NoAjax) {
  if (FPanel) FPanel->DoFinalLoadCompleted(NoAjax);
}

void TZebFrame::DoBeforeRender() {
  if (FPanel) FPanel->DoBeforeRender();
}

void TZebFrame::DoRenderCompleted() {
  if (FPanel) FPanel->DoRenderCompleted();
}

// Without a panel, the frame reports that it is not in ajax mode.
bool TZebFrame::GetIsAjax() const { return FPanel ? FPanel->GetIsAjax() : false; }

TExtObject* TZebFrame::MenuHostPanel() {
  if (!FPanel) return nullptr;
  // The panel is marked as having a menu before its main browser object is returned as the menu's
  // host.
  FPanel->SetHasMenu(true);
  return FPanel->GetJSMainControl();
}

}  // namespace zeb
