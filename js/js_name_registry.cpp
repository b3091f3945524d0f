/*
 * Maps JS names to object pointers. Names that NumberOf reads as "O" plus hex digits are stored as
 * numbers in FNumbered, a vector sorted by number; all other names, stripped of IdentDelim, are
 * stored in FNamed. Slot returns the pointer cell for either kind. Each object counts the lines
 * holding it in FRegistryLines, which Add, Remove, Release and Drop keep in step through Hold. A
 * line may hold null, so Contains can be true while Find returns null.
 */
#include "js/js_name_registry.h"

#include <algorithm>

#include "js/ext_object.h"
#include "js/js_markers.h"

namespace zeb {

namespace {

std::string WithoutDelimiters(std::string_view Name) {
  std::string Out;
  Out.reserve(Name.size());
  for (char C : Name)
    if (C != IdentDelim) Out += C;
  return Out;
}

}  // namespace

bool TJSNameRegistry::NumberOf(std::string_view Name, uint32_t& Number) {
  std::size_t I = 0;
  // Accepts "O" or "o", then one to eight hex digits in either case, with IdentDelim allowed
  // anywhere after the O. "O\x041A\x04" and "o1a" both give 26 and so share one line; a name that
  // fails goes to FNamed.
  if (I >= Name.size() || (Name[I] != 'O' && Name[I] != 'o')) return false;
  ++I;
  uint64_t Value = 0;
  int Digits = 0;
  bool LeadingZero = false;
  for (; I < Name.size(); ++I) {
    const char C = Name[I];
    if (C == IdentDelim) continue;
    int D;
    if (C >= '0' && C <= '9') D = C - '0';
    else if (C >= 'A' && C <= 'F') D = C - 'A' + 10;
    else if (C >= 'a' && C <= 'f') D = C - 'a' + 10;
    else return false;
    if (Digits == 0 && D == 0) LeadingZero = true;
    if (++Digits > 8) return false;
    Value = Value * 16 + static_cast<uint64_t>(D);
  }
  // "O0" is a name of its own; "O01" is not "O1".
  if (Digits == 0 || (LeadingZero && Digits > 1)) return false;
  Number = static_cast<uint32_t>(Value);
  return true;
}

// Gives the name of a numbered line in upper-case hex without delimiters: 26 gives "O1A".
std::string TJSNameRegistry::NameOf(uint32_t Number) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char Digits[8];
  int N = 0;
  do {
    Digits[N++] = kHex[Number & 15];
    Number >>= 4;
  } while (Number);
  std::string Name = "O";
  while (N) Name += Digits[--N];
  return Name;
}

TJSNameRegistry::TLine* TJSNameRegistry::FindNumbered(uint32_t Number) {
  // This is a binary search, so FNumbered must stay sorted by Number, which Add maintains.
  auto It = std::lower_bound(FNumbered.begin(), FNumbered.end(), Number,
                             [](const TLine& Line, uint32_t N) { return Line.Number < N; });
  return It != FNumbered.end() && It->Number == Number ? &*It : nullptr;
}

const TJSNameRegistry::TLine* TJSNameRegistry::FindNumbered(uint32_t Number) const {
  return const_cast<TJSNameRegistry*>(this)->FindNumbered(Number);
}

TExtObject** TJSNameRegistry::Slot(std::string_view Name) {
  uint32_t Number;
  if (NumberOf(Name, Number)) {
    TLine* Line = FindNumbered(Number);
    return Line ? &Line->Obj : nullptr;
  }
  auto It = FNamed.find(WithoutDelimiters(Name));
  return It == FNamed.end() ? nullptr : &It->second;
}

void TJSNameRegistry::Hold(TExtObject* Obj, int Delta) {
  // A null object is skipped, so lines holding null need no special case.
  if (Obj) Obj->FRegistryLines = static_cast<uint16_t>(Obj->FRegistryLines + Delta);
}

void TJSNameRegistry::Add(std::string_view Name, TExtObject* Obj) {
  if (TExtObject** Existing = Slot(Name)) {
    // Replacing the object of an existing line moves one count from the old object to the new one;
    // adding the same object again changes nothing.
    if (*Existing == Obj) return;
    Hold(*Existing, -1);
    *Existing = Obj;
    Hold(Obj, +1);
    return;
  }
  uint32_t Number;
  if (NumberOf(Name, Number)) {
    // Names are made in rising order: nearly always at the end.
    auto It = FNumbered.end();
    // Example: with numbers 3 and 7 stored, 9 is appended and 5 is inserted between them.
    if (!FNumbered.empty() && FNumbered.back().Number > Number)
      It = std::lower_bound(FNumbered.begin(), FNumbered.end(), Number,
                            [](const TLine& Line, uint32_t N) { return Line.Number < N; });
    FNumbered.insert(It, TLine{Number, Obj});
  } else {
    FNamed.emplace(WithoutDelimiters(Name), Obj);
  }
  Hold(Obj, +1);
}

std::vector<std::pair<std::string, TExtObject**>> TJSNameRegistry::LinesOf(TExtObject* Obj) {
  std::vector<std::pair<std::string, TExtObject**>> Lines;
  for (TLine& Line : FNumbered)
    if (Line.Obj == Obj) Lines.emplace_back(NameOf(Line.Number), &Line.Obj);
  for (auto& [Name, Held] : FNamed)
    if (Held == Obj) Lines.emplace_back(Name, &Held);
  return Lines;
}

void TJSNameRegistry::Erase(std::string_view Name) {
  uint32_t Number;
  if (NumberOf(Name, Number)) {
    // Erase only takes the line away; callers adjust the object's count themselves.
    if (TLine* Line = FindNumbered(Number)) FNumbered.erase(FNumbered.begin() + (Line - FNumbered.data()));
  } else {
    FNamed.erase(WithoutDelimiters(Name));
  }
}

void TJSNameRegistry::Remove(TExtObject* Obj, bool KeepName) {
  if (!Obj || Obj->FRegistryLines == 0) return;
  std::string Name;
  TExtObject** Held = nullptr;
  // Nearly always: one line, under the object's own name.
  if (Obj->FRegistryLines == 1) {
    uint32_t Number;
    if (NumberOf(Obj->FJSName, Number))
      if (TLine* Line = FindNumbered(Number); Line && Line->Obj == Obj) {
        Name = NameOf(Number);
        Held = &Line->Obj;
      }
  }
  // Otherwise every line of the object is collected, and the one whose name sorts first by
  // TextLess goes, so one call removes one line. An object whose count is nonzero but has no line
  // found gets a count of zero.
  if (!Held) {
    auto Lines = LinesOf(Obj);
    if (Lines.empty()) {
      Obj->FRegistryLines = 0;
      return;
    }
    auto First = std::min_element(Lines.begin(), Lines.end(),
                                  [](const auto& A, const auto& B) { return TextLess{}(A.first, B.first); });
    Name = First->first;
    Held = First->second;
  }
  Hold(Obj, -1);
  // KeepName leaves the name in place holding null, so Contains still finds it.
  if (KeepName)
    *Held = nullptr;
  else
    Erase(Name);
}

void TJSNameRegistry::Release(std::string_view Name) {
  // Release keeps the name with null while Drop deletes the line; both give back the count of the
  // object the line held.
  TExtObject** Held = Slot(Name);
  if (!Held || !*Held) return;
  Hold(*Held, -1);
  *Held = nullptr;
}

void TJSNameRegistry::Drop(std::string_view Name) {
  TExtObject** Held = Slot(Name);
  if (!Held) return;
  Hold(*Held, -1);
  Erase(Name);
}

TExtObject* TJSNameRegistry::Find(std::string_view Name) const {
  TExtObject** Held = const_cast<TJSNameRegistry*>(this)->Slot(Name);
  return Held ? *Held : nullptr;
}

bool TJSNameRegistry::Contains(std::string_view Name) const {
  return const_cast<TJSNameRegistry*>(this)->Slot(Name) != nullptr;
}

void TJSNameRegistry::FreeAll(const std::function<void(TExtObject*)>& Free) {
  // Freeing may create nothing new but takes lines away (and other objects
  // with it): the names are ordered once, and each line is looked up again
  // before its object is freed.
  for (;;) {
    std::vector<std::string> Names;
    for (const TLine& Line : FNumbered)
      if (Line.Obj) Names.push_back(NameOf(Line.Number));
    for (const auto& [Name, Held] : FNamed)
      if (Held) Names.push_back(Name);
    if (Names.empty()) break;
    std::sort(Names.begin(), Names.end(), TextLess{});
    for (auto It = Names.rbegin(); It != Names.rend(); ++It) {
      TExtObject** Held = Slot(*It);
      TExtObject* Obj = Held ? *Held : nullptr;
      if (!Obj) continue;
      Free(Obj);
      // An object that did not take itself off must not be freed twice.
      if (Held = Slot(*It); Held && *Held == Obj)
        for (auto& Line : LinesOf(Obj)) *Line.second = nullptr;
    }
  }
  FNumbered.clear();
  FNumbered.shrink_to_fit();
  FNamed.clear();
}

}  // namespace zeb
