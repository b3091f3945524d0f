#pragma once
// A picture as the framework hands it around: either a file in one of the
// formats browsers show (PNG, GIF, JPEG, icon), kept as its bytes, or a
// picture in memory (TZebBitmap).

#include <optional>
#include <string>
#include <string_view>

#include "platform/bitmap.h"

namespace zeb {

enum class TZebGraphicKind { Bitmap, PNG, GIF, JPEG, Icon };

class TZebGraphic {
 public:
  TZebGraphic() = default;
  static TZebGraphic FromBitmap(TZebBitmap Bitmap);
  // File bytes of a known kind. Throws EZebBitmapError when the bytes do not
  // begin as that kind's files do.
  static TZebGraphic FromFile(TZebGraphicKind Kind, std::string Bytes);
  // The kind the bytes' signature shows, if any.
  static std::optional<TZebGraphicKind> DetectKind(std::string_view Bytes);

  TZebGraphicKind Kind() const { return FKind; }
  bool Empty() const { return FKind == TZebGraphicKind::Bitmap ? FBitmap.Empty() : FBytes.empty(); }
  // The file bytes (empty for a bitmap).
  const std::string& Bytes() const { return FBytes; }
  // The picture of a bitmap (empty for files).
  const TZebBitmap& Bitmap() const { return FBitmap; }
  // The picture saved to memory: the file bytes, or for a bitmap its width
  // and height (32 bits each, little-endian) followed by its pixels.
  std::string SavedBytes() const;
  // "ico", "png", "gif", "jpg"; empty for a bitmap.
  std::string FileExtension() const;

 private:
  TZebGraphicKind FKind = TZebGraphicKind::Bitmap;
  std::string FBytes;
  TZebBitmap FBitmap;
};

}  // namespace zeb
