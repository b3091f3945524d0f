#pragma once
// Applying one parsed stored description leniently: a property or object
// that cannot be read (unknown, an unreadable value, a class that is not
// registered) is left out with one log line naming the root, the object and
// the property, and the rest loads. ZebLoadDescriptions and frames read
// their descriptions this way.

#include <string>

#include "platform/stored_reader.h"

namespace zeb {

void ZebApplyDescription(TComponent& Root, const std::string& Class, const TStoredObject& Tree);

// The log line of a left-out entry.
std::string ZebSkippedEntryText(const std::string& Class, const std::string& RootName, const TSkippedEntry& Entry);

}  // namespace zeb
