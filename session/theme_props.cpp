/*
 * Copies theme metrics between objects while each object keeps its own IsThemeBig. A source of any
 * other TPersistent type goes to the base class's Assign.
 */
#include "session/theme_props.h"

namespace zeb {

void TZebThemeProps::Assign(const TPersistent& source) {
  if (const auto* props = dynamic_cast<const TZebThemeProps*>(&source)) {
    Assign(*props);
    return;
  }
  TPersistent::Assign(source);
}

void TZebThemeProps::Assign(const TZebThemeProps& source) {
  if (&source == this) return;
  const bool big = IsThemeBig;
  static_cast<TZebThemeProps&>(*this) = source;
  IsThemeBig = big;
}

}  // namespace zeb
