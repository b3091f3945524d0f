#pragma once
// Client-side scripts of a control, by event name: "afterCreate" for the main
// twin, "<twin name>.afterCreate" for another twin, and the client events that
// the event scripts attach. The base control reads the afterCreate scripts
// when it makes its twins reachable from the page; attaching the other
// scripts is done by AssignClientEvents.

#include <string>

#include "platform/published_properties.h"

namespace zeb {

class TZebClientEvents : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebClientEvents)
 public:
  bool Enabled = true;
  // name = function body, one script per line name.
  TStringList& ZebEvents() { return FZebEvents; }
  // The script stored under Name, or empty.
  std::string Script(const std::string& Name) const;

 private:
  TStringList FZebEvents;
};

}  // namespace zeb
