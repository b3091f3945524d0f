// Fonts and their two text forms, colours, grid cell records, the
// fourteen-digit date-time text, request parameters and the small text helpers.

#include <gtest/gtest.h>

#include "components/zeb_cell_attribs.h"
#include "components/zeb_font.h"
#include "components/zeb_js_utils.h"
#include "components/zeb_web_color.h"
#include "js/date_format.h"
#include "js/zeb_strings.h"
#include "platform/date_time.h"
#include <stdexcept>

namespace zeb {
namespace {

// A new font is all defaults. Only the call with the first flag set gives text, the black colour.
// The JSON form, with the last two flags set, gives "{}".
TEST(ZebFont, NewFontSendsNothingAndIsDefault) {
  TZebFont Font;
  EXPECT_EQ(Font.ToStyleString(true, false, false), "color:#000000");
  EXPECT_EQ(Font.ToStyleString(false, false, false), "");
  EXPECT_EQ(Font.ToStyleString(false, true, true), "{}");
  EXPECT_TRUE(Font.GetIsDefault());
  EXPECT_FALSE(Font.GetIsChanged());
}

// Each case starts from a new font and changes one property. Size 9 points becomes 12px (9*96/72),
// a negative height -13 is taken as 13px, and a positive cell height 12 gives 10px. The default
// name Tahoma and height -11 are left out unless overridden, which is why "both overrides" yields
// 11px Tahoma.
TEST(ZebFont, StyleTextTable) {
  struct Case {
    const char* Name;
    std::function<void(TZebFont&)> Set;
    std::string Css, Json;
  };
  const std::vector<Case> Cases = {
      {"italic bold", [](TZebFont& F) { F.SetStyle({fsBold, fsItalic}); }, "font-style:italic;font-weight:bold",
       R"({"font-style":"italic","font-weight":"bold"})"},
      {"size 9", [](TZebFont& F) { F.SetSize(9); }, "font-size:12px", R"({"font-size":"12px"})"},
      {"cell height 12", [](TZebFont& F) { F.SetHeight(12); }, "font-size:10px", R"({"font-size":"10px"})"},
      {"height -13", [](TZebFont& F) { F.SetHeight(-13); }, "font-size:13px", R"({"font-size":"13px"})"},
      {"lower-case tahoma", [](TZebFont& F) { F.SetName("tahoma"); }, "font-family:tahoma",
       R"({"font-family":"tahoma"})"},
      {"both overrides", [](TZebFont& F) { F.SetOverrideDefaults({ovFontName, ovFontHeight}); },
       "font-size:11px;font-family:Tahoma", R"({"font-size":"11px","font-family":"Tahoma"})"},
      {"underline and strike-out", [](TZebFont& F) { F.SetStyle({fsUnderline, fsStrikeOut}); },
       "text-decoration:line-through underline", R"({"text-decoration":"line-through underline"})"},
      // A name cannot end the JSON object or the declaration list.
      {"hostile name", [](TZebFont& F) { F.SetName("a\";b}</script>"); }, "font-family:a\"b</script>",
       R"({"font-family":"a\";b}\x3C/script\x3E"})"},
  };
  for (const Case& C : Cases) {
    TZebFont Font;
    C.Set(Font);
    EXPECT_EQ(Font.ToStyleString(false, false, false), C.Css) << C.Name;
    EXPECT_EQ(Font.ToStyleString(false, true, true), C.Json) << C.Name;
  }
}

// Positive heights map 12 to 10 and 15 to 12. SetSize(9) stores the height as the negative pixel
// value -12, and Size() reads 9 back.
TEST(ZebFont, PixelHeightAndDefaults) {
  TZebFont Font;
  Font.SetHeight(12);
  EXPECT_EQ(Font.GetPixelHeight(), 10);
  Font.SetHeight(15);  // 12.5 rounds to even
  EXPECT_EQ(Font.GetPixelHeight(), 12);
  Font.SetSize(9);
  EXPECT_EQ(Font.Height(), -12);
  EXPECT_EQ(Font.Size(), 9);
  Font.SetName("TAHOMA");
  Font.SetHeight(-11);
  EXPECT_TRUE(Font.GetIsFontDefault()) << "any case of Tahoma counts as the default";
}

// Once bold was sent, clearing the style must reach the browser too. The change flag returns after
// ResetChanged, and an empty font-weight replaces the earlier bold.
TEST(ZebFont, SwitchingBoldOffSendsAnEmptyWeight) {
  TZebFont Font;
  Font.SetStyle({fsBold});
  EXPECT_EQ(Font.ToStyleString(false, false, false), "font-weight:bold");
  Font.ResetChanged();
  EXPECT_FALSE(Font.GetFontChanged());
  Font.SetStyle({});
  EXPECT_TRUE(Font.GetFontChanged());
  EXPECT_EQ(Font.ToStyleString(false, false, false), "font-weight:");
}

// A colour change sets only the colour flag, so a caller can send the colour without resending the
// font. OnFontChanged fires once per real change.
TEST(ZebFont, ColourChangesAreToldApart) {
  TZebFont Font;
  int Calls = 0;
  Font.OnFontChanged = [&](TZebFont*) { ++Calls; };
  Font.SetColor(clRed);
  EXPECT_TRUE(Font.GetColorChanged());
  EXPECT_FALSE(Font.GetFontChanged());
  EXPECT_EQ(Font.ToColor(false, false), "color:#FF0000");
  EXPECT_EQ(Font.ToColor(true, true), "{color:\"#FF0000\"}");
  Font.SetColor(clRed);
  EXPECT_EQ(Calls, 1) << "an unchanged value is not a change";
  Font.SetOrientation(90);
  EXPECT_EQ(Calls, 1) << "orientation is stored without a notification";
}

// Merge takes a value from Source only where Target still holds the default. "tahoma" counts as
// the default name and black as the default colour, so both are replaced, while Target's bold
// stays.
TEST(ZebFont, MergeFillsOnlyDefaults) {
  TZebFont Source, Target;
  Source.SetName("Arial");
  Source.SetStyle({fsItalic});
  Source.SetColor(clBlue);
  Target.SetName("tahoma");
  Target.SetStyle({fsBold});
  Target.Merge(Source);
  EXPECT_EQ(Target.Name(), "Arial");
  EXPECT_EQ(Target.Style(), TFontStyles({fsBold}));
  EXPECT_EQ(Target.Color(), clBlue);
}

// SetDefaultHeight moves what counts as the default height instead of recording a change, so -21
// is neither flagged nor sent.
TEST(ZebFont, DefaultHeightOfAMobileControl) {
  TZebFont Font;
  Font.SetDefaultHeight(-21);
  EXPECT_EQ(Font.Height(), -21);
  EXPECT_FALSE(Font.GetFontChanged());
  EXPECT_TRUE(Font.GetIsFontDefault());
  EXPECT_EQ(Font.ToStyleString(false, false, false), "");
}

// clRed gives #FF0000 and 0x00804020 gives #204080, so the lowest byte of the value is red.
// ZebRenderColor is expected false when both colours resolve to the same RGB. Against -1 the test
// expects black and clWindowText not to be sent, but red to be.
TEST(WebColor, TextAndSendTest) {
  EXPECT_EQ(zebColor2Web(-1), "none");
  EXPECT_EQ(zebColor2Web(clNone), "rgba(0,0,0,0)");
  EXPECT_EQ(zebColor2Web(536870911), "rgba(0,0,0,0)");
  EXPECT_EQ(zebColor2Web(clRed), "#FF0000");
  EXPECT_EQ(zebColor2Web(0x00804020), "#204080");
  EXPECT_EQ(zebColor2Web(clWindow), "#FFFFFF");
  EXPECT_FALSE(ZebRenderColor(-1, clNone));
  EXPECT_FALSE(ZebRenderColor(clBtnFace, clNone));
  EXPECT_FALSE(ZebRenderColor(clWindowText, -1));
  EXPECT_FALSE(ZebRenderColor(clBlack, -1));
  EXPECT_TRUE(ZebRenderColor(clRed, -1));
  EXPECT_FALSE(ZebRenderColor(clWhite, clWindow)) << "equal once resolved to RGB";
  EXPECT_TRUE(ZebRenderColor(clYellow, clWindow));
}

// An empty cell prints "{}", and a black font colour counts as unset. Each set part adds one
// single-quoted key: cell colour b, font colour fc, font style fts, trimmed padding then style in
// fs, and class fcls.
TEST(CellAttribs, CompactText) {
  TZebCellAttribs Cell(true, false);
  EXPECT_EQ(Cell.AsString(), "{}");
  Cell.Font().SetColor(clBlack);
  EXPECT_EQ(Cell.AsString(), "{}") << "a black font colour is not sent";
  Cell.SetColor(clRed);
  Cell.Font().SetColor(clBlue);
  Cell.Font().SetStyle({fsBold});
  Cell.Style().SetPadding(" 2px ");
  Cell.Style().SetStyle("color:red");
  Cell.Style().SetCls("hot");
  EXPECT_TRUE(Cell.Modified());
  EXPECT_EQ(Cell.AsString(),
            "{b:'#FF0000',fc:'#0000FF',fts:'font-weight:bold',fs:'padding:2px;color:red;',fcls:'hot'}");
  Cell.Clear();
  EXPECT_FALSE(Cell.Modified());
  EXPECT_EQ(Cell.AsString(), "{}");
  // Quotes and script ends stay inside the single-quoted texts.
  Cell.Style().SetCls("x' onclick='alert(1)</script>");
  EXPECT_EQ(Cell.AsString(), "{fcls:'x\\x27 onclick=\\x27alert(1)\\x3C/script\\x3E'}");
  // With the second constructor flag set, the font style is in JSON form, its double quotes
  // escaped inside the single-quoted text.
  TZebCellAttribs Json(true, true);
  Json.Font().SetStyle({fsItalic});
  EXPECT_EQ(Json.AsString(), "{fts:'\\\"font-style\\\":\\\"italic\\\"'}");
}

// The text is yyyymmddhhnnss. A short string gives 0, and a non-digit in the time part keeps only
// the date. A non-digit in the date part gives 0, and an impossible month or hour throws.
TEST(DateTimeText, FourteenDigits) {
  const TDateTime Moment = EncodeDateTime(2024, 2, 29, 13, 45, 0);
  EXPECT_EQ(zebDateTimeToString(Moment), "20240229134500");
  EXPECT_DOUBLE_EQ(zebStringToDateTime("20240229134500").Value, Moment.Value);
  EXPECT_EQ(zebStringToDateTime("20240229").Value, 0);
  EXPECT_DOUBLE_EQ(zebStringToDateTime("20240229ab4500").Value, EncodeDateTime(2024, 2, 29).Value);
  EXPECT_EQ(zebStringToDateTime("2024x2291345000").Value, 0);
  EXPECT_THROW(zebStringToDateTime("20241329000000"), std::invalid_argument);
  EXPECT_THROW(zebStringToDateTime("20240229250000"), std::invalid_argument);
}

// Each native token maps to an Ext letter: dd to d, d to j, mmmm to F, yyyy to Y, nn to i and
// am/pm to A. An empty format stays empty.
TEST(DateFormat, NativeToExt) {
  const std::pair<const char*, const char*> Cases[] = {
      {"dd/mm/yyyy", "d/m/Y"}, {"d.m.yy h:nn", "j.n.y G:i"}, {"mm/dd/yyyy", "m/d/Y"},
      {"dddd, mmmm d, yyyy", "l, F j, Y"}, {"hh:nn:ss am/pm", "H:i:s A"}, {"", ""}, {"ddd mmm", "D M"}};
  for (const auto& [Native, Ext] : Cases) EXPECT_EQ(NativeToExtDateFormat(Native), Ext) << Native;
}

// GetParam refills one shared object on every call, so First and Second alias and First shows b's
// value. AsInteger truncates "1.9" to 1, and falls back to its default for text or a missing name.
// A value framed by \x03 with a type letter becomes a typed variant: b gives Boolean and d gives
// Date.
TEST(ZebStrings, OneReusableParameter) {
  TZebStrings Params;
  Params.Add("a=1.9");
  Params.Add("b=abc");
  Params.Add("c=\x03" "b\x03TRUE");
  Params.Add("d=\x03" "d\x03" "20240229134500");
  Params.Add("e=-7");
  TZebParam& First = Params.GetParam("a");
  TZebParam& Second = Params.GetParam("b");
  EXPECT_EQ(&First, &Second);
  EXPECT_EQ(First.AsString(), "abc");
  EXPECT_EQ(Params.GetParam("a").AsInteger(5), 1);
  EXPECT_DOUBLE_EQ(Params.GetParam("a").AsDouble(), 1.9);
  EXPECT_EQ(Params.GetParam("b").AsInteger(5), 5);
  EXPECT_EQ(Params.GetParam("e").AsInt64(0), -7);
  EXPECT_EQ(Params.GetParam("missing").AsInteger(3), 3);
  const TZebParam& Flag = Params.GetParam("c");
  EXPECT_EQ(Flag.AsVariant().kind, TJSVariant::Kind::Boolean);
  EXPECT_TRUE(Flag.AsBoolean());
  const TZebParam& Date = Params.GetParam("d");
  EXPECT_EQ(Date.AsVariant().kind, TJSVariant::Kind::Date);
  EXPECT_DOUBLE_EQ(Date.AsVariant().number, EncodeDateTime(2024, 2, 29, 13, 45, 0).Value);
}

// URIDecode leaves malformed escapes such as %zz and a trailing %4 untouched. DecodeParam converts
// from the named charset to UTF-8, and EncodeCharSet converts back to single bytes. ConvertCR
// turns each of CRLF, CR and LF into one <br>. Shift state 15 holds all three keys, 4 only Ctrl.
TEST(JSUtils, DecodingAndText) {
  EXPECT_EQ(URIDecode("a%20b%zz%4"), "a b%zz%4");
  EXPECT_EQ(DecodeParam("x%E2%80%8By", "utf-8"), "xy");
  EXPECT_EQ(DecodeParam("caf%E9", "iso-8859-1"), "caf\xC3\xA9");
  EXPECT_EQ(DecodeParam("%FF", "utf-8"), "\xEF\xBF\xBD") << "invalid UTF-8 becomes U+FFFD";
  EXPECT_EQ(EncodeCharSet("caf\xC3\xA9\xE2\x82\xAC", "windows-1252"), "caf\xE9\x80");
  EXPECT_TRUE(IsTextMime("Text/plain"));
  EXPECT_FALSE(IsTextMime("image/png"));
  EXPECT_EQ(ConvertCR("a\r\nb\rc\nd"), "a<br>b<br>c<br>d");
  EXPECT_EQ(GetShiftState(7 | 8), TZebShiftState({ussShift, ussAlt, ussCtrl}));
  EXPECT_EQ(GetShiftState(4), TZebShiftState({ussCtrl}));
}

}  // namespace
}  // namespace zeb
