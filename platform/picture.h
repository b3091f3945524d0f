#pragma once
// TPicture: the picture of an image control or a button glyph. It holds one
// TZebGraphic (a PNG, GIF, JPEG or icon file kept as its bytes, or a bitmap in
// memory) and tells its owner of every change. Files are told by their first
// bytes, not their names; a BMP file is decoded into a bitmap, since browsers
// are not asked to show BMP files.
//
// In a stored description the picture is `Picture.Data = { 89504E47... }`:
// the bytes of one of those files.

#include <functional>
#include <string>

#include "platform/graphic.h"
#include "platform/published_properties.h"

namespace zeb {

class TPicture : public TPersistent {
  ZEB_PUBLISHED_CLASS(TPicture)
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  const TZebGraphic& Graphic() const { return FGraphic; }
  bool Empty() const { return FGraphic.Empty(); }
  // Size in pixels; 0 x 0 when empty.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // The bytes of a PNG, GIF, JPEG, ICO or BMP file. Throws EImageError for
  // anything else or a damaged header; the picture is unchanged then.
  void LoadFromBytes(const std::string& Bytes);
  // The same from a file (EImageError also when it cannot be read).
  void LoadFromFile(const std::string& Path);
  void SetGraphic(const TZebGraphic& Graphic);
  void SetBitmap(const TZebBitmap& Bitmap) { SetGraphic(TZebGraphic::FromBitmap(Bitmap)); }
  void Clear();
  // Copies another picture (or nothing for other classes).
  void Assign(const TPersistent& Source) override;

  // Runs after every change.
  std::function<void(TPicture* Sender)> OnChange;

 private:
  void Changed();
  TZebGraphic FGraphic;
  int FWidth = 0, FHeight = 0;
};

}  // namespace zeb
