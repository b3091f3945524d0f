/*
 * Fills in and serialises a grid cell's appearance record. Style setters trim their text and flag
 * the owning record modified. Clear returns the colour, font and style to their defaults. AsString
 * turns whatever differs from those defaults into the compact single-quoted text that grid
 * controls send. Modified combines the explicit flag with the font's own change flag, and the font
 * flag counts only in web mode.
 */
#include "components/zeb_cell_attribs.h"

#include "components/zeb_web_color.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"

namespace zeb {

void TZebCellStyle::Set(std::string& Field, const std::string& Value) {
  Field = Trim(Value);
  // FOwner is the record that holds this style, so every set marks that record modified, even when
  // the value is unchanged or blank.
  FOwner->FModified = true;
}

void TZebCellStyle::SetPadding(const std::string& Value) { Set(FPadding, Value); }
void TZebCellStyle::SetStyle(const std::string& Value) { Set(FStyle, Value); }
void TZebCellStyle::SetCls(const std::string& Value) { Set(FCls, Value); }

// This leaves the owner's modified flag alone; TZebCellAttribs::Clear resets that flag itself.
void TZebCellStyle::Clear() {
  FPadding.clear();
  FStyle.clear();
  FCls.clear();
}

TZebCellAttribs::TZebCellAttribs(bool WebMode, bool UseJson) : FFont(WebMode), FWebMode(WebMode), FUseJson(UseJson) {}

void TZebCellAttribs::Clear() {
  FModified = false;
  FColor = FDefaultColor;
  // The font is reset only in web mode; in desktop mode its state is kept.
  if (FWebMode) {
    FFont.Clear();
    FFont.ClearIsChanged();
  }
  FStyle.Clear();
}

bool TZebCellAttribs::Modified() const { return FModified || (FWebMode && FFont.GetIsChanged()); }

std::string TZebCellAttribs::AsString() const {
  if (!FWebMode) return "";
  // Every text stands in single quotes: escaped so that it cannot end them.
  const auto Quoted = [](const std::string& Text) { return "'" + ConvertSpecialCharsSQ(Text) + "'"; };
  std::string Text;
  // The background is written only when ZebRenderColor accepts it against the default colour,
  // while the font colour is checked against -1 instead.
  if (ZebRenderColor(FColor, FDefaultColor)) Text += "b:" + Quoted(zebColor2Web(FColor)) + ",";
  if (FFont.GetIsChanged()) {
    if (ZebRenderColor(FFont.Color(), -1)) Text += "fc:" + Quoted(zebColor2Web(FFont.Color())) + ",";
    if (!FFont.GetIsFontDefault()) {
      const std::string Style = FFont.ToStyleString(false, FUseJson, false);
      if (!Style.empty()) Text += "fts:" + Quoted(Style) + ",";
    }
  }
  std::string Css;
  if (!FStyle.Padding().empty()) Css += "padding:" + FStyle.Padding() + ";";
  if (!FStyle.Style().empty()) {
    Css += FStyle.Style();
    // A style that already ends in ';' gets no second one, so padding '2px' and style 'color:red'
    // give fs:'padding:2px;color:red;'.
    if (Css.back() != ';') Css += ';';
  }
  if (!Css.empty()) Text += "fs:" + Quoted(Css) + ",";
  if (!FStyle.Cls().empty()) Text += "fcls:" + Quoted(FStyle.Cls()) + ",";
  // This drops the comma after the last member; with nothing set, Text stays empty and the result
  // is '{}'.
  if (!Text.empty()) Text.pop_back();
  return "{" + Text + "}";
}

}  // namespace zeb
