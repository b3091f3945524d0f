/*
 * Holds a font's properties and turns them into CSS or JSON style text for the browser. TZebFont
 * wraps a TZebJSFont value holder whose setters raise font or color change flags and call
 * TZebFont::Changed, which fires OnFontChanged. ToStyleString writes only what differs from the
 * defaults or is forced by OverrideDefaults. After ResetChanged, a copy of the last style lets a
 * removed italic or bold be written back as an empty value. MulDiv and FontHeight2Size convert
 * between points and pixel heights at 72 points per 96 pixels.
 */
#include "components/zeb_font.h"

#include <cmath>
#include <cstdlib>

#include "components/zeb_web_color.h"
#include "js/js_encoding.h"
#include "platform/string_list.h"

namespace zeb {

namespace {

// Rounds half to even, as the pixel size of a cell height is computed.
int RoundHalfEven(double Value) { return static_cast<int>(std::nearbyint(Value)); }

// Names offered for the published Charset property, each mapped to its integer value.
const TIntegerIdents kCharsetIdents = {
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},   {"SYMBOL_CHARSET", 2},   {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129}, {"JOHAB_CHARSET", 130},  {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161}, {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177}, {"ARABIC_CHARSET", 178},  {"BALTIC_CHARSET", 186},  {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},    {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255}};

// Accumulates pairs either as JSON members ("name":"value",) or as CSS declarations (name:value;),
// each followed by a separator that Finish drops.
class TStyleText {
 public:
  explicit TStyleText(bool Json) : FJson(Json) {}
  // Names are fixed CSS names; values are escaped so that the text stays one
  // JS object (JSON form) or one declaration list (CSS form).
  void Add(const char* Name, const std::string& Value) {
    if (FJson) {
      FText += std::string("\"") + Name + "\":\"" + ConvertSpecialChars(Value) + "\",";
    } else {
      FText += std::string(Name) + ":" + CssValue(Value) + ";";
    }
  }
  std::string Finish(bool CurlyBrackets) {
    // Removes the separator left by the last Add; text with no pairs stays empty.
    if (!FText.empty()) FText.pop_back();
    if (FJson && CurlyBrackets) return "{" + FText + "}";
    return FText;
  }

 private:
  // A value cannot end its declaration or the rule it stands in.
  static std::string CssValue(const std::string& Value) {
    std::string Out;
    for (char C : Value)
      if (C != ';' && C != '{' && C != '}' && static_cast<unsigned char>(C) >= 0x20) Out += C;
    return Out;
  }
  bool FJson;
  std::string FText;
};

}  // namespace

int MulDiv(int Number, int Numerator, int Denominator) {
  if (Denominator == 0) return -1;
  const long long Product = static_cast<long long>(Number) * Numerator;
  const long long Half = std::llabs(static_cast<long long>(Denominator)) / 2;
  const bool Negative = (Product < 0) != (Denominator < 0);
  const long long Magnitude = (std::llabs(Product) + Half) / std::llabs(static_cast<long long>(Denominator));
  return static_cast<int>(Negative ? -Magnitude : Magnitude);
}

// A negative height is a pixel height: -16 gives -MulDiv(-16, 72, 96) = -(-12) = 12 points. A
// positive height yields a negative size.
int FontHeight2Size(int Height) { return -MulDiv(Height, 72, 96); }

// --- TZebJSFont ------------------------------------------------------------------------------

TZebJSFont::TZebJSFont(TZebFont* OwnerFont) : FOwnerFont(OwnerFont) {}

TZebJSFont::~TZebJSFont() = default;

// The copy kept in FPrevFont is built without an owner, so changing it notifies nobody.
void TZebJSFont::FontValueChanged() {
  FFontChanged = true;
  if (FOwnerFont) FOwnerFont->Changed();
}

void TZebJSFont::SetHeight(int Value) { ChangeValue(FHeight, Value); }

void TZebJSFont::SetPitch(TFontPitch Value) { ChangeValue(FPitch, Value); }

void TZebJSFont::SetCharset(TFontCharset Value) { ChangeValue(FCharset, Value); }

void TZebJSFont::SetStyleBits(uint8_t Value) {
  // Only the four low bits are kept.
  ChangeValue(FStyle, static_cast<uint8_t>(Value & 0x0F));
}

void TZebJSFont::SetName(const std::string& Value) { ChangeValue(FName, Value); }

void TZebJSFont::SetQuality(TFontQuality Value) { ChangeValue(FQuality, Value); }

// Color has its own change flag, so GetColorChanged can be true while GetFontChanged is not.
void TZebJSFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  FColorChanged = true;
  if (FOwnerFont) FOwnerFont->Changed();
}

// Copies values only; the change flags, the owner and FPrevFont stay as they were.
void TZebJSFont::CopyValues(const TZebJSFont& Source) {
  FHeight = Source.FHeight;
  FPitch = Source.FPitch;
  FCharset = Source.FCharset;
  FStyle = Source.FStyle;
  FColor = Source.FColor;
  FName = Source.FName;
  FOrientation = Source.FOrientation;
  FQuality = Source.FQuality;
}

// --- TZebFont ---------------------------------------------------------------------------------

const TPublishedClass& TZebFont::StaticPublished() {
  // Built once on first use. Size and Height publish the same stored height in different units.
  static const TPublishedClass Table =
      TPublishedBuilder<TZebFont>(TPersistent::StaticPublished())
          .Int("Size", &TZebFont::Size, &TZebFont::SetSize)
          .IntWithIdents("Charset", &TZebFont::Charset, &TZebFont::SetCharset, &kCharsetIdents)
          .Color("Color", &TZebFont::Color, &TZebFont::SetColor)
          .Int("Height", &TZebFont::Height, &TZebFont::SetHeight)
          .Int("Orientation", &TZebFont::Orientation, &TZebFont::SetOrientation)
          .Enum("Pitch", &TZebFont::Pitch, &TZebFont::SetPitch)
          .Set("Style", &TZebFont::Style, &TZebFont::SetStyle)
          .Str("Name", &TZebFont::Name, &TZebFont::SetName)
          .Set("OverrideDefaults", &TZebFont::OverrideDefaults, &TZebFont::SetOverrideDefaults)
          .Enum("Quality", &TZebFont::Quality, &TZebFont::SetQuality)
          .Build();
  return Table;
}

TZebFont::TZebFont(bool WebMode) : FJSFont(this), FWebMode(WebMode) {}

TZebFont::~TZebFont() = default;

void TZebFont::Changed() {
  FChanged = true;
  if (OnFontChanged) OnFontChanged(this);
}

int TZebFont::Size() const { return FontHeight2Size(Height()); }

// Points become a negative pixel height: 12 gives -MulDiv(12, 96, 72) = -16.
void TZebFont::SetSize(int Value) { SetHeight(-MulDiv(Value, 96, 72)); }

void TZebFont::SetOverrideDefaults(TZebFontOverrideDefaults Value) {
  if (Value == FOverrideDefaults) return;
  FOverrideDefaults = Value;
  Changed();
}

int TZebFont::GetPixelHeight() const {
  const int H = Height();
  // Zero or negative heights are used as pixels directly; a positive height is divided by 1.2, so
  // 18 gives 15.
  return H <= 0 ? -H : RoundHalfEven(H / 1.2);
}

void TZebFont::SetDefaultHeight(int Value) {
  // Zero is ignored. The height is written straight into FJSFont, so no change is flagged and the
  // owner is not notified.
  if (Value == 0) return;
  FDefaultHeight = Value;
  FJSFont.FHeight = Value;
}

std::string TZebFont::ToStyleString(bool AColor, bool AJson, bool ACurlyBrackets) const {
  // Outside web mode no style text is produced.
  if (!FWebMode) return "";
  const TZebJSFont& F = FJSFont;
  const TZebJSFont* Prev = FJSFont.FPrevFont.get();
  const uint8_t PrevStyle = Prev ? Prev->FStyle : 0;
  const auto Has = [](uint8_t Bits, TFontStyle S) { return (Bits & (1u << S)) != 0; };
  TStyleText Text(AJson);
  // An italic or bold that the previous style had but the current one lacks is written with an
  // empty value, so that it gets cleared.
  if (Has(F.FStyle, fsItalic))
    Text.Add("font-style", "italic");
  else if (Has(PrevStyle, fsItalic))
    Text.Add("font-style", "");
  if (Has(F.FStyle, fsBold))
    Text.Add("font-weight", "bold");
  else if (Has(PrevStyle, fsBold))
    Text.Add("font-weight", "");
  // The size is written only when it differs from the default or the height is forced; a pixel
  // size of 0 writes nothing.
  if (F.FHeight != EffectiveDefaultHeight() || FOverrideDefaults.Contains(ovFontHeight)) {
    const int Pixels = F.FHeight < 0 ? -F.FHeight : RoundHalfEven(F.FHeight / 1.2);
    if (Pixels != 0) Text.Add("font-size", std::to_string(Pixels) + "px");
  }
  if (F.FName != kDefaultFontName || FOverrideDefaults.Contains(ovFontName)) Text.Add("font-family", F.FName);
  std::string Decoration;
  if (Has(F.FStyle, fsStrikeOut)) Decoration = "line-through";
  // Strike-out is added first, so having both styles gives "line-through underline".
  if (Has(F.FStyle, fsUnderline)) Decoration += Decoration.empty() ? "underline" : " underline";
  if (!Decoration.empty()) Text.Add("text-decoration", Decoration);
  // Color is written on every call that asks for it, even at its default.
  if (AColor) Text.Add("color", zebColor2Web(F.FColor));
  return Text.Finish(ACurlyBrackets);
}

std::string TZebFont::ToColor(bool AJson, bool ACurlyBrackets) const {
  const std::string Web = zebColor2Web(Color());
  // In JSON form the value is quoted but the name is not, unlike the pairs written by TStyleText.
  std::string Text = AJson ? "color:\"" + Web + "\"" : "color:" + Web;
  if (AJson && ACurlyBrackets) Text = "{" + Text + "}";
  return Text;
}

bool TZebFont::GetFontChanged() const {
  // Outside web mode every property counts as changed.
  if (!FWebMode) return true;
  // Any override flag that is set makes the font count as changed.
  return FJSFont.FFontChanged || !FOverrideDefaults.Empty();
}

bool TZebFont::GetColorChanged() const { return !FWebMode || FJSFont.FColorChanged; }

void TZebFont::ResetChanged() {
  FJSFont.FFontChanged = false;
  FJSFont.FColorChanged = false;
  // Only the style of what the browser shows is compared with (a style
  // removed must be written back); while it is the default, no copy is kept.
  TZebJSFont& F = FJSFont;
  // Skips when there is no owner, or when no copy exists yet and the style is empty. Once created,
  // the copy is refreshed on every reset.
  if (!F.FOwnerFont || (!F.FPrevFont && F.FStyle == 0)) return;
  if (!F.FPrevFont) F.FPrevFont = std::make_unique<TZebJSFont>(nullptr);
  F.FPrevFont->CopyValues(F);
}

bool TZebFont::GetIsFontDefault() const {
  // Color and charset are not part of this test.
  return FOverrideDefaults.Empty() && SameText(Name(), kDefaultFontName) && Pitch() == fpDefault &&
         Height() == EffectiveDefaultHeight() && Orientation() == 0 && Style().Empty();
}

void TZebFont::Assign(const TPersistent& Source) {
  // Any other source falls back to the TPersistent assignment.
  const auto* From = dynamic_cast<const TZebFont*>(&Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  // These two fields are set directly, without calling Changed.
  FOverrideDefaults = From->FOverrideDefaults;
  FDefaultHeight = From->FDefaultHeight;
  // Size is set and then overwritten by Height, since both come from the same stored height.
  // Orientation and quality are not copied.
  SetSize(From->Size());
  SetCharset(From->Charset());
  SetColor(From->Color());
  SetHeight(From->Height());
  SetPitch(From->Pitch());
  SetStyle(From->Style());
  SetName(From->Name());
}

void TZebFont::Merge(const TZebFont& Source) {
  // Nothing is merged when Source reports itself as default. Otherwise each property is taken from
  // Source only while this font still holds its default value.
  if (Source.GetIsDefault()) return;
  if (Height() == EffectiveDefaultHeight()) SetHeight(Source.Height());
  if (Pitch() == fpDefault) SetPitch(Source.Pitch());
  if (Color() == clWindowText) SetColor(Source.Color());
  if (Style().Empty()) SetStyle(Source.Style());
  if (SameText(Name(), kDefaultFontName)) SetName(Source.Name());
}

void TZebFont::Clear() {
  TZebJSFont& F = FJSFont;
  F.FPitch = fpDefault;
  // Values are reset directly, with no change flag and no notification. Orientation, quality and
  // FPrevFont are kept.
  F.FHeight = EffectiveDefaultHeight();
  F.FName = kDefaultFontName;
  F.FColor = clWindowText;
  F.FCharset = DEFAULT_CHARSET;
  F.FStyle = 0;
}

}  // namespace zeb
