#pragma once
// TZebClientEvents: JavaScript of the application that runs in the browser
// only, attached to a control's twins. Two lists, one script per line in the
// form name=function text:
//
//   ExtEvents   listeners on the twins' client-library events
//               "OnClick=function(sender){...}", "body.click=function(){...}"
//   ZebEvents   hooks of the framework's client script
//               "afterCreate=function(twin, form){...}" (runs once the twin exists),
//               "beforeInit=function(twin, config){...}" (sees the config first),
//               "beforeAjax=...", "afterAjax=..." (around the twin's event requests)
//
// A name may start with a twin name of the control and "." (body.click); the
// event name may carry an "On" prefix (any case), which is dropped. The
// control attaches the scripts when its twins are created and again when the
// lists change later (TZebControl::AssignClientEvents).

#include <string>
#include <vector>

#include "platform/published_properties.h"

namespace zeb {

using TZebEventStrings = TStringList;

// One line of either list, split.
struct TZebClientEventLine {
  std::string Twin;      // the twin's list name, "@" for the main twin
  std::string Event;     // lower case, without "On"
  std::string Function;  // the function text as written
};

// Splits a line; false for a blank line, a line without an event name and a
// line without a function text.
bool ParseClientEventLine(const std::string& Line, TZebClientEventLine& Out);

class TZebClientEvents : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebClientEvents)
 public:
  explicit TZebClientEvents(TComponent* Owner = nullptr) : FOwner(Owner) {}

  bool Enabled = true;
  TZebEventStrings& ExtEvents() { return FExtEvents; }
  const TZebEventStrings& ExtEvents() const { return FExtEvents; }
  void SetExtEvents(const TStringList& Value) { FExtEvents.Assign(Value); }
  TZebEventStrings& ZebEvents() { return FZebEvents; }
  const TZebEventStrings& ZebEvents() const { return FZebEvents; }
  void SetZebEvents(const TStringList& Value) { FZebEvents.Assign(Value); }
  TComponent* Owner() const { return FOwner; }

  // Copies Enabled and both lists.
  void Assign(const TPersistent& Source) override;
  // The ZebEvents function text stored under Name (any case), or empty.
  std::string Script(const std::string& Name) const;
  // The split, non-blank lines of a list, in list order.
  static std::vector<TZebClientEventLine> Lines(const TZebEventStrings& List);

  // What was attached last: Changed() tells whether the settings differ since.
  bool Attached() const { return FAttached; }
  bool Changed() const;
  void MarkAttached();

 private:
  TComponent* FOwner;
  TZebEventStrings FExtEvents;
  TZebEventStrings FZebEvents;
  bool FAttached = false;
  bool FSentEnabled = true;
  TZebEventStrings FSentExt, FSentZeb;
};

}  // namespace zeb
