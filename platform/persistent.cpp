/*
 * Gives the root published table and the default Assign, which copies an object property by
 * property through the published tables. Plain values pass through their text form, groups and
 * collections are assigned recursively, and string lists are copied item by item.
 */
#include "platform/persistent.h"

#include "platform/published_properties.h"

namespace zeb {

const TPublishedClass& TPersistent::StaticPublished() {
  static const TPublishedClass table("TPersistent", nullptr);
  return table;
}

void TPersistent::Assign(const TPersistent& source) {
  if (&source == this) return;
  const TPublishedClass& mine = Published();
  const TPublishedClass& theirs = source.Published();
  // The root table publishes nothing, so a class without its own table refuses; otherwise the
  // source's class must derive from this object's class.
  if (!theirs.InheritsFrom(mine) || &mine == &TPersistent::StaticPublished())
    throw EConvertError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
  // Copy each published property through its setter; nested groups and
  // collections are assigned as objects.
  for (const TPropertyInfo* p : mine.Properties()) {
    if (p->Ignored || !p->AliasOf.empty() || p->Name == "Name") continue;
    auto& src = const_cast<TPersistent&>(source);
    if (p->Kind == TPropertyKind::Group || p->Kind == TPropertyKind::Collection) {
      TPersistent* to = p->Object ? p->Object(*this) : nullptr;
      TPersistent* from = p->Object ? p->Object(src) : nullptr;
      if (to && from) to->Assign(*from);
      continue;
    }
    if (p->Kind == TPropertyKind::Event || !p->Write || !p->Read) continue;
    if (p->Kind == TPropertyKind::Component) continue;
    if (p->Kind == TPropertyKind::Strings && p->List) {
      TStringList* to = p->List(*this);
      TStringList* from = p->List(src);
      if (to && from) {
        // The copy keeps the items readable even if both are the same list, which Clear would
        // otherwise empty.
        TStringList copy = *from;
        to->Clear();
        for (int i = 0; i < copy.Count(); ++i) to->Add(copy[i], copy.Objects(i));
        continue;
      }
    }
    // Also reached by a Strings property without List, or when either list is missing.
    SetPropertyText(*this, p->Name, p->Read(source));
  }
}

}  // namespace zeb
