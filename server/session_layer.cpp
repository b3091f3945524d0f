/*
 * Holds the single session-layer factory, which a registration replaces and a lookup returns as a
 * copy.
 */
#include "server/session_layer.h"

namespace zeb {

namespace {
// A function-local static is built on first use, so a registration from another file's static
// initialiser finds it constructed whatever the initialisation order.
TZebSessionLayerFactory& Slot() {
  static TZebSessionLayerFactory Factory;
  return Factory;
}
}  // namespace

void RegisterSessionLayerFactory(TZebSessionLayerFactory Factory) { Slot() = std::move(Factory); }
TZebSessionLayerFactory SessionLayerFactory() { return Slot(); }

}  // namespace zeb
