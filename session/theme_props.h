#pragma once
// The few sizes of a theme that the server needs to lay out forms and
// controls (title band, borders, default edit height, ...). One object per
// loaded theme lives in the theme manager; sessions keep a copy.

#include <cstdint>
#include <string>

#include "platform/persistent.h"

namespace zeb {

class TZebThemeProps : public TPersistent {
 public:
  std::string ClassName() const override { return "TZebThemeProps"; }

  // Copies every field except IsThemeBig, which belongs to the cache entry.
  void Assign(const TPersistent& source) override;
  void Assign(const TZebThemeProps& source);

  // The values a new object starts with; a theme file that is missing keeps them.
  bool IsThemeBig = false;
  bool IsMobile = false;
  bool IsDark = false;
  int32_t BandHeight = 26;
  int32_t BorderWidth = 6;
  int32_t PanelBandHeight = 26;
  int32_t PanelBandWidth = 27;
  int32_t BorderBottomWidth = 6;
  int32_t TabControlHeaderHeight = 25;
  int32_t TabControlBorderWidth = 1;
  int32_t MenuBandHeight = 26;
  int32_t FieldsetPaddingRight = 0;
  int32_t FieldsetPaddingBottom = 0;
  int32_t MobileBandHeight = 47;
  int32_t MobileBorderWidth = 6;
  uint32_t DefaultEditHeight = 22;
  int32_t NoBorderBandHeight = 5;
  int32_t NoBorderBorderWidth = 5;
  int32_t NoBorderBorderBottomWidth = 5;
  bool BorderlessTheme = false;
  bool FormShowIcon = true;
  uint32_t CalendarFWidth = 189;
  uint32_t CalendarFHeight = 254;
};

}  // namespace zeb
