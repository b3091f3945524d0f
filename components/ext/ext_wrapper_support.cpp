/*
 * Gives Ext wrapper objects a compact property store, sub-objects made on first use, and helpers
 * that turn values into JavaScript text. TExtPropertyStore keeps all entries in one heap block
 * that grows by one entry for each new id. Each entry's payload holds one of four things: a
 * scalar, an object pointer, a short string inline, or a pointer to a boxed TJSValue that the
 * store owns. TExtSubObjects creates named members and lists when first asked for them and deletes
 * them in reverse order of creation. The Ext* helpers build config options, assignments and calls
 * from ExtValueText and hand them to JSCode.
 */
#include "components/ext/ext_wrapper_support.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "js/ext_session.h"
#include "js/js_encoding.h"

namespace zeb {

namespace {

template <class T>
T PayloadAs(const unsigned char* Payload) {
  T Value;
  std::memcpy(&Value, Payload, sizeof Value);
  return Value;
}

template <class T>
void StoreIn(unsigned char* Payload, T Value) {
  std::memcpy(Payload, &Value, sizeof Value);
}

}  // namespace

// Boxed entries own a heap TJSValue, so each one is released before the block holding them is
// freed.
TExtPropertyStore::~TExtPropertyStore() {
  if (!FBlock) return;
  for (uint16_t I = 0; I < FBlock->Count; ++I) Release(FBlock->Entries[I]);
  ::operator delete(FBlock);
}

// Only boxed entries own memory. Resetting Form to scalar keeps a second Release of the same entry
// from deleting the pointer again.
void TExtPropertyStore::Release(TEntry& Entry) {
  if (Entry.Form == FormBoxed) delete PayloadAs<TJSValue*>(Entry.Payload);
  Entry.Form = FormScalar;
}

// Linear search over the entries. Set never adds a second entry for an existing id, so the first
// match is the only one.
const TExtPropertyStore::TEntry* TExtPropertyStore::Find(uint16_t Id) const {
  if (!FBlock) return nullptr;
  for (uint16_t I = 0; I < FBlock->Count; ++I)
    if (FBlock->Entries[I].Id == Id) return &FBlock->Entries[I];
  return nullptr;
}

// A string that fits the payload is stored inline, and Form records its length: a 5-character
// string gets Form FormText+5, and GetString reads back Form - FormText bytes. Longer strings, and
// tags without a case here, are boxed.
void TExtPropertyStore::Set(uint16_t Id, TJSValue Value) {
  TEntry Entry{};
  Entry.Id = Id;
  Entry.Tag = static_cast<uint8_t>(Value.tag());
  Entry.Form = FormScalar;
  switch (Value.tag()) {
    case TJSValue::Tag::Integer:
    // Integer and Int64 share a long long payload; GetInt narrows it back to int.
    case TJSValue::Tag::Int64: StoreIn(Entry.Payload, static_cast<long long>(Value.AsInteger())); break;
    case TJSValue::Tag::Boolean: StoreIn(Entry.Payload, Value.AsBoolean()); break;
    case TJSValue::Tag::Extended: StoreIn(Entry.Payload, static_cast<double>(Value.AsFloat())); break;
    case TJSValue::Tag::Object: StoreIn(Entry.Payload, Value.AsObject()); break;
    default:
      if (Value.tag() == TJSValue::Tag::String && Value.AsString().size() <= PayloadSize) {
        const std::string& Text = Value.AsString();
        std::memcpy(Entry.Payload, Text.data(), Text.size());
        Entry.Form = static_cast<uint8_t>(FormText + Text.size());
      } else {
        StoreIn(Entry.Payload, new TJSValue(std::move(Value)));
        Entry.Form = FormBoxed;
      }
  }
  // A property holds one value: the old one goes.
  if (auto* Old = const_cast<TEntry*>(Find(Id))) {
    // Replacing in place keeps the entry's position and leaves the block's size unchanged.
    Release(*Old);
    *Old = Entry;
    return;
  }
  // Each new id reallocates the block one entry larger, so n distinct ids cost n allocations and
  // copies.
  const uint16_t Count = FBlock ? FBlock->Count : 0;
  const std::size_t Size = offsetof(TBlock, Entries) + sizeof(TEntry) * (Count + 1u);
  TBlock* Grown = nullptr;
  try {
    // If the allocation throws, the new entry's boxed value is released so it does not leak, and
    // the old block stays as it was.
    Grown = static_cast<TBlock*>(::operator new(Size));
  } catch (...) {
    Release(Entry);
    throw;
  }
  if (FBlock) {
    // Entries are copied bytewise, so boxed pointers move to the new block, and the old block is
    // freed without calling Release.
    std::memcpy(Grown->Entries, FBlock->Entries, sizeof(TEntry) * Count);
    ::operator delete(FBlock);
  }
  Grown->Count = static_cast<uint16_t>(Count + 1);
  Grown->Entries[Count] = Entry;
  FBlock = Grown;
}

// Every getter returns its default when the id is missing or holds another tag. A mismatched tag
// is not converted: an Integer entry read with GetDouble yields Default.
bool TExtPropertyStore::GetBool(uint16_t Id, bool Default) const {
  const TEntry* V = Find(Id);
  return V && V->Tag == static_cast<uint8_t>(TJSValue::Tag::Boolean) ? PayloadAs<bool>(V->Payload) : Default;
}

int TExtPropertyStore::GetInt(uint16_t Id, int Default) const {
  const TEntry* V = Find(Id);
  return V && (V->Tag == static_cast<uint8_t>(TJSValue::Tag::Integer) ||
               V->Tag == static_cast<uint8_t>(TJSValue::Tag::Int64))
             ? static_cast<int>(PayloadAs<long long>(V->Payload))
             : Default;
}

double TExtPropertyStore::GetDouble(uint16_t Id, double Default) const {
  const TEntry* V = Find(Id);
  return V && V->Tag == static_cast<uint8_t>(TJSValue::Tag::Extended) ? PayloadAs<double>(V->Payload) : Default;
}

std::string TExtPropertyStore::GetString(uint16_t Id, const char* Default) const {
  const TEntry* V = Find(Id);
  if (!V || V->Tag != static_cast<uint8_t>(TJSValue::Tag::String)) return std::string(Default);
  // Strings too long for the payload were boxed by Set, so their text is read through the stored
  // pointer.
  if (V->Form == FormBoxed) return PayloadAs<TJSValue*>(V->Payload)->AsString();
  return std::string(reinterpret_cast<const char*>(V->Payload), V->Form - FormText);
}

TExtObject* TExtPropertyStore::GetObject(uint16_t Id) const {
  const TEntry* V = Find(Id);
  return V && V->Tag == static_cast<uint8_t>(TJSValue::Tag::Object) ? PayloadAs<TExtObject*>(V->Payload) : nullptr;
}

// Objects are deleted newest first, the reverse of the order Member and List created them.
TExtSubObjects::~TExtSubObjects() {
  if (!FObjects) return;
  // Freed without a browser deletion; lists do not free what they hold here.
  for (auto It = FObjects->rbegin(); It != FObjects->rend(); ++It) delete It->second;
}

// Lists with the same name are skipped, so a member and a list both called "plugins" stay
// distinct. The name pointer is stored, not copied.
TExtObject* TExtSubObjects::Member(TExtObject& Owner, const char* Attribute) {
  if (!FObjects) FObjects = std::make_unique<std::vector<std::pair<const char*, TExtObject*>>>();
  // A member and an array may share a name ("plugins"): they are told apart by kind.
  for (auto& [Name, Object] : *FObjects)
    if (std::strcmp(Name, Attribute) == 0 && !dynamic_cast<TExtObjectList*>(Object)) return Object;
  TExtObject* Made = TExtObject::NewInternal<TExtObject>(&Owner, Attribute);
  FObjects->emplace_back(Attribute, Made);
  return Made;
}

// Only a list matches here, so a plain member of the same name never satisfies this lookup.
TExtObjectList* TExtSubObjects::List(TExtObject& Owner, const char* Attribute) {
  if (!FObjects) FObjects = std::make_unique<std::vector<std::pair<const char*, TExtObject*>>>();
  for (auto& [Name, Object] : *FObjects)
    if (std::strcmp(Name, Attribute) == 0)
      if (auto* List = dynamic_cast<TExtObjectList*>(Object)) return List;
  auto* Made = new TExtObjectList(&Owner, Attribute);
  FObjects->emplace_back(Attribute, Made);
  return Made;
}

// Empty becomes undefined, and a null object becomes null. Other objects reach VarToJSON with a
// second field of false; all remaining values use its default.
std::string ExtValueText(TExtObject& Self, const TJSValue& Value) {
  switch (Value.tag()) {
    case TJSValue::Tag::Empty: return "undefined";
    case TJSValue::Tag::Object:
      if (!Value.AsObject()) return "null";
      return Self.VarToJSON({Value, false});
    default: return Self.VarToJSON({Value});
  }
}

void ExtConfig(TExtObject& Self, const std::string& Option, const TJSValue& Value) {
  if (Value.tag() == TJSValue::Tag::Object && Value.AsObject()) {
    // Its text becomes part of the literal instead of a variable of its own.
    TExtObject* Object = Value.AsObject();
    // DeleteFromGarbage is called only for a non-null object attached to a thread.
    if (TExtThread* Session = Object->AttachedThread()) Session->DeleteFromGarbage(Object, true);
  }
  Self.JSCode(Option + ":" + ExtValueText(Self, Value), Self.FJSName);
}

void ExtConfigOrCall(TExtObject& Self, const std::string& ClassName, const std::string& Option,
                     const TJSValue& Value, const std::string& Method) {
  // While config is still available, the value goes into the object's config literal. Otherwise it
  // becomes a call of Method on the object, passed with ClassName.
  if (Self.IsConfigAvailable())
    ExtConfig(Self, Option, Value);
  else
    Self.JSCode(Self.FJSName + "." + Method + "(" + ExtValueText(Self, Value) + ");", ClassName);
}

void ExtAssign(TExtObject& Self, const std::string& ClassName, const std::string& Member, const TJSValue& Value) {
  Self.JSCode(Self.FJSName + "." + Member + "=" + ExtValueText(Self, Value) + ";", ClassName);
}

void ExtCall(TExtObject& Self, const std::string& ClassName, const std::string& Method, const TJSValues& Arguments) {
  std::size_t Count = Arguments.size();
  while (Count > 0 && Arguments[Count - 1].tag() == TJSValue::Tag::Empty) --Count;
  std::string Text;
  for (std::size_t I = 0; I < Count; ++I) {
    if (I) Text += ",";
    Text += ExtValueText(Self, Arguments[I]);
  }
  Self.JSCode(Self.FJSName + "." + Method + "(" + Text + ");", ClassName);
}

std::string ExtEnumText(const std::string& ValueName) { return EnumToJSString(ValueName); }

}  // namespace zeb
