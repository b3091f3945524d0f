#pragma once
// Base of objects that carry published properties: components, and the setting
// groups they own (`SSL`, `ServerLimits`, ...), which are not components.

#include <stdexcept>
#include <string>

#include "platform/object.h"

namespace zeb {

class TPublishedClass;

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TPersistent : public TObject {
 public:
  std::string ClassName() const override { return "TPersistent"; }

  // The table of published properties of the object's class (with its bases).
  // Classes that publish declare ZEB_PUBLISHED_CLASS(TheirClass) (published_properties.h).
  static const TPublishedClass& StaticPublished();
  virtual const TPublishedClass& Published() const { return StaticPublished(); }

  // Copies `source` into this object. The default copies every published,
  // writable property that both classes share, when `source` is of this
  // object's class or derives from it; otherwise throws EConvertError
  // "Cannot assign a <source class> to a <this class>".
  virtual void Assign(const TPersistent& source);
};

}  // namespace zeb
