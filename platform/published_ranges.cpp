/*
 * Walks an object's published property table and collects every integer property whose current
 * value falls outside the Min and Max the table gives. Groups and collection items are walked
 * recursively, so the path grows as "Group." for a group and "Items[2]." for an item. Each hit
 * records the path, the value and the effective bounds, in the order the properties are met.
 */
#include "platform/published_ranges.h"

#include <limits>

#include "platform/collection.h"
#include "platform/published_properties.h"

namespace zeb {

namespace {

void Collect(TPersistent& object, const std::string& prefix, std::vector<TIntegerOutOfRange>& found, int depth) {
  // A depth beyond 16 returns with nothing added, so anything nested deeper than that is not
  // checked.
  if (depth > 16) return;  // tables are shallow; a cycle must not recurse forever
  for (const TPropertyInfo* info : object.Published().Properties()) {
    // Aliases and ignored entries are passed over entirely, including any group or collection they
    // would lead to.
    if (!info->AliasOf.empty() || info->Ignored) continue;
    const std::string path = prefix + info->Name;
    if (info->Kind == TPropertyKind::Group && info->Object) {
      if (TPersistent* group = info->Object(object)) Collect(*group, path + ".", found, depth + 1);
    } else if (info->Kind == TPropertyKind::Collection && info->Object) {
      // A Collection entry whose object is not a TCollection adds nothing.
      if (auto* items = dynamic_cast<TCollection*>(info->Object(object)))
        for (int i = 0; i < items->Count(); ++i)
          Collect(items->Items(i), path + "[" + std::to_string(i) + "].", found, depth + 1);
    } else if (info->Kind == TPropertyKind::Integer && info->Read && (info->Min || info->Max)) {
      int64_t value = 0;
      try {
        // The value is read as text; text that stoll cannot parse, or that is too large for int64,
        // skips the property.
        value = std::stoll(info->Read(object));
      } catch (const std::exception&) {
        continue;  // an unsigned value beyond int64 has no narrower range
      }
      // A missing bound becomes the int64 extreme, so a table with only Max 1000 flags 1001 but
      // never a negative value.
      const int64_t min = info->Min.value_or(std::numeric_limits<int64_t>::min());
      const int64_t max = info->Max.value_or(std::numeric_limits<int64_t>::max());
      if (value < min || value > max) found.push_back({path, value, min, max});
    }
  }
}

}  // namespace

std::vector<TIntegerOutOfRange> FindIntegersOutOfRange(TPersistent& object) {
  std::vector<TIntegerOutOfRange> found;
  Collect(object, "", found, 0);
  return found;
}

std::string DescribeOutOfRange(const TIntegerOutOfRange& entry) {
  return entry.Path + " = " + std::to_string(entry.Value) + " is out of range (" + std::to_string(entry.Min) + ".." +
         std::to_string(entry.Max) + ")";
}

}  // namespace zeb
