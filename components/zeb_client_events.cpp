/*
 * Splits client event script lines into twin, event and function text, and copies both lists
 * between event sets. It also tracks what was attached last: MarkAttached takes a snapshot of
 * Enabled and both lists, and Changed compares the current settings with that snapshot.
 */
#include "components/zeb_client_events.h"

#include "js/js_string_utils.h"

namespace zeb {

bool ParseClientEventLine(const std::string& Line, TZebClientEventLine& Out) {
  const std::size_t Eq = Line.find('=');
  if (Eq == std::string::npos) return false;
  std::string Name = Trim(Line.substr(0, Eq));
  Out.Function = Trim(Line.substr(Eq + 1));
  // A name with no '.', or with nothing before the '.', belongs to the main twin '@'. For example,
  // 'body.OnClick = f' gives Twin 'body', Event 'click' and Function 'f'.
  Out.Twin = "@";
  if (const std::size_t Dot = Name.find('.'); Dot != std::string::npos) {
    Out.Twin = Trim(Name.substr(0, Dot));
    Name = Trim(Name.substr(Dot + 1));
    if (Out.Twin.empty()) Out.Twin = "@";
  }
  // Only the first two characters are checked, so a name that is exactly 'On' becomes empty and
  // the line is rejected.
  if (Name.size() >= 2 && (Name[0] == 'O' || Name[0] == 'o') && (Name[1] == 'N' || Name[1] == 'n')) Name.erase(0, 2);
  Out.Event = LowerCase(Name);
  return !Out.Event.empty() && !Out.Function.empty();
}

void TZebClientEvents::Assign(const TPersistent& Source) {
  if (auto* Other = dynamic_cast<const TZebClientEvents*>(&Source)) {
    Enabled = Other->Enabled;
    FExtEvents.Assign(Other->FExtEvents);
    FZebEvents.Assign(Other->FZebEvents);
    return;
  }
  TPersistent::Assign(Source);
}

std::vector<TZebClientEventLine> TZebClientEvents::Lines(const TZebEventStrings& List) {
  std::vector<TZebClientEventLine> Out;
  // The record is reused, but it is pushed only after a successful parse, and a successful parse
  // has set all three fields.
  TZebClientEventLine L;
  for (int I = 0; I < List.Count(); ++I)
    if (ParseClientEventLine(List[I], L)) Out.push_back(L);
  return Out;
}

bool TZebClientEvents::Changed() const {
  // Before the first MarkAttached this is always true, so the first attach always sends the
  // scripts.
  return !FAttached || FSentEnabled != Enabled || !(FSentExt == FExtEvents) || !(FSentZeb == FZebEvents);
}

void TZebClientEvents::MarkAttached() {
  FAttached = true;
  FSentEnabled = Enabled;
  FSentExt.Assign(FExtEvents);
  FSentZeb.Assign(FZebEvents);
}

}  // namespace zeb
