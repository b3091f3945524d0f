/*
 * Shows a picture as an <img> element inside an Ext.Component, and works its HTML out again on
 * each request. Most setters only mark state: FPictureChanged when the source changes,
 * FSizeChanged when the bounds change. ProduceImageUrl turns the list image, the held picture or
 * nothing into a URL, writing the picture to a cache file when needed. ImageHtml then builds the
 * element from that URL and the flags. LoadCompleted sends the first HTML as config, and
 * FinalNotifyAjax resends innerHTML only when something differs from FSentHtml.
 */
#include "controls/zeb_image.h"

#include "components/zeb_container.h"
#include "components/zeb_web_color.h"
#include "controls/zeb_cache_file.h"
#include "controls/zeb_image_list.h"
#include "js/js_string_utils.h"
#include "platform/data_field.h"
#include "platform/image_decode.h"
#include "server/server_module.h"
#include "session/cache_images.h"

#include <fstream>
#include <sstream>

namespace zeb {

const TPublishedClass& TZebCustomImage::StaticPublished() {
  using C = TZebCustomImage;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebControl::StaticPublished())
          .Group("Picture", [](C& Self) -> TPicture& { return Self.Picture(); })
          .Str("Url", &C::Url, &C::SetUrl)
          .Component("Images", &C::Images, &C::SetImages)
          .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex)
          .Bool("Center", &C::Center, &C::SetCenter)
          .Bool("Stretch", &C::Stretch, &C::SetStretch)
          .Bool("Proportional", &C::Proportional, &C::SetProportional)
          .Bool("FitWidth", &C::FitWidth, &C::SetFitWidth)
          .Bool("AutoSize", &C::AutoSize, &C::SetAutoSize)
          .Bool("Transparent", &C::Transparent, &C::SetTransparent)
          .Bool("ShowAltName", &C::ShowAltName, &C::SetShowAltName)
          .Bool("PersistentCache", &C::PersistentCache, &C::SetPersistentCache)
          .Build();
  return Table;
}

TZebCustomImage::TZebCustomImage(TComponent* AOwner) : TZebControl(AOwner) {
  TControl::SetBounds(Left(), Top(), 128, 128);
  // The picture is all there is to see: no colour of its own.
  FColor = clNone;
  FNoBodyColor = true;
  // Starts on the blank image, so the control has a URL before ProduceImageUrl first runs.
  FCurrImgUrl = ZebBlankImageUrl();
}

TZebCustomImage::~TZebCustomImage() = default;

void TZebCustomImage::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.Component"); }

// --- properties ---------------------------------------------------------------------------------------

TPicture& TZebCustomImage::Picture() {
  // Created on first use; OnChange routes every later change to PictureChanged, which marks the
  // picture and reapplies AutoSize.
  if (!FPicture) {
    FPicture = std::make_unique<TPicture>();
    FPicture->OnChange = [this](TPicture*) { PictureChanged(); };
  }
  return *FPicture;
}

void TZebCustomImage::Assign(const TPersistent& Source) {
  if (auto* Other = dynamic_cast<const TZebCustomImage*>(&Source)) {
    if (Other == this) return;
    // A source without a picture clears this one rather than copying nothing.
    if (Other->FPicture)
      Picture().Assign(*Other->FPicture);
    else
      Picture().Clear();
  } else if (auto* P = dynamic_cast<const TPicture*>(&Source)) {
    Picture().Assign(*P);
  }
}

void TZebCustomImage::Assign(const TField& Source) {
  const TDataValue& Value = Source.Value();
  // A null field and an empty blob both yield no bytes and clear the picture.
  const std::string Bytes = Value.IsNull() ? std::string() : Value.AsBytes();
  if (Bytes.empty())
    Picture().Clear();
  else
    Picture().LoadFromBytes(Bytes);
}

void TZebCustomImage::SetUrl(const std::string& Value) {
  // Backslashes become slashes before the comparison, so a\b.png and a/b.png count as equal.
  // FPictureChanged is not set, because ImageHtml reads FUrl directly and FinalNotifyAjax sees the
  // changed HTML.
  const std::string Url = ReplaceAll(Value, "\\", "/");
  if (Url == FUrl) return;
  FUrl = Url;
}

void TZebCustomImage::SetImages(TZebCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  // Marks the picture changed so ProduceImageUrl reads the URL and size from the new list.
  FPictureChanged = true;
}

void TZebCustomImage::SetImageIndex(int Value) {
  // Any index below -1 is clamped to -1 (none), so -7 and -1 compare equal.
  if (Value < -1) Value = -1;
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  FPictureChanged = true;
}

IZebImageList* TZebCustomImage::GetImageList() { return FImages; }

void TZebCustomImage::Notification(TComponent* AComponent, TOperation Operation) {
  TZebControl::Notification(AComponent, Operation);
  // Once the list is freed, the next ProduceImageUrl falls back to the held picture or the blank
  // image.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    FPictureChanged = true;
  }
}

void TZebCustomImage::SetFlag(bool& Flag, bool Value) {
  if (Flag == Value) return;
  // The image is shown again when its HTML changes with the flag.
  Flag = Value;
}

void TZebCustomImage::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  // A bitmap is written again, with or without its transparent colour.
  FPictureChanged = true;
}

void TZebCustomImage::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  TZebControl::SetAutoSize(Value);
  // Applied now only outside loading; LoadCompleted applies it once the picture is known.
  if (Value && !FIsLoading) ApplyAutoSize();
}

void TZebCustomImage::ZebSetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Compared before the base call, because afterwards Width and Height already hold the new
  // values.
  const bool Sized = AWidth != Width() || AHeight != Height();
  TZebControl::ZebSetBounds(ALeft, ATop, AWidth, AHeight);
  if (Sized && !FIsLoading) FSizeChanged = true;
}

// --- the picture ---------------------------------------------------------------------------------------

TPoint TZebCustomImage::PictureSize() {
  // A list image wins over the held picture; its size is the one ProduceImageUrl read from its
  // file, or 0 x 0.
  if (FImages && FImageIndex >= 0) return FImageSize;
  if (FPicture && !FPicture->Empty()) return {FPicture->Width(), FPicture->Height()};
  return {};
}

void TZebCustomImage::PictureChanged() {
  FPictureChanged = true;
  // A new size of the control is noted by ZebSetBounds.
  if (!FIsLoading) ApplyAutoSize();
}

void TZebCustomImage::ApplyAutoSize() {
  if (!FAutoSize) return;
  const TPoint Size = PictureSize();
  // A picture of unknown or zero size leaves the bounds as they are.
  if (Size.X > 0 && Size.Y > 0) SetBounds(Left(), Top(), Size.X, Size.Y);
}

bool TZebCustomImage::ClientAligned() {
  auto* Parent = dynamic_cast<TZebContainer*>(FParent);
  return Parent && Parent->GetAlignmentControl() == zebAlignmentClient;
}

bool TZebCustomImage::ProduceImageUrl() {
  const std::string Before = FCurrImgUrl;
  // With no pending change, the URL stays and false is returned.
  if (!FPictureChanged) return false;
  FPictureChanged = false;
  // For a list image, the URL comes from the list and the size from the file's bytes via
  // ReadImageInfo. Without a file the size stays 0 x 0.
  if (FImages && FImageIndex >= 0) {
    FCurrImgUrl = FImages->GetImageDefaultUrl(FImageIndex);
    FImageSize = {};
    const std::string File = FImages->GetImageFile(FImageIndex);
    if (!File.empty()) {
      try {
        std::ifstream In(File, std::ios::binary);
        std::ostringstream Bytes;
        Bytes << In.rdbuf();
        const TImageInfo Info = ReadImageInfo(Bytes.str());
        FImageSize = {Info.Width, Info.Height};
      } catch (const std::exception&) {
        // A file that is no picture shows without a size of its own.
      }
    }
  } else if (!FPicture || FPicture->Empty()) {
    FCurrImgUrl = ZebBlankImageUrl();
  } else {
    TZebGUIServerModule* Server = ZebServerInstance();
    // The shared cache is used only when the control asks for it and the server has a global image
    // cache.
    const bool Shared = FPersistentCache && Server && Server->UseGlobalImageCache;
    const bool Bitmap = FPicture->Graphic().Kind() == TZebGraphicKind::Bitmap;
    // Only an opaque bitmap is turned into JPEG, and only when the server's default format is
    // JPEG.
    const bool AsJPEG = Bitmap && !FTransparent && Server && Server->DefaultImageFormat == cfJpeg;
    std::string File, Url;
    zebImageToURL(Shared, &FPicture->Graphic(), File, Url, FTransparent ? toAuto : toNone, FUseImageHash, AsJPEG);
    // A file of this image alone goes when another one replaces it.
    if (File != FPrevCacheName && !FPrevCacheShared) ZebDropCacheFile(FPrevCacheName);
    // Remembered so the next replacement or WebDestroy can drop this file.
    FPrevCacheName = File;
    FPrevCacheShared = Shared;
    // An empty URL from the cache falls back to the blank image.
    FCurrImgUrl = Url.empty() ? ZebBlankImageUrl() : Url;
  }
  return FCurrImgUrl != Before;
}

std::string TZebCustomImage::ImageHtml() {
  TZebImageHtmlInput In;
  // A set Url overrides the URL from the picture or the list.
  In.Src = FUrl.empty() ? FCurrImgUrl : FUrl;
  if (FShowAltName) In.AltName = Name();
  In.ControlWidth = Width();
  In.ControlHeight = Height();
  const TPoint Size = PictureSize();
  In.ImageWidth = Size.X;
  In.ImageHeight = Size.Y;
  In.AutoSize = FAutoSize;
  In.Proportional = FProportional;
  In.Stretch = FStretch;
  In.Center = FCenter;
  In.FitWidth = FFitWidth;
  In.ClientAlign = ClientAligned();
  // Under client alignment the layout config's sizes go through as strings, in place of pixel
  // sizes.
  if (In.ClientAlign) {
    In.LayoutWidth = LayoutConfigOrDefault().Width();
    In.LayoutHeight = LayoutConfigOrDefault().Height();
  }
  return ZebImageHtml(In);
}

// --- rendering ----------------------------------------------------------------------------------------

namespace {

std::string ClipRect(int Width, int Height) {
  // A CSS clip is rect(top, right, bottom, left), so 200 x 100 gives rect(0px,200px,100px,0px).
  return "rect(0px," + std::to_string(Width) + "px," + std::to_string(Height) + "px,0px)";
}

}  // namespace

void TZebCustomImage::LoadCompleted() {
  TZebControl::LoadCompleted();
  // Forces a URL computation even with nothing marked. FSizeChanged is cleared because the first
  // HTML already carries the size.
  FPictureChanged = true;
  ProduceImageUrl();
  ApplyAutoSize();
  FSizeChanged = false;
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  if (FColor == clNone || FTransparent)
    AddStyle("background", "none");
  else
    AddStyle("background", zebColor2Web(FColor));
  // A client-aligned control is sized by its parent, so it gets no clip.
  if (!ClientAligned()) AddStyle("clip", ClipRect(Width(), Height()));
  FSentHtml = ImageHtml();
  JSConfig("html", {FSentHtml}, Main);
}

void TZebCustomImage::FinalNotifyAjax() {
  TZebControl::FinalNotifyAjax();
  const bool UrlChanged = ProduceImageUrl();
  const std::string Html = ImageHtml();
  // Nothing is sent when the URL, the bounds and the HTML all match what the browser has.
  if (!(UrlChanged || FSizeChanged || Html != FSentHtml)) return;
  if (FSizeChanged && !ClientAligned()) SetDomStyleProperty("clip", ClipRect(Width(), Height()));
  SetDomProperty("innerHTML", Html);
  FSentHtml = Html;
  FSizeChanged = false;
}

void TZebCustomImage::WebDestroy() {
  TZebControl::WebDestroy();
  // Only a file outside the shared cache is dropped.
  if (!FPrevCacheShared) ZebDropCacheFile(FPrevCacheName);
  FPrevCacheName.clear();
  FPicture.reset();
}

const TPublishedClass& TZebImage::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebImage>(TZebCustomImage::StaticPublished()).Build();
  return Table;
}

}  // namespace zeb
