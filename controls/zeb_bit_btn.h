#pragma once
// TZebBitBtn: a button with a picture of its own (Glyph), written to the
// session's cache and shown as the button's icon. With toAuto (the default)
// the colour of the picture's corners becomes transparent, with toFuchsia
// the colour fuchsia; toNone keeps every pixel.
//
//   auto* Save = new TZebBitBtn(Form);
//   Save->Glyph().LoadFromFile("icons/save.bmp");
//   Save->SetCaption("Save");

#include <memory>
#include <string>

#include "controls/zeb_button.h"
#include "platform/picture.h"
#include "session/cache_images.h"

namespace zeb {

class TZebCustomBitBtn : public TZebCustomButton {
  ZEB_PUBLISHED_CLASS(TZebCustomBitBtn)
 public:
  explicit TZebCustomBitBtn(TComponent* AOwner);
  ~TZebCustomBitBtn() override;

  // Created on first use; every change is sent at the end of the request.
  TPicture& Glyph();
  void SetGlyph(const TPicture& Value) { Glyph().Assign(Value); }
  TZebTransparentOption Transparency() const { return FTransparency; }
  void SetTransparency(TZebTransparentOption Value);
  // The URL of the picture shown; empty without one.
  const std::string& GlyphUrl() const { return FGlyphUrl; }

  void WebDestroy() override;

 protected:
  bool HasImage() override;
  int ImageHeight() override;
  void ApplyImage() override;

  std::unique_ptr<TPicture> FGlyph;
  TZebTransparentOption FTransparency = toAuto;
  bool FGlyphChanged = false;
  std::string FGlyphUrl, FGlyphFile;
};

class TZebBitBtn : public TZebCustomBitBtn {
  ZEB_PUBLISHED_CLASS(TZebBitBtn)
 public:
  explicit TZebBitBtn(TComponent* AOwner) : TZebCustomBitBtn(AOwner) {}
};

}  // namespace zeb
