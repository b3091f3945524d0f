#pragma once
// TZebForm: the base class of application forms.
//
//   class TOrderForm : public TZebForm {
//     ZEB_PUBLISHED_CLASS(TOrderForm)          // its table names the event methods
//     TZebButton* OkButton = nullptr;
//    public:
//     explicit TOrderForm(TComponent* Owner) : TZebForm(Owner) { Bind(OkButton, "OkButton"); }
//     void OkButtonClick(TObject*) { SetModalResult(mrOk); }
//   };
//
//   // OrderForm.zfm, embedded with zeb_embed_descriptions(...):
//   object OrderForm: TOrderForm
//     Caption = 'Order'
//     object OkButton: TZebButton
//       OnClick = OkButtonClick
//     end
//   end
//
//   auto* F = ZebCreateForm<TOrderForm>();
//   F->ShowModal([](TObject* Sender, int Result) { ... });
//
// A form built entirely in C++ passes zebNoDescription to the constructor.
// Properties like Caption, Position or BorderStyle live on the web twin
// (TZebJSForm) and are read and written through the form.

#include <string>

#include "forms/zeb_base_form.h"
#include "forms/zeb_js_form.h"
#include "platform/color.h"

namespace zeb {

class TZebIntermForm : public TZebBaseForm {
 public:
  using TZebBaseForm::TZebBaseForm;
  std::string ClassName() const override { return "TZebIntermForm"; }
  static const TPublishedClass& StaticPublished();
  const TPublishedClass& Published() const override { return StaticPublished(); }
  // The framework lays out at a fixed 96 pixels per inch.
  int PixelsPerInch() const { return 96; }
  void SetPixelsPerInch(int) {}
};

class TZebForm : public TZebIntermForm {
 public:
  explicit TZebForm(TComponent* AOwner);
  TZebForm(TComponent* AOwner, TZebNoDescription);
  std::string ClassName() const override { return "TZebForm"; }
  static constexpr const char* StaticClassName() { return "TZebForm"; }
  static const TPublishedClass& StaticPublished();
  const TPublishedClass& Published() const override { return StaticPublished(); }

  TZebJSForm* JSForm() const;

  // --- forwarded to the twin -------------------------------------------------------------------
  std::string Caption() const;
  void SetCaption(const std::string& Value);
  TFormBorderStyle GetBorderStyle() const override;
  void SetBorderStyle(TFormBorderStyle Value) override;
  TPosition Position() const;
  void SetPosition(TPosition Value);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState Value);
  TFormStyle FormStyle() const;
  void SetFormStyle(TFormStyle Value);
  TBorderIcons BorderIcons() const;
  void SetBorderIcons(TBorderIcons Value);
  bool Movable() const;
  void SetMovable(bool Value);
  bool KeyPreview() const;
  void SetKeyPreview(bool Value);
  bool MonitorScreenResize() const;
  void SetMonitorScreenResize(bool Value);
  bool AutoScroll() const;
  void SetAutoScroll(bool Value);
  bool PageMode() const;
  void SetPageMode(bool Value);
  TColor Color() const;
  void SetColor(TColor Value);
  bool Visible() const;
  void SetVisible(bool Value);
  bool RTL() const;
  void SetRTL(bool Value);
  std::string Layout() const;
  void SetLayout(const std::string& Value);
  TZebAlignmentControl AlignmentControl() const;
  void SetAlignmentControl(TZebAlignmentControl Value);
  TZebControl* ActiveControl() const;
  void SetActiveControl(TZebControl* Value);
  // The main menu shown in the window (a TZebMainMenu; other components are refused).
  TComponent* Menu() const;
  void SetMenu(TComponent* Value);
  TZebFormNavigateKeys& NavigateKeys();
  TZebMonitoredKeys& MonitoredKeys();
  TStringList& Script();
  // Limits of the window's outer size (0 = no limit); Width and Height, and
  // ClientWidth and ClientHeight through them, are clamped to them.
  TZebSizeConstraints& Constraints();

  int Left() const;
  void SetLeft(int Value);
  int Top() const;
  void SetTop(int Value);
  int Width() const;
  void SetWidth(int Value);
  int Height() const;
  void SetHeight(int Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  int ClientWidth() const;
  void SetClientWidth(int Value);
  int ClientHeight() const;
  void SetClientHeight(int Value);
  bool Showing() const;
  void BringToFront();

  // Click and mouse events of the form panel.
  void SetOnClick(const TNotifyEvent& Handler);

  // The window's icon (Icon.Data in a description); without one the window
  // shows the application's icon, unless it is a dialog or has no system menu.
  TZebIcon& Icon();
  // The image list of ImageIndex (the window's icon) and of the tool buttons.
  TComponent* Images() const;
  void SetImages(TComponent* Value);
  TZebMask& ScreenMask();
  TZebLayoutConfig& LayoutConfig();
  TZebLayoutAttribs& LayoutAttribs();
  // Buttons in the window's header; OnToolClick gets the clicked item.
  TZebButtonItems& ToolButtons();
  TLazy<TZebButtonClick>& OnToolClick();
  // Mouse events of the window (the page's panel for a form that is the
  // page); Sender is the form.
  void SetOnMouseDown(const TZebMouseEvent& Handler);
  void SetOnMouseUp(const TZebMouseEvent& Handler);
  void SetOnMouseEnter(const TNotifyEvent& Handler);
  void SetOnMouseLeave(const TNotifyEvent& Handler);

 private:
  // The description being read gave the client height (not the outer one).
  bool FClientHeightLoaded = false;
};

}  // namespace zeb

#include "forms/zeb_form_create.h"
