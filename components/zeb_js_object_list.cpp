/*
 * Keeps an owner's named twin slots in insertion order, each line holding a name, a class and a
 * twin. The name "@" holds the default class, and a line whose class is "@" is one not created
 * automatically. JSCreate makes a twin of the listed class through a factory and stores it with
 * SetObjects, which hands new twins to the owner's JSHackObject. Control options live in a
 * separate byte vector indexed like the lines. The destructor and Clear cut the twins'
 * FOwnerJSObjects links back to this list.
 */
#include "components/zeb_js_object_list.h"

#include "components/ext/ext_container.h"
#include "components/zeb_interfaces.h"
#include "js/js_string_utils.h"
#include "platform/component.h"

namespace zeb {

TJSObjectList::~TJSObjectList() {
  // Twins still listed must not reach back into a list that is gone.
  for (TLine& Line : FLines)
    if (Line.Object && Line.Object->FOwnerJSObjects == this) Line.Object->FOwnerJSObjects = nullptr;
}

// Names match case-insensitively; the first match wins, and -1 means none.
int TJSObjectList::IndexOfName(const std::string& Name) const {
  for (std::size_t I = 0; I < FLines.size(); ++I)
    if (SameText(FLines[I].Name.str(), Name)) return static_cast<int>(I);
  return -1;
}

int TJSObjectList::IndexOfObject(const TExtObject* Twin) const {
  for (std::size_t I = 0; I < FLines.size(); ++I)
    if (FLines[I].Object == Twin) return static_cast<int>(I);
  return -1;
}

// An unknown name gets a new line with no twin yet.
void TJSObjectList::SetJSClasses(const std::string& Name, const std::string& Class) {
  const int I = IndexOfName(Name);
  if (I >= 0)
    FLines[static_cast<std::size_t>(I)].Class = TSharedText(Class);
  else
    FLines.push_back({TSharedText(Name), TSharedText(Class), nullptr});
}

std::string TJSObjectList::GetDefaultJSClassName() const {
  const int I = IndexOfName("@");
  return I < 0 ? std::string() : FLines[static_cast<std::size_t>(I)].Class.str();
}

TExtObject* TJSObjectList::JSCreate(TExtClassFactory Base, const std::string& Name) {
  const int I = IndexOfName(Name);
  const std::string Class = I < 0 ? std::string() : Trim(FLines[static_cast<std::size_t>(I)].Class.str());
  // An unknown name passes an empty class to the factory; only a class of "@" stops creation.
  if (Class == "@") return nullptr;
  TExtObject* Twin = Base(Class);
  // The new twin takes the list's mobile flag before it is stored and attached.
  Twin->FIsMobile = FIsMobile;
  SetObjects(Name, Twin);
  return Twin;
}

TExtObject* TJSObjectList::JSCreateObject(const std::string& Name) { return JSCreate(ExtFactory<TExtObject>, Name); }

TExtObject* TJSObjectList::JSCreateControl(const std::string& Name) {
  return JSCreate(ExtFactory<TExtComponent>, Name);
}

TExtObject* TJSObjectList::JSCreateContainer(const std::string& Name) {
  return JSCreate(ExtFactory<TExtContainer>, Name);
}

TExtObject* TJSObjectList::GetObjects(const std::string& Name) const {
  const int I = IndexOfName(Name);
  return I < 0 ? nullptr : FLines[static_cast<std::size_t>(I)].Object;
}

void TJSObjectList::SetObjects(const std::string& Name, TExtObject* Twin) {
  int I = IndexOfName(Name);
  if (I < 0) {
    // "@" names the default class and never holds a twin.
    if (Name == "@") return;
    // A twin stored under a new name is declared as one not made automatically.
    FLines.push_back({TSharedText(Name), TSharedText("@"), nullptr});
    I = Count() - 1;
  }
  SetObjectsFromIndex(I, Twin);
}

TExtObject* TJSObjectList::GetObjectsFromIndex(int Index) const {
  return Index >= 0 && Index < Count() ? FLines[static_cast<std::size_t>(Index)].Object : nullptr;
}

void TJSObjectList::SetObjectsFromIndex(int Index, TExtObject* Twin) {
  if (Index < 0 || Index >= Count()) return;
  TLine& Line = FLines[static_cast<std::size_t>(Index)];
  // Storing the same twin again does nothing, so JSHackObject runs once per new assignment. A null
  // twin clears the slot without calling it.
  if (Line.Object == Twin) return;
  Line.Object = Twin;
  if (Twin)
    if (auto* Owner = dynamic_cast<IZebJSInterface*>(FOwner)) Owner->JSHackObject(Twin);
}

TJSControlOptions TJSObjectList::GetControlOptions(const std::string& Name) const {
  return GetControlOptionsFromIndex(IndexOfName(Name));
}

void TJSObjectList::SetControlOptions(const std::string& Name, TJSControlOptions Options) {
  const int I = IndexOfName(Name);
  if (I >= 0) SetControlOptionsFromIndex(I, Options);
}

TJSControlOptions TJSObjectList::GetControlOptionsFromIndex(int Index) const {
  if (Index < 0) return {};
  if (static_cast<std::size_t>(Index) >= FControlOptions.size())
    return Index == 0 ? TJSControlOptions{jsRenderFont, jsRenderStyle} : TJSControlOptions{};
  return TJSControlOptions::FromBits(FControlOptions[static_cast<std::size_t>(Index)]);
}

void TJSObjectList::SetControlOptionsFromIndex(int Index, TJSControlOptions Options) {
  if (Index < 0) return;
  // Growing fills the new slots with zero bytes.
  if (static_cast<std::size_t>(Index) >= FControlOptions.size()) FControlOptions.resize(static_cast<std::size_t>(Index) + 1);
  FControlOptions[static_cast<std::size_t>(Index)] = static_cast<uint8_t>(Options.Bits());
}

void TJSObjectList::Clear() {
  for (TLine& Line : FLines)
    if (Line.Object && Line.Object->FOwnerJSObjects == this) Line.Object->FOwnerJSObjects = nullptr;
  FLines.clear();
  FControlOptions.clear();
}

void TJSObjectList::RemoveExtObject(TExtObject* Twin) {
  // Every line holding the twin is cleared, while names and classes stay.
  for (TLine& Line : FLines)
    if (Line.Object == Twin) Line.Object = nullptr;
}

}  // namespace zeb
