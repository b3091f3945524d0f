/*
 * Gives a button a picture of its own, layered over the image-list icon of TZebCustomButton.
 * Glyph() creates the picture on first use and marks it changed on every edit, and SetTransparency
 * does the same when a picture exists. ApplyImage, which the base calls at load and after each
 * Ajax request, writes the picture to a cache file, sends its URL as the icon and drops the
 * previous file. Without a picture it falls back to the base's image-list icon. WebDestroy drops
 * the last cache file.
 */
#include "controls/zeb_bit_btn.h"

#include "controls/zeb_cache_file.h"
#include "controls/zeb_image_list.h"

namespace zeb {

const TPublishedClass& TZebCustomBitBtn::StaticPublished() {
  using C = TZebCustomBitBtn;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebCustomButton::StaticPublished())
                                           .Group("Glyph", [](C& Self) -> TPicture& { return Self.Glyph(); })
                                           .Enum("Transparency", &C::Transparency, &C::SetTransparency)
                                           .Build();
  return Table;
}

TZebCustomBitBtn::TZebCustomBitBtn(TComponent* AOwner) : TZebCustomButton(AOwner) {}

TZebCustomBitBtn::~TZebCustomBitBtn() = default;

TPicture& TZebCustomBitBtn::Glyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TPicture>();
    // Both flags are set so the next ApplyImage rebuilds the URL, and so the base can resend the
    // image-list icon if the picture became empty.
    FGlyph->OnChange = [this](TPicture*) {
      FGlyphChanged = true;
      FImageIndexChanged = true;
    };
  }
  return *FGlyph;
}

void TZebCustomBitBtn::SetTransparency(TZebTransparentOption Value) {
  if (Value == FTransparency) return;
  FTransparency = Value;
  // An empty or never-created picture does not depend on transparency, so no resend is scheduled.
  if (FGlyph && !FGlyph->Empty()) {
    FGlyphChanged = true;
    FImageIndexChanged = true;
  }
}

bool TZebCustomBitBtn::HasImage() { return (FGlyph && !FGlyph->Empty()) || TZebCustomButton::HasImage(); }

int TZebCustomBitBtn::ImageHeight() {
  return FGlyph && !FGlyph->Empty() ? FGlyph->Height() : TZebCustomButton::ImageHeight();
}

void TZebCustomBitBtn::ApplyImage() {
  if (!FGlyphChanged) {
    // Without a picture of its own the button shows its image list's.
    if (FGlyphUrl.empty()) TZebCustomButton::ApplyImage();
    return;
  }
  FGlyphChanged = false;
  FImageIndexChanged = false;
  if (!FWebMode) return;
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  // The old name is kept so its cache file is dropped only when the new picture got a different
  // file, or none at all.
  const std::string OldFile = FGlyphFile;
  FGlyphUrl.clear();
  FGlyphFile.clear();
  if (FGlyph && !FGlyph->Empty())
    zebImageToURL(false, &FGlyph->Graphic(), FGlyphFile, FGlyphUrl, FTransparency, false, false);
  if (OldFile != FGlyphFile) ZebDropCacheFile(OldFile);
  if (!FGlyphUrl.empty()) {
    JSProperty("icon", FGlyphUrl, Main, "setIcon");
    FIconSent = true;
  } else {
    // Back to the image list's image, if any.
    FImageIndexChanged = true;
    TZebCustomButton::ApplyImage();
  }
}

void TZebCustomBitBtn::WebDestroy() {
  TZebCustomButton::WebDestroy();
  ZebDropCacheFile(FGlyphFile);
  FGlyphFile.clear();
}

const TPublishedClass& TZebBitBtn::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebBitBtn>(TZebCustomBitBtn::StaticPublished()).Build();
  return Table;
}

}  // namespace zeb
