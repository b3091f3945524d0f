/*
 * Loads pictures from file bytes, choosing the format from the header, and publishes them as the
 * binary Data property: an empty value clears the picture, any other is loaded, and reading gives
 * back the graphic's bytes. Each change ends in Changed, which runs OnChange.
 */
#include "platform/picture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/image_decode.h"

namespace zeb {

const TPublishedClass& TPicture::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TPicture>(TPersistent::StaticPublished())
          .Custom(
              "Data",
              [](TPicture& Picture, const TStoredValue& Value, TPropertyContext& Context) {
                if (Value.Kind != TValueKind::Binary)
                  published_detail::ThrowKindMismatch(Context, "binary data", Value);
                try {
                  if (Value.Text.empty())
                    Picture.Clear();
                  else
                    Picture.LoadFromBytes(Value.Text);
                } catch (const std::exception& E) {
                  // A load failure is reported with the property's path so the stored description
                  // can be located.
                  throw EPropertyError("Property \"" + Context.Path + "\": " + E.what());
                }
              },
              [](const TPicture& Picture) { return BinaryToStoredText(Picture.Graphic().Bytes()); })
          .Build();
  return Table;
}

void TPicture::LoadFromBytes(const std::string& Bytes) {
  // The header tells the format and a size within the limits before anything is kept.
  const TImageInfo Info = ReadImageInfo(Bytes);
  TZebGraphic Loaded;
  switch (Info.Format) {
    case TImageFormat::PNG: Loaded = TZebGraphic::FromFile(TZebGraphicKind::PNG, Bytes); break;
    case TImageFormat::GIF: Loaded = TZebGraphic::FromFile(TZebGraphicKind::GIF, Bytes); break;
    case TImageFormat::JPEG: Loaded = TZebGraphic::FromFile(TZebGraphicKind::JPEG, Bytes); break;
    case TImageFormat::ICO: Loaded = TZebGraphic::FromFile(TZebGraphicKind::Icon, Bytes); break;
    case TImageFormat::BMP: {
      TDecodedImage Image = DecodeImage(Bytes);
      TZebBitmap Bitmap(Image.Width, Image.Height);
      // Copies the decoded RGBA rows into the bitmap, 4 bytes a pixel. The size_t casts keep the
      // offset of late rows in large images from overflowing int.
      for (int Y = 0; Y < Image.Height; ++Y)
        std::copy_n(Image.Rgba.data() + std::size_t(Y) * Image.Width * 4, std::size_t(Image.Width) * 4,
                    Bitmap.Scanline(Y));
      Loaded = TZebGraphic::FromBitmap(std::move(Bitmap));
      break;
    }
    default: throw EImageError("The data is not a picture of a known format");
  }
  FGraphic = std::move(Loaded);
  FWidth = Info.Width;
  FHeight = Info.Height;
  Changed();
}

void TPicture::LoadFromFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) throw EImageError("Cannot open the picture file " + Path);
  std::ostringstream Bytes;
  Bytes << In.rdbuf();
  LoadFromBytes(Bytes.str());
}

void TPicture::SetGraphic(const TZebGraphic& Graphic) {
  int W = 0, H = 0;
  // A bitmap gives its own size, a file graphic its header's size, and an empty graphic stays 0 x
  // 0. ReadImageInfo may throw before anything changes.
  if (Graphic.Kind() == TZebGraphicKind::Bitmap) {
    W = Graphic.Bitmap().Width();
    H = Graphic.Bitmap().Height();
  } else if (!Graphic.Empty()) {
    const TImageInfo Info = ReadImageInfo(Graphic.Bytes());
    W = Info.Width;
    H = Info.Height;
  }
  FGraphic = Graphic;
  FWidth = W;
  FHeight = H;
  Changed();
}

void TPicture::Clear() {
  FGraphic = TZebGraphic();
  FWidth = FHeight = 0;
  Changed();
}

void TPicture::Assign(const TPersistent& Source) {
  // Any other class is ignored without error, unlike TPersistent::Assign.
  if (auto* Other = dynamic_cast<const TPicture*>(&Source)) {
    if (Other == this) return;
    FGraphic = Other->FGraphic;
    FWidth = Other->FWidth;
    FHeight = Other->FHeight;
    Changed();
  }
}

void TPicture::Changed() {
  // Skipped while no handler is set.
  if (OnChange) OnChange(this);
}

}  // namespace zeb
