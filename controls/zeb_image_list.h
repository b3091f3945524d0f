#pragma once
// Image lists: numbered pictures that buttons, panels, images and tool
// buttons show by index. An entry is a picture (kept in the form's
// description, written to the cache and served by URL), an icon class of an
// icon font, or a file below the server's files folder.
//
//   auto* Icons = new TZebNativeImageList(Form);
//   Icons->AddPicture(Png);                           // 0: served from the cache
//   Icons->AddIconCls("star", ifFontAwesome);         // 1: "x-fa fa-star"
//   Icons->SetImageFilesFolder("icons/");
//   Icons->AddImageFile("save.png");                  // 2: /files/icons/save.png
//   Button->SetImages(Icons);
//   Button->SetImageIndex(1);

#include <string>

#include "components/zeb_component.h"
#include "components/zeb_images.h"
#include "platform/collection.h"
#include "platform/graphic.h"
#include "session/cache_images.h"

namespace zeb {

ZEB_ENUM_NAMES(TZebTransparentOption, "toNone", "toAuto", "toFuchsia")

enum TZebImageType {
  TZebImageUnknown, TZebImageBMP, TZebImageGIF, TZebImageJPEG, TZebImagePNG, TZebImageICO, TZebIconCls, TZebImageFile
};
ZEB_ENUM_NAMES(TZebImageType, "TZebImageUnknown", "TZebImageBMP", "TZebImageGIF", "TZebImageJPEG", "TZebImagePNG",
               "TZebImageICO", "TZebIconCls", "TZebImageFile")

// The icon font an icon class belongs to; it gives the prefix of a bare name.
enum TZebIconFont {
  ifPictos, ifFontAwesome4, ifFontAwesome, ifFontAwesomeRegular, ifFontAwesomeSolid, ifFontAwesomeBrands,
  ifFontAwesomeLight, ifFontAwesomeDuotone, ifCustom
};
ZEB_ENUM_NAMES(TZebIconFont, "ifPictos", "ifFontAwesome4", "ifFontAwesome", "ifFontAwesomeRegular",
               "ifFontAwesomeSolid", "ifFontAwesomeBrands", "ifFontAwesomeLight", "ifFontAwesomeDuotone", "ifCustom")

// The full class of an icon: a name without blanks gets its font's prefix
// ("star", ifFontAwesome -> "x-fa fa-star"); a custom font or a class with
// blanks stays as it is.
std::string ZebIconFontClass(const std::string& IconCls, TZebIconFont Font);

// One entry of an image list.
class TNativeImageRecord : public TCollectionItem {
  ZEB_PUBLISHED_CLASS(TNativeImageRecord)
 public:
  TZebImageType ImageType = TZebImageUnknown;
  // A picture: a name of the cache file (made from the content when empty);
  // a file: its path below the list's ImageFilesFolder.
  std::string FileName;
  std::string IconCls;
  TZebIconFont IconFont = ifFontAwesome;
  // Written as transparent when the picture is turned into a PNG.
  TZebTransparentOption Transparency = toNone;
  const TZebGraphic& Picture() const { return FPicture; }
  // Throws EImageError for data that is not a picture of a known format.
  void SetPicture(const TZebGraphic& Value);
  void SetPictureData(const std::string& Bytes);
  void Assign(const TPersistent& Source) override;

  // Filled once the picture is in the cache.
  std::string CachedUrl, CachedFile;

 private:
  TZebGraphic FPicture;
};

class TZebCustomImageList : public TZebComponent, public IZebImageList {
  ZEB_PUBLISHED_CLASS(TZebCustomImageList)
 public:
  explicit TZebCustomImageList(TComponent* AOwner);
  ~TZebCustomImageList() override;

  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value < 0 ? 0 : Value; }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { FHeight = Value < 0 ? 0 : Value; }
  // The pictures go to the server's shared cache (else the session's own).
  bool UseGlobalCache() const { return FUseGlobalCache; }
  void SetUseGlobalCache(bool Value) { FUseGlobalCache = Value; }

  int Count() const { return FImages.Count(); }
  TNativeImageRecord& Image(int Index) const { return FImages.ItemAs<TNativeImageRecord>(Index); }
  TCollection& Images() { return FImages; }
  // Each returns the new entry's index.
  int AddPicture(const TZebGraphic& Picture, TZebTransparentOption Transparency = toNone);
  int AddIconCls(const std::string& IconCls, TZebIconFont Font = ifFontAwesome);
  int AddImageFile(const std::string& FileName);
  void Clear() { FImages.Clear(); }

  // The icon class of an icon entry (with its font's prefix); empty for
  // other entries and indices outside the list.
  std::string GetImageIconCls(int Index);
  // The URL of a picture or file entry; the server's blank image when there is none.
  std::string GetImageDefaultUrl(int Index);
  std::string GetImageUrl(int Index) { return GetImageDefaultUrl(Index); }
  // The path of the entry's file; empty when there is none.
  std::string GetImageFile(int Index);

  // --- IZebImageList -------------------------------------------------------------------------------
  std::string ImageIconCls(int Index) override { return GetImageIconCls(Index); }
  std::string ImageUrl(int Index) override;

 protected:
  // Below the server's files folder; "" for the folder itself.
  virtual std::string FilesFolder() const { return ""; }
  // Writes the entry's picture to the cache once; false when it has none.
  bool EnsureCached(TNativeImageRecord& Record);
  TNativeImageRecord* Record(int Index) const;

  int FWidth = 16, FHeight = 16;
  bool FUseGlobalCache = true;
  TCollection FImages;
};

class TZebCustomNativeImageList : public TZebCustomImageList {
  ZEB_PUBLISHED_CLASS(TZebCustomNativeImageList)
 public:
  using TZebCustomImageList::TZebCustomImageList;
  // Where TZebImageFile entries are, below the server's files folder
  // ("icons/"); backslashes become "/", and a path that leaves the files
  // folder ("..") is refused with EComponentError.
  const std::string& ImageFilesFolder() const { return FImageFilesFolder; }
  void SetImageFilesFolder(const std::string& Value);

 protected:
  std::string FilesFolder() const override { return FImageFilesFolder; }
  std::string FImageFilesFolder;
};

class TZebNativeImageList : public TZebCustomNativeImageList {
  ZEB_PUBLISHED_CLASS(TZebNativeImageList)
 public:
  using TZebCustomNativeImageList::TZebCustomNativeImageList;
};

}  // namespace zeb
