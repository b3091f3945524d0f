#pragma once
// Lenient reading of stored properties. While a TPropertySkipScope is alive
// on a thread, a stored property that cannot be applied (unknown, a value of
// the wrong kind or out of range, a reference to a component that does not
// exist) is reported to its handler and left out, and reading goes on with
// the next one; without a scope such a property throws. Used by the reader of
// stored descriptions (platform/stored_reader.h), which owns the scope for
// the length of one read, fix-ups included.

#include <functional>
#include <string>

namespace zeb {

// ObjectPath: the object path of the reading context ("" for the root,
// "Button1", "Button1.Columns[0]"); Property: the property as stored below
// it ("Caption", "Font.Bogus").
using TPropertySkipHandler =
    std::function<void(const std::string& ObjectPath, const std::string& Property, int Line, const std::string& Reason)>;

class TPropertySkipScope {
 public:
  explicit TPropertySkipScope(const TPropertySkipHandler* Handler);
  ~TPropertySkipScope();
  TPropertySkipScope(const TPropertySkipScope&) = delete;
  TPropertySkipScope& operator=(const TPropertySkipScope&) = delete;

 private:
  const TPropertySkipHandler* FPrevious;
};

// The handler of the innermost scope on this thread, or nullptr.
const TPropertySkipHandler* CurrentPropertySkipHandler();

}  // namespace zeb
