#pragma once
// The JS name registry of a session: JS names (without IdentDelim) and the
// server object behind each, or nothing when a name is only reserved. Names
// compare without regard to case.
//
// Generated names ("O" + the session's sequence number in hexadecimal) are
// nearly all the names there are, and they are made in rising order: they
// are kept as numbers in a sorted vector (a line costs 16 bytes and a new
// name is appended); any other name goes to a map. Every object counts the
// lines that hold it (TExtObject::FRegistryLines), so that an object that
// holds none is passed over at once and the line of one that holds one is
// found by its own name.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "js/js_string_utils.h"

namespace zeb {

class TExtObject;

class TJSNameRegistry {
 public:
  // Adds the name with Obj, or gives an existing name Obj (which may be nullptr).
  void Add(std::string_view Name, TExtObject* Obj);
  // Takes Obj off its first line (in name order): the line is deleted, or,
  // with KeepName, holds nothing from then on.
  void Remove(TExtObject* Obj, bool KeepName);
  // The name's line holds nothing from then on; the name stays reserved.
  void Release(std::string_view Name);
  // Deletes the name's line; an object on it is held there no longer.
  void Drop(std::string_view Name);
  TExtObject* Find(std::string_view Name) const;
  bool Contains(std::string_view Name) const;
  std::size_t Count() const { return FNumbered.size() + FNamed.size(); }
  // Frees every object still held, the one on the last line (in name order)
  // first; objects unregister themselves when destroyed and may take others
  // with them. Free destroys one object. Afterwards the registry is empty.
  void FreeAll(const std::function<void(TExtObject*)>& Free);

 private:
  struct TLine {
    uint32_t Number;
    TExtObject* Obj;
  };
  // The number of a generated name written as GetSequence writes it (no
  // leading zero), else false: such a name goes to the map.
  static bool NumberOf(std::string_view Name, uint32_t& Number);
  static std::string NameOf(uint32_t Number);
  TLine* FindNumbered(uint32_t Number);
  const TLine* FindNumbered(uint32_t Number) const;
  TExtObject** Slot(std::string_view Name);
  void Hold(TExtObject* Obj, int Delta);
  // Every line that holds Obj, as (name, slot); for the rare object with several.
  std::vector<std::pair<std::string, TExtObject**>> LinesOf(TExtObject* Obj);
  void Erase(std::string_view Name);

  std::vector<TLine> FNumbered;  // sorted by Number
  std::map<std::string, TExtObject*, TextLess> FNamed;
};

}  // namespace zeb
