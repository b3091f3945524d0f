#pragma once
// An icon setting (a window's or page's icon): the bytes of an icon file,
// stored in descriptions as `Icon.Data = { 00000100... }`. PNG files are taken
// too, as browsers show them wherever they show icons.

#include <string>

#include "platform/published_properties.h"

namespace zeb {

class TZebIcon : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebIcon)
 public:
  bool Empty() const { return FData.empty(); }
  const std::string& Data() const { return FData; }
  // Empty clears the icon; other bytes must be an icon or PNG file
  // (EPropertyError otherwise).
  void SetData(std::string Bytes);
  void Clear() { FData.clear(); }

 private:
  std::string FData;
};

}  // namespace zeb
