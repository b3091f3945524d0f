#pragma once
// TZebImage: a picture shown as an HTML image element inside an
// "Ext.Component". The picture is one held on the server (Picture, written
// to the cache and served by URL), an image of an image list (Images,
// ImageIndex), or any URL (Url, which wins over the others).
//
//   auto* I = new TZebImage(Form);
//   I->SetParent(Panel);
//   I->Picture().LoadFromFile("files/logo.png");
//   I->SetStretch(true);                  // fills the control
//   I->SetProportional(true);             // ... keeping the aspect ratio
//
// Without a picture the image shows the server's blank image. Pictures are
// named by their content, so assigning the same picture again costs nothing.

#include <memory>
#include <string>

#include "components/zeb_control.h"
#include "components/zeb_images.h"
#include "controls/zeb_image_html.h"
#include "platform/picture.h"

namespace zeb {

class TField;
class TZebCustomImageList;

class TZebCustomImage : public TZebControl, public IZebImageHolder, public IZebImageIndex {
  ZEB_PUBLISHED_CLASS(TZebCustomImage)
 public:
  explicit TZebCustomImage(TComponent* AOwner);
  ~TZebCustomImage() override;

  // Created on first use; every change is shown at the end of the request.
  TPicture& Picture();
  void SetPicture(const TPicture& Value) { Picture().Assign(Value); }
  // Another image's picture, a picture, or nothing for other sources.
  void Assign(const TPersistent& Source) override;
  // The picture stored in a database field (a blob holding a PNG, GIF, JPEG,
  // ICO or BMP file); a null or empty field clears it. Throws EImageError
  // for bytes that are no picture, leaving the picture as it was.
  void Assign(const TField& Source);
  const std::string& Url() const { return FUrl; }
  void SetUrl(const std::string& Value);
  TZebCustomImageList* Images() const { return FImages; }
  void SetImages(TZebCustomImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) override;
  bool Center() const { return FCenter; }
  void SetCenter(bool Value) { SetFlag(FCenter, Value); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value) { SetFlag(FStretch, Value); }
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value) { SetFlag(FProportional, Value); }
  bool FitWidth() const { return FFitWidth; }
  void SetFitWidth(bool Value) { SetFlag(FFitWidth, Value); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool ShowAltName() const { return FShowAltName; }
  void SetShowAltName(bool Value) { SetFlag(FShowAltName, Value); }
  // Pictures go to the server's shared image cache (when it uses one).
  bool PersistentCache() const { return FPersistentCache; }
  void SetPersistentCache(bool Value) { FPersistentCache = Value; }
  void SetAutoSize(bool Value) override;

  // The URL shown now (the blank image without a picture).
  const std::string& CurrImgUrl() const { return FCurrImgUrl; }
  // The size of an image list's picture, when known.
  TPoint ImageSize() const { return FImageSize; }
  // The image element's HTML for the current state.
  std::string ImageHtml();

  // --- IZebImageHolder / IZebImageIndex ----------------------------------------------------------
  IZebImageList* GetImageList() override;
  int GetImageIndex() const override { return FImageIndex; }

  void ConfigJSClasses(bool First) override;
  void LoadCompleted() override;
  void FinalNotifyAjax() override;
  void WebDestroy() override;
  void ZebSetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void SetFlag(bool& Flag, bool Value);
  void PictureChanged();
  // Takes the picture's size (AutoSize).
  void ApplyAutoSize();
  // Works out the URL to show; true when it differs from the one shown.
  bool ProduceImageUrl();
  bool ClientAligned();
  // The picture's size: of the list's image, else of the picture (0 x 0: none).
  TPoint PictureSize();

  std::unique_ptr<TPicture> FPicture;
  std::string FUrl;
  TZebCustomImageList* FImages = nullptr;
  int FImageIndex = -1;
  bool FCenter = false, FStretch = false, FProportional = false, FFitWidth = false, FTransparent = false,
       FShowAltName = false, FPersistentCache = true;
  std::string FCurrImgUrl;
  TPoint FImageSize;
  // The cache file of the picture shown, and whether it is in the shared cache.
  std::string FPrevCacheName;
  bool FPrevCacheShared = false;
  bool FUseImageHash = true;
  // The image HTML the browser has.
  std::string FSentHtml;
  bool FPictureChanged = false, FSizeChanged = false;
};

class TZebImage : public TZebCustomImage {
  ZEB_PUBLISHED_CLASS(TZebImage)
 public:
  explicit TZebImage(TComponent* AOwner) : TZebCustomImage(AOwner) {}
};

}  // namespace zeb
