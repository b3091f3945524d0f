/*
 * Publishes the properties of size constraints and of client event sets, and looks up one client
 * hook script by name. Each table is built once, on the first call, on top of the parent class's
 * table.
 */
#include "components/zeb_client_events.h"
#include "components/zeb_layout_config.h"
#include "components/zeb_size_constraints.h"

namespace zeb {

const TPublishedClass& TZebSizeConstraints::StaticPublished() {
  // Each size limit accepts values from 0 to INT32_MAX.
  static const TPublishedClass Table = TPublishedBuilder<TZebSizeConstraints>(TPersistent::StaticPublished())
                                           .Int("MaxHeight", &TZebSizeConstraints::MaxHeight, 0, INT32_MAX)
                                           .Int("MaxWidth", &TZebSizeConstraints::MaxWidth, 0, INT32_MAX)
                                           .Int("MinHeight", &TZebSizeConstraints::MinHeight, 0, INT32_MAX)
                                           .Int("MinWidth", &TZebSizeConstraints::MinWidth, 0, INT32_MAX)
                                           .Build();
  return Table;
}

const TPublishedClass& TZebClientEvents::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebClientEvents>(TPersistent::StaticPublished())
                                           .Bool("Enabled", &TZebClientEvents::Enabled)
                                           .Strings("ExtEvents", [](TZebClientEvents& E) { return &E.ExtEvents(); })
                                           .Strings("ZebEvents", [](TZebClientEvents& E) { return &E.ZebEvents(); })
                                           .Build();
  return Table;
}

std::string TZebClientEvents::Script(const std::string& Name) const {
  for (const TZebClientEventLine& L : Lines(FZebEvents)) {
    // Lines for the main twin match on the bare event name, and other lines match on 'twin.event',
    // compared without case. Because the 'On' prefix is already gone, Script("afterCreate") finds
    // a line 'OnAfterCreate=...'. The first match in list order wins, and the list is parsed again
    // on every call.
    const std::string Full = L.Twin == "@" ? L.Event : L.Twin + "." + L.Event;
    if (SameText(Full, Name)) return L.Function;
  }
  return std::string();
}

}  // namespace zeb
