/*
 * Keeps an image list as a collection of records, each a picture held in memory, a file below the
 * files folder, or an icon class. The Add methods return the new record's index, which the lookups
 * take; an index out of range gives empty results. Pictures are written to the cache on first
 * request, named by their content, and the record keeps the URL and file until its picture
 * changes. File records become URLs and paths under the server's files folder plus the list's
 * folder, after a check that the name cannot climb out. ZebIconFontClass turns a bare icon name
 * into the chosen font's classes.
 */
#include "controls/zeb_image_list.h"

#include "controls/zeb_cache_file.h"
#include "js/js_string_utils.h"
#include "platform/picture.h"
#include "server/path_translation.h"
#include "server/server_module.h"

namespace zeb {

namespace {

TZebImageType TypeOf(const TZebGraphic& Picture) {
  switch (Picture.Kind()) {
    case TZebGraphicKind::PNG: return TZebImagePNG;
    case TZebGraphicKind::GIF: return TZebImageGIF;
    case TZebGraphicKind::JPEG: return TZebImageJPEG;
    case TZebGraphicKind::Icon: return TZebImageICO;
    case TZebGraphicKind::Bitmap: break;
  }
  // Bitmap, and any kind not listed, ends up here as BMP.
  return TZebImageBMP;
}

// A relative path that stays below its folder: no "..", no leading "/".
bool SafeRelativePath(const std::string& Path) {
  // A leading slash is rejected. Then each segment between slashes is compared with "..", so
  // a/../b fails on its second segment while a/..b passes.
  if (!Path.empty() && Path[0] == '/') return false;
  std::size_t Start = 0;
  // The <= lets the segment after the last slash be checked too, even an empty one; the loop ends
  // once Start passes the end.
  while (Start <= Path.size()) {
    std::size_t End = Path.find('/', Start);
    if (End == std::string::npos) End = Path.size();
    if (Path.compare(Start, End - Start, "..") == 0) return false;
    Start = End + 1;
  }
  return true;
}

}  // namespace

std::string ZebIconFontClass(const std::string& IconCls, TZebIconFont Font) {
  const std::string Cls = Trim(IconCls);
  // Empty names, custom fonts and names holding a space are returned trimmed but without a prefix.
  if (Cls.empty() || Font == ifCustom || Cls.find(' ') != std::string::npos) return Cls;
  static const char* const kPrefix[] = {"pictos pictos-", "x-fa4 fa4-", "x-fa fa-", "x-far fa-",
                                        "x-fas fa-",      "x-fab fa-",  "x-fal fa-", "x-fad fa-"};
  // The font value indexes the table directly, so the table's order has to match the enum's order.
  return std::string(kPrefix[Font]) + Cls;
}

// --- TNativeImageRecord ----------------------------------------------------------------------------

const TPublishedClass& TNativeImageRecord::StaticPublished() {
  using C = TNativeImageRecord;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TCollectionItem::StaticPublished())
          .Enum("ImageType", &C::ImageType)
          .Str("FileName", &C::FileName)
          .Str("IconCls", &C::IconCls)
          .Enum("IconFont", &C::IconFont)
          .Enum("Transparency", &C::Transparency)
          .Custom(
              "Data",
              [](C& Record, const TStoredValue& Value, TPropertyContext& Context) {
                // Stored Data has to be binary. Any error while loading the bytes is rethrown as a
                // property error naming the property path.
                if (Value.Kind != TValueKind::Binary)
                  published_detail::ThrowKindMismatch(Context, "binary data", Value);
                try {
                  Record.SetPictureData(Value.Text);
                } catch (const std::exception& E) {
                  throw EPropertyError("Property \"" + Context.Path + "\": " + E.what());
                }
              },
              [](const C& Record) { return BinaryToStoredText(Record.Picture().Bytes()); })
          .Build();
  return Table;
}

void TNativeImageRecord::SetPicture(const TZebGraphic& Value) {
  FPicture = Value;
  // An empty graphic sets the type to unknown. Clearing the cached URL and file makes EnsureCached
  // write the new picture.
  ImageType = Value.Empty() ? TZebImageUnknown : TypeOf(Value);
  CachedUrl.clear();
  CachedFile.clear();
}

void TNativeImageRecord::SetPictureData(const std::string& Bytes) {
  // Empty bytes clear the picture instead of being decoded.
  if (Bytes.empty()) {
    SetPicture(TZebGraphic());
    return;
  }
  TPicture Loaded;
  // The bytes are decoded into a temporary picture, and only its graphic is stored.
  Loaded.LoadFromBytes(Bytes);
  SetPicture(Loaded.Graphic());
}

void TNativeImageRecord::Assign(const TPersistent& Source) {
  auto* Other = dynamic_cast<const TNativeImageRecord*>(&Source);
  if (!Other) return;
  ImageType = Other->ImageType;
  FileName = Other->FileName;
  IconCls = Other->IconCls;
  IconFont = Other->IconFont;
  Transparency = Other->Transparency;
  FPicture = Other->FPicture;
  // The cached URL and file are copied as well, so the copy reuses the cache file instead of
  // writing it again.
  CachedUrl = Other->CachedUrl;
  CachedFile = Other->CachedFile;
}

// --- TZebCustomImageList -------------------------------------------------------------------------

const TPublishedClass& TZebCustomImageList::StaticPublished() {
  using C = TZebCustomImageList;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebComponent::StaticPublished())
                                           .Int("Width", &C::Width, &C::SetWidth)
                                           .Int("Height", &C::Height, &C::SetHeight)
                                           .Bool("UseGlobalCache", &C::UseGlobalCache, &C::SetUseGlobalCache)
                                           .Collection("Images", [](C& Self) -> TCollection& { return Self.Images(); })
                                           .Build();
  return Table;
}

TZebCustomImageList::TZebCustomImageList(TComponent* AOwner)
    : TZebComponent(AOwner), FImages(TCollection::FactoryOf<TNativeImageRecord>(), this) {}

TZebCustomImageList::~TZebCustomImageList() = default;

int TZebCustomImageList::AddPicture(const TZebGraphic& Picture, TZebTransparentOption Transparency) {
  auto& Record = static_cast<TNativeImageRecord&>(FImages.Add());
  Record.SetPicture(Picture);
  Record.Transparency = Transparency;
  return Record.Index();
}

int TZebCustomImageList::AddIconCls(const std::string& IconCls, TZebIconFont Font) {
  auto& Record = static_cast<TNativeImageRecord&>(FImages.Add());
  Record.ImageType = TZebIconCls;
  Record.IconCls = IconCls;
  Record.IconFont = Font;
  return Record.Index();
}

int TZebCustomImageList::AddImageFile(const std::string& FileName) {
  auto& Record = static_cast<TNativeImageRecord&>(FImages.Add());
  Record.ImageType = TZebImageFile;
  // Backslashes become slashes so the name can be joined onto URLs and paths.
  Record.FileName = ReplaceAll(FileName, "\\", "/");
  return Record.Index();
}

TNativeImageRecord* TZebCustomImageList::Record(int Index) const {
  // An out-of-range index, including -1, gives null, which each lookup turns into an empty result.
  return Index >= 0 && Index < FImages.Count() ? &Image(Index) : nullptr;
}

std::string TZebCustomImageList::GetImageIconCls(int Index) {
  TNativeImageRecord* R = Record(Index);
  return R && R->ImageType == TZebIconCls ? ZebIconFontClass(R->IconCls, R->IconFont) : std::string();
}

bool TZebCustomImageList::EnsureCached(TNativeImageRecord& R) {
  if (R.Picture().Empty()) return false;
  // The cached URL is reused only while its file still exists; a deleted file is written again.
  if (!R.CachedUrl.empty() && FileExists(R.CachedFile)) return true;
  // Named by the content: equal pictures of several lists and sessions share a file.
  zebImageToHashURL(FUseGlobalCache, &R.Picture(), R.CachedFile, R.CachedUrl, R.Transparency, false);
  return !R.CachedUrl.empty();
}

std::string TZebCustomImageList::ImageUrl(int Index) {
  TNativeImageRecord* R = Record(Index);
  if (!R) return "";
  TZebGUIServerModule* Server = ZebServerInstance();
  if (R->ImageType == TZebImageFile) {
    // A file record needs a server, a name, and a path that stays below its folder; otherwise
    // there is no URL.
    if (!Server || R->FileName.empty() || !SafeRelativePath(R->FileName)) return "";
    return ZebFilesFolderUrl() + FilesFolder() + R->FileName;
  }
  // Icon classes have no image URL; their class comes from GetImageIconCls.
  if (R->ImageType == TZebIconCls) return "";
  return EnsureCached(*R) ? R->CachedUrl : std::string();
}

std::string TZebCustomImageList::GetImageDefaultUrl(int Index) {
  std::string Url = ImageUrl(Index);
  // An empty URL becomes the blank image, so a URL is returned even for a bad index.
  return Url.empty() ? ZebBlankImageUrl() : Url;
}

std::string TZebCustomImageList::GetImageFile(int Index) {
  TNativeImageRecord* R = Record(Index);
  if (!R) return "";
  std::string Path;
  if (R->ImageType == TZebImageFile) {
    TZebGUIServerModule* Server = ZebServerInstance();
    if (Server && !R->FileName.empty() && SafeRelativePath(R->FileName))
      Path = Server->GetFilesFolderPath() + FilesFolder() + R->FileName;
  } else if (R->ImageType != TZebIconCls && EnsureCached(*R)) {
    Path = R->CachedFile;
  }
  // A path is returned only when the file exists, so a missing file gives an empty string.
  return !Path.empty() && FileExists(Path) ? Path : std::string();
}

// --- the native list ------------------------------------------------------------------------------

const TPublishedClass& TZebCustomNativeImageList::StaticPublished() {
  using C = TZebCustomNativeImageList;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebCustomImageList::StaticPublished())
                                           .Str("ImageFilesFolder", &C::ImageFilesFolder, &C::SetImageFilesFolder)
                                           .Build();
  return Table;
}

void TZebCustomNativeImageList::SetImageFilesFolder(const std::string& Value) {
  // The value is trimmed and given forward slashes before the check, so icons\small becomes
  // icons/small/.
  std::string Folder = ReplaceAll(Trim(Value), "\\", "/");
  // A folder that starts with a slash or contains a ".." segment throws, and the old value stays.
  if (!SafeRelativePath(Folder)) throw EComponentError("ImageFilesFolder must stay below the files folder: " + Value);
  // A trailing slash is added so a file name can be appended directly; an empty folder stays
  // empty.
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  FImageFilesFolder = Folder;
}

const TPublishedClass& TZebNativeImageList::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebNativeImageList>(TZebCustomNativeImageList::StaticPublished()).Build();
  return Table;
}

}  // namespace zeb
