/*
 * Holds the one process-wide settings object, created on first use.
 */
#include "platform/format_settings.h"

namespace zeb {

TFormatSettings& ZebDefaultFormatSettings() {
  static TFormatSettings Settings;
  return Settings;
}

}  // namespace zeb
