#pragma once
// TZebFrame: a reusable group of controls, designed once (its own stored
// description) and placed on forms or other frames any number of times.
//
// In the browser a frame has no twin of its own: its controls live in one
// inner container panel, FramePanel, which the frame makes from its
// description and places wherever the frame is placed. The frame forwards
// its visual properties (bounds, alignment, visibility, colour, font,
// layout, ...) to that panel, so that to the rest of the system the panel is
// the frame. A description whose objects are not already inside a FramePanel
// object gets one around them when it is read.
//
//   class TAddressFrame : public TZebFrame {
//     ZEB_PUBLISHED_CLASS(TAddressFrame)
//    public:
//     explicit TAddressFrame(TComponent* Owner) : TZebFrame(Owner) {}
//   };
//   ZEB_REGISTER_FRAME(TAddressFrame);          // AddressFrame.zfm embedded
//
//   auto* F = ZebCreate<TAddressFrame>(Form);  // owner: a form (or a frame on one)
//   F->SetName("Billing");
//   F->SetParent(SomePanel);                   // or F->SetParentComponent(Form)

#include <memory>
#include <string>

#include "components/zeb_client_events.h"
#include "components/zeb_container.h"
#include "components/zeb_interfaces.h"
#include "components/zeb_layout_config.h"
#include "components/zeb_size_constraints.h"
#include "forms/zeb_described.h"
#include "platform/control.h"

namespace zeb {

class TZebBaseForm;
class TZebBaseJSForm;
class TZebFont;
class TZebFrame;
class TZebPicture;

// The inner panel of a frame: a plain container whose phases drive the
// components the frame owns.
class TZebFramePanel : public TZebCustomContainerPanel {
  ZEB_PUBLISHED_CLASS(TZebFramePanel)
 public:
  explicit TZebFramePanel(TComponent* AOwner) : TZebCustomContainerPanel(AOwner) {}
  TComponent* GetComponentsOwner() override;
  TZebFrame* Frame() const;
};

class TZebFrame : public TControl,
                  public IZebCoreNotify,
                  public IZebClientOwner,
                  public IZebMenuHost,
                  public IZebControlHolder {
  ZEB_PUBLISHED_CLASS(TZebFrame)
 public:
  explicit TZebFrame(TComponent* AOwner);
  ~TZebFrame() override;

  // Applies the frame's description, finds FramePanel and hands it the
  // frame's settings, binds members, runs OnCreate; once.
  void CompleteCreation();
  template <class T>
  void Bind(T*& Field, std::string Name) {
    FBinder.Bind(Field, std::move(Name));
  }

  TZebBaseForm* OwnerForm() const { return FOwnerForm; }
  TZebFramePanel* FramePanel() const { return FPanel; }
  TZebControl* HeldControl() override;
  // A main menu owned by the frame docks on the frame's panel.
  TExtObject* MenuHostPanel() override;

  // --- placing and forwarded properties -----------------------------------------------------------
  void SetParent(TControl* AParent) override;
  void SetParentComponent(TComponent* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetAlign(TAlign Value) override;
  void SetAnchors(TAnchors Value) override;
  void SetShowHint(bool Value) override;
  void SetParentFont(bool Value) override;
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int Value);
  std::string Layout() const { return FLayout; }
  void SetLayout(const std::string& Value);
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  bool RTL() const { return FRTL; }
  void SetRTL(bool Value);
  bool ParentRTL() const { return FParentRTL; }
  void SetParentRTL(bool Value);
  // The parent's direction with ParentRTL, else the frame's own.
  bool EffectiveRTL() const;
  TZebAlignmentControl AlignmentControl() const;
  void SetAlignmentControl(TZebAlignmentControl Value);
  bool ParentAlignmentControl() const { return FParentAlignmentControl; }
  void SetParentAlignmentControl(bool Value);
  // The panel's once it exists (a change then reaches the browser like any
  // control's), the frame's own until then (handed over with the panel).
  TZebClientEvents& ClientEvents();
  // Likewise; a font set before the panel exists goes to the panel with it,
  // and (as for controls) a font of its own ends ParentFont.
  TZebFont& Font();
  // The panel's settings once it exists, the frame's own until then (handed
  // over with the panel).
  TZebLayoutConfig& LayoutConfig();
  TZebLayoutAttribs& LayoutAttribs();
  TZebSizeConstraints& Constraints();
  TMargins Margins() const;
  void SetMargins(TMargins Value);
  bool AlignWithMargins() const;
  void SetAlignWithMargins(bool Value);
  TPadding Padding() const;
  void SetPadding(TPadding Value);
  // A picture shown behind the frame's controls (set once the frame loads).
  TZebPicture& Background();
  // The owner form's session is a mobile one.
  bool Mobile() const { return FMobile; }
  void ShowMask(const std::string& Message);
  void HideMask();

  // --- IZebCoreNotify: the owner form's phases, passed on to the panel --------------------------
  void DoBeforeAjaxHandle() override;
  void DoBeforeLoadCompleted() override;
  void DoLoadCompleted(bool NoAjax) override;
  void DoAfterLoadCompleted(bool NoAjax) override;
  void DoFinalLoadCompleted(bool NoAjax) override;
  void DoBeforeRender() override;
  void DoRenderCompleted() override;
  bool GetIsAjax() const override;

  // --- IZebClientOwner: the frame's controls are reached through its own client object ---------
  std::string ClientOwnerName() override;

  void Notification(TComponent* Component, TOperation Operation) override;
  void BeforeDestruction() override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnBeforeReady;
  TNotifyEvent OnReady;
  // Every event of the frame's panel (Sender: the panel), whenever the
  // handler was set: the panel asks for it at each event.
  std::function<void(TObject*, const std::string&, TZebStrings&)> OnAjaxEvent;

 protected:
  TZebFieldBinder FBinder;

 private:
  void HandOverToPanel();
  // Runs a handler of the frame; an exception is reported (log, then alert)
  // and stops there. False when the handler freed the frame.
  bool RunSafely(const TNotifyEvent& Handler, const char* Source);

  TZebBaseForm* FOwnerForm = nullptr;
  TZebFramePanel* FPanel = nullptr;
  TZebClientEvents FClientEvents;
  TColor FColor = clBtnFace;
  bool FParentRTL = true, FRTL = false;
  bool FParentAlignmentControl = true;
  TZebAlignmentControl FAlignmentControl = zebAlignmentServer;
  std::string FLayout = "absolute";
  bool FAutoScroll = false;
  bool FVisible = true, FEnabled = true;
  bool FTabStop = false;
  int FTabOrder = 0;
  bool FLoading = true;
  bool FBeforeReadyRaised = false;
  bool FCompleted = false;
  bool FDestroyDone = false;
  std::unique_ptr<TZebFont> FFont;
  bool FMobile = false;
  // Kept until the panel exists (nullptr owner: they write nothing themselves).
  TZebLayoutConfig FLayoutConfig{nullptr};
  TZebLayoutAttribs FLayoutAttribs{nullptr};
  TZebSizeConstraints FConstraints;
  TMargins FMargins;
  bool FAlignWithMargins = false;
  TPadding FPadding;
  std::unique_ptr<TZebPicture> FBackground;
};

}  // namespace zeb
