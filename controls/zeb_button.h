#pragma once
// Push buttons ("Ext.button.Button"): TZebButton, and TZebBitBtn with a
// picture of its own (zeb_bit_btn.h).
//
//   auto* Ok = new TZebButton(Dialog);
//   Ok->SetParent(Dialog->WebForm());
//   Ok->SetCaption("&OK");                 // shown as "OK"
//   Ok->SetModalResult(mrOk);              // a click closes the dialog with mrOk (TZebControl)
//   Ok->OnClick = [](TObject*) { ... };    // runs first, while the button is enabled and visible
//
// A button shows an image of an image list (Images, ImageIndex): an icon
// class, or else the image's URL. Its scale (small, medium, large) follows
// Scale, or with bbsAuto its height or the height of its image.

#include <string>

#include "components/zeb_control.h"
#include "components/zeb_images.h"

namespace zeb {

class TZebCustomImageList;

enum TZebButtonScale { bbsAuto, bbsSmall, bbsMedium, bbsLarge, bbs48x48, bbs64x64 };
ZEB_ENUM_NAMES(TZebButtonScale, "bbsAuto", "bbsSmall", "bbsMedium", "bbsLarge", "bbs48x48", "bbs64x64")
enum TZebIconAlign { iaLeft, iaTop, iaRight, iaBottom, iaCenter };
ZEB_ENUM_NAMES(TZebIconAlign, "iaLeft", "iaTop", "iaRight", "iaBottom", "iaCenter")
enum TZebIconPosition { ipButtonDefault, ipButtonEdge };
ZEB_ENUM_NAMES(TZebIconPosition, "ipButtonDefault", "ipButtonEdge")

// The scale bbsAuto stands for: from the image's height when the button
// shows one, else from the button's height.
TZebButtonScale ZebAutoButtonScale(int Height, bool HasImage);
// The browser's scale name: "small", "medium" or "large" (48 x 48 and
// 64 x 64 are shown large).
std::string ZebButtonScaleName(TZebButtonScale Scale);

class TZebBaseButton : public TZebControl {
  ZEB_PUBLISHED_CLASS(TZebBaseButton)
 public:
  explicit TZebBaseButton(TComponent* AOwner);

  TZebButtonScale Scale() const { return FScale; }
  // Anything but bbsAuto also sets ScaleButton.
  void SetScale(TZebButtonScale Value);
  bool ScaleButton() const { return FScaleButton; }
  void SetScaleButton(bool Value) { FScaleButton = Value; }
  // Scale, or the one bbsAuto stands for now.
  TZebButtonScale EffectiveScale();

 protected:
  // The button shows an image, and how high it is.
  virtual bool HasImage() { return false; }
  virtual int ImageHeight() { return 0; }
  // The scale at the first render (config "scale", large icon classes).
  void ApplyScale();

  TZebButtonScale FScale = bbsAuto;
  bool FScaleButton = true;
};

class TZebCustomButton : public TZebBaseButton, public IZebImageHolder, public IZebImageIndex {
  ZEB_PUBLISHED_CLASS(TZebCustomButton)
 public:
  explicit TZebCustomButton(TComponent* AOwner);
  ~TZebCustomButton() override;

  // Runs the click as if the user had clicked the button.
  void Click() { DoClick(); }

  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TZebCustomImageList* Images() const { return FImages; }
  void SetImages(TZebCustomImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) override;
  TZebIconAlign IconAlign() const { return FIconAlign; }
  void SetIconAlign(TZebIconAlign Value) { FIconAlign = Value; }
  TZebIconPosition IconPosition() const { return FIconPosition; }
  void SetIconPosition(TZebIconPosition Value) { FIconPosition = Value; }
  const std::string& Href() const { return FHref; }
  void SetHref(const std::string& Value);
  const std::string& HrefTarget() const { return FHrefTarget; }
  // Sent only while the button is created; later changes stay on the server.
  void SetHrefTarget(const std::string& Value);

  // --- IZebImageHolder / IZebImageIndex ----------------------------------------------------------
  // The images of the linked action's list win over the button's own.
  IZebImageList* GetImageList() override;
  int GetImageIndex() const override { return FImageIndex; }

  void ConfigJSClasses(bool First) override;
  void LoadCompleted() override;
  void NotifyAjax() override;
  void ApplyFont() override;
  void InternalSetCaption(const std::string& Value) override;
  void DoClick() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  bool HasImage() override;
  int ImageHeight() override;
  // The image list entry (icon class or URL) when the index changed.
  virtual void ApplyImage();
  // Icon alignment and position, at the first render.
  void ApplyIconStyles();
  bool FDefault = false, FCancel = false;
  TZebCustomImageList* FImages = nullptr;
  int FImageIndex = -1;
  bool FImageIndexChanged = false;
  // An image URL was sent (setIcon("") takes it back).
  bool FIconSent = false;
  TZebIconAlign FIconAlign = iaLeft;
  TZebIconPosition FIconPosition = ipButtonDefault;
  std::string FHref, FHrefTarget;
};

class TZebButton : public TZebCustomButton {
  ZEB_PUBLISHED_CLASS(TZebButton)
 public:
  explicit TZebButton(TComponent* AOwner) : TZebCustomButton(AOwner) {}
};

}  // namespace zeb
