#include "components/zeb_layout_config.h"
#include "components/zeb_size_constraints.h"

namespace zeb {

const TPublishedClass& TZebSizeConstraints::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebSizeConstraints>(TPersistent::StaticPublished())
                                           .Int("MaxHeight", &TZebSizeConstraints::MaxHeight, 0, INT32_MAX)
                                           .Int("MaxWidth", &TZebSizeConstraints::MaxWidth, 0, INT32_MAX)
                                           .Int("MinHeight", &TZebSizeConstraints::MinHeight, 0, INT32_MAX)
                                           .Int("MinWidth", &TZebSizeConstraints::MinWidth, 0, INT32_MAX)
                                           .Build();
  return Table;
}

}  // namespace zeb
