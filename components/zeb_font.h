#pragma once
// TZebFont: the font of controls, labels, forms and grid cells. It holds the
// values of the desktop font model (point size, pixel height, name, style,
// colour), remembers what the browser already shows, and turns itself into
// the two forms the controls send: a CSS declaration list and a JSON object.
//
//   Font.SetStyle({fsBold});
//   Font.ToStyleString(true, false, false)  // "font-weight:bold"
//   Font.ToStyleString(false, true, true)   // {"font-weight":"bold"}
//   ... the owner sends it, then Font.ResetChanged();

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/enum_set.h"
#include "platform/published_properties.h"

namespace zeb {

enum TFontPitch { fpDefault, fpVariable, fpFixed };
ZEB_ENUM_NAMES(TFontPitch, "fpDefault", "fpVariable", "fpFixed")
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
ZEB_ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
using TFontStyles = TSet<TFontStyle>;
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };
ZEB_ENUM_NAMES(TFontQuality, "fqDefault", "fqDraft", "fqProof", "fqNonAntialiased", "fqAntialiased", "fqClearType",
               "fqClearTypeNatural")
enum TZebFontOverrideDefault { ovFontName, ovFontHeight };
ZEB_ENUM_NAMES(TZebFontOverrideDefault, "ovFontName", "ovFontHeight")
using TZebFontOverrideDefaults = TSet<TZebFontOverrideDefault>;

using TFontCharset = uint8_t;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr int kDefaultFontHeight = -11;
inline constexpr const char* kDefaultFontName = "Tahoma";

// -MulDiv(Height, 72, 96) and back; MulDiv rounds half away from zero.
int MulDiv(int Number, int Numerator, int Denominator);
int FontHeight2Size(int Height);

class TZebFont;

// The values of a font in web mode, and (as FPrevFont) what the browser shows.
class TZebJSFont {
 public:
  explicit TZebJSFont(TZebFont* OwnerFont);
  ~TZebJSFont();

  int Height() const { return FHeight; }
  TFontPitch Pitch() const { return FPitch; }
  TFontCharset Charset() const { return FCharset; }
  uint8_t StyleBits() const { return FStyle; }
  TColor Color() const { return FColor; }
  const std::string& Name() const { return FName; }
  int Orientation() const { return FOrientation; }
  TFontQuality Quality() const { return FQuality; }

  void SetHeight(int Value);
  void SetPitch(TFontPitch Value);
  void SetCharset(TFontCharset Value);
  void SetStyleBits(uint8_t Value);
  void SetColor(TColor Value);
  void SetName(const std::string& Value);
  void SetOrientation(int Value) { FOrientation = Value; }
  void SetQuality(TFontQuality Value);

  // Copies the values (not the flags) of Source.
  void CopyValues(const TZebJSFont& Source);
  // What the browser shows; nullptr while its style is the default.
  TZebJSFont* PrevFont() { return FPrevFont.get(); }

 private:
  friend class TZebFont;
  void FontValueChanged();
  // Stores a changed value of the font and notes the change.
  template <class T>
  void ChangeValue(T& Field, const T& Value) {
    if (Value == Field) return;
    Field = Value;
    FontValueChanged();
  }

  std::unique_ptr<TZebJSFont> FPrevFont;
  TZebFont* FOwnerFont;
  int FHeight = kDefaultFontHeight;
  TFontPitch FPitch = fpDefault;
  TFontCharset FCharset = DEFAULT_CHARSET;
  uint8_t FStyle = 0;
  TColor FColor = clWindowText;
  std::string FName = kDefaultFontName;
  bool FColorChanged = false;
  bool FFontChanged = false;
  int FOrientation = 0;
  TFontQuality FQuality = fqDefault;
};

class TZebFont : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebFont)
 public:
  // WebMode is taken once; in desktop mode the browser logic never runs.
  explicit TZebFont(bool WebMode = true);
  ~TZebFont() override;

  int Size() const;
  void SetSize(int Value);
  int Height() const { return FJSFont.Height(); }
  void SetHeight(int Value) { FJSFont.SetHeight(Value); }
  const std::string& Name() const { return FJSFont.Name(); }
  void SetName(const std::string& Value) { FJSFont.SetName(Value); }
  TColor Color() const { return FJSFont.Color(); }
  void SetColor(TColor Value) { FJSFont.SetColor(Value); }
  TFontStyles Style() const { return TFontStyles::FromBits(FJSFont.StyleBits()); }
  void SetStyle(TFontStyles Value) { FJSFont.SetStyleBits(static_cast<uint8_t>(Value.Bits())); }
  TFontPitch Pitch() const { return FJSFont.Pitch(); }
  void SetPitch(TFontPitch Value) { FJSFont.SetPitch(Value); }
  TFontCharset Charset() const { return FJSFont.Charset(); }
  void SetCharset(TFontCharset Value) { FJSFont.SetCharset(Value); }
  int Orientation() const { return FJSFont.Orientation(); }
  void SetOrientation(int Value) { FJSFont.SetOrientation(Value); }
  TFontQuality Quality() const { return FJSFont.Quality(); }
  void SetQuality(TFontQuality Value) { FJSFont.SetQuality(Value); }
  TZebFontOverrideDefaults OverrideDefaults() const { return FOverrideDefaults; }
  void SetOverrideDefaults(TZebFontOverrideDefaults Value);

  // -height for 0 or negative heights, else height / 1.2 rounded half to even.
  int GetPixelHeight() const;
  // 0 is ignored; otherwise the default and the current height (no notification).
  void SetDefaultHeight(int Value);
  int DefaultHeight() const { return FDefaultHeight; }
  int EffectiveDefaultHeight() const { return FDefaultHeight == 0 ? kDefaultFontHeight : FDefaultHeight; }

  // The CSS (name:value;...) or JSON ("name":"value",...) form; empty in desktop mode.
  std::string ToStyleString(bool AColor, bool AJson, bool ACurlyBrackets) const;
  // "color:#RRGGBB", or color:"#RRGGBB" in JSON form.
  std::string ToColor(bool AJson, bool ACurlyBrackets) const;

  bool GetFontChanged() const;
  bool GetColorChanged() const;
  void SetFontChanged(bool Value) { FJSFont.FFontChanged = Value; }
  void SetColorChanged(bool Value) { FJSFont.FColorChanged = Value; }
  // Clears both flags and snapshots the values the browser now shows.
  void ResetChanged();
  bool GetIsChanged() const { return FChanged || !FOverrideDefaults.Empty(); }
  void ClearIsChanged() { FChanged = false; }
  bool GetIsFontDefault() const;
  bool GetIsDefault() const { return GetIsFontDefault() && Color() == clWindowText; }

  void Assign(const TPersistent& Source) override;
  void AssignTo(TZebFont& Dest) const { Dest.Assign(*this); }
  // Takes over the source's values where this font still has its defaults.
  void Merge(const TZebFont& Source);
  // Back to the defaults.
  void Clear();

  bool WebMode() const { return FWebMode; }
  // Raised on every change (the owning control re-applies its font).
  // Set by every control that owns a font, so kept inline.
  std::function<void(TZebFont* Sender)> OnFontChanged;

 private:
  friend class TZebJSFont;
  void Changed();

  TZebJSFont FJSFont;
  bool FWebMode;
  bool FChanged = false;
  int FDefaultHeight = 0;
  TZebFontOverrideDefaults FOverrideDefaults;
};

}  // namespace zeb
