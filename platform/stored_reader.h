#pragma once
// Reader of stored descriptions in text form:
//
//   object ZebServerModule: TZebServerModule
//     Title = 'New Application'
//     SSL.SSLOptions.Method = sslvTLSv1_1
//     SSL.SSLOptions.SSLVersions = [sslvTLSv1_1]
//     BlockedIPList.Strings = (
//       '10.0.0.1'
//       '10.0.0.2')
//     Bindings = <
//       item
//         Port = 80
//       end>
//     OnBeforeInit = ZebGUIServerModuleBeforeInit
//     object Button1: TZebButton
//       Caption = 'Line one'#13#10 +
//         'line two'
//     end
//   end
//
// `inherited Name: TClass` changes an object that the class's own description
// already created; `inline Name: TClass` does the same and creates it when absent.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/stored_value.h"

namespace zeb {

class TComponent;

class EReadError : public std::runtime_error {
 public:
  // The message becomes "Line <n>: <message>" when line > 0.
  EReadError(int line, const std::string& message);
  int Line() const noexcept { return FLine; }
  const std::string& Reason() const noexcept { return FReason; }

 private:
  int FLine;
  std::string FReason;
};

// Parses a whole description (one root object). Throws EReadError.
TStoredObject ParseStoredText(std::string_view text);
// Parses one value as it would appear after "Name = " (used by the text
// access to properties). Throws EReadError.
TStoredValue ParseStoredValue(std::string_view text);

// Applies the description to `root`: the root object's properties, then every
// nested object created through the class registry (owned by `root`, named
// from its object line; `SetParentComponent` gets the enclosing object),
// their properties, then component references, then Loaded() on every
// created or changed component and finally on `root`. The root is named from
// the object line when it has no name yet.
// Any error (syntax, unknown class or property, bad value) throws EReadError
// with the line number.
void LoadComponentFromText(TComponent& root, std::string_view text);
void LoadComponentFromTree(TComponent& root, const TStoredObject& tree);

// What a lenient read left out: a property that could not be applied
// (unknown, unreadable value, reference to nothing), or a nested object
// whose class is unknown (Property empty; its children are left out too).
struct TSkippedEntry {
  std::string Object;    // the component's name (the root's name for its own properties)
  std::string Property;  // below that component: "Caption", "Font.Bogus", "Columns[0].Width"
  int Line = 0;
  std::string Reason;
};
using TSkippedHandler = std::function<void(const TSkippedEntry&)>;

// The same, but every skippable error goes to OnSkipped and the rest of the
// description loads. Syntax errors (the text cannot be parsed) and names
// that clash still throw EReadError.
void LoadComponentFromTree(TComponent& root, const TStoredObject& tree, const TSkippedHandler& OnSkipped);

// Called for each component named while a description is read (after it got
// its name and owner, before its properties). Set once at start-up.
using TComponentNamedHook = void (*)(TComponent& component);
void SetComponentNamedHook(TComponentNamedHook hook);

}  // namespace zeb
