#pragma once
// The appearance record of one grid cell: grid controls fill it in their
// cell-drawing events and send its compact text form, for example
// {b:'#FF0000',fc:'#0000FF',fts:'font-weight:bold',fs:'padding:2px;',fcls:'x'}.

#include <memory>
#include <string>

#include "components/zeb_font.h"

namespace zeb {

class TZebCellAttribs;

class TZebCellStyle {
 public:
  explicit TZebCellStyle(TZebCellAttribs* Owner) : FOwner(Owner) {}
  const std::string& Padding() const { return FPadding; }
  const std::string& Style() const { return FStyle; }
  const std::string& Cls() const { return FCls; }
  // Each setter trims its value and marks the owning record modified.
  void SetPadding(const std::string& Value);
  void SetStyle(const std::string& Value);
  void SetCls(const std::string& Value);
  void Clear();

 private:
  void Set(std::string& Field, const std::string& Value);
  TZebCellAttribs* FOwner;
  std::string FPadding, FStyle, FCls;
};

class TZebCellAttribs {
 public:
  TZebCellAttribs(bool WebMode, bool UseJson);
  TZebFont& Font() { return FFont; }
  TColor Color() const { return FColor; }
  // A different colour marks the record modified, as every other setter does.
  void SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    FModified = true;
  }
  TColor DefaultColor() const { return FDefaultColor; }
  void SetDefaultColor(TColor Value) { FDefaultColor = Value; }
  TZebCellStyle& Style() { return FStyle; }

  void Clear();
  bool Modified() const;
  // "{" members "}"; "{}" for a record with nothing set; empty in desktop mode.
  std::string AsString() const;

 private:
  friend class TZebCellStyle;
  TZebFont FFont;
  TColor FColor = clNone;
  TColor FDefaultColor = clNone;
  TZebCellStyle FStyle{this};
  bool FWebMode;
  bool FUseJson;
  bool FModified = false;
};

}  // namespace zeb
