#include "components/ext/ext_wrapper_support.h"

#include <algorithm>
#include <cstring>

#include "js/ext_session.h"
#include "js/js_encoding.h"

namespace zeb {

const TExtPropertyStore::TScalar* TExtPropertyStore::FindScalar(uint16_t Id) const {
  if (!FValues) return nullptr;
  for (const TScalar& Entry : FValues->Scalars)
    if (Entry.Id == Id) return &Entry;
  return nullptr;
}

const TJSValue* TExtPropertyStore::FindOther(uint16_t Id) const {
  if (!FValues) return nullptr;
  for (const auto& [Key, Value] : FValues->Others)
    if (Key == Id) return &Value;
  return nullptr;
}

void TExtPropertyStore::Set(uint16_t Id, TJSValue Value) {
  if (!FValues) FValues = std::make_unique<TValues>();
  TScalar Entry{};
  Entry.Id = Id;
  Entry.Tag = Value.tag();
  bool Scalar = true;
  switch (Value.tag()) {
    case TJSValue::Tag::Integer:
    case TJSValue::Tag::Int64: Entry.Integer = Value.AsInteger(); break;
    case TJSValue::Tag::Boolean: Entry.Boolean = Value.AsBoolean(); break;
    case TJSValue::Tag::Extended: Entry.Float = Value.AsFloat(); break;
    case TJSValue::Tag::Object: Entry.Object = Value.AsObject(); break;
    default: Scalar = false;
  }
  // A property holds one value: the one of the other kind goes.
  auto& Scalars = FValues->Scalars;
  auto& Others = FValues->Others;
  auto OldScalar = std::find_if(Scalars.begin(), Scalars.end(), [Id](const TScalar& E) { return E.Id == Id; });
  auto OldOther = std::find_if(Others.begin(), Others.end(), [Id](const auto& E) { return E.first == Id; });
  if (Scalar) {
    if (OldOther != Others.end()) Others.erase(OldOther);
    if (OldScalar != Scalars.end())
      *OldScalar = Entry;
    else
      Scalars.push_back(Entry);
  } else {
    if (OldScalar != Scalars.end()) Scalars.erase(OldScalar);
    if (OldOther != Others.end())
      OldOther->second = std::move(Value);
    else
      Others.emplace_back(Id, std::move(Value));
  }
}

bool TExtPropertyStore::GetBool(uint16_t Id, bool Default) const {
  const TScalar* V = FindScalar(Id);
  return V && V->Tag == TJSValue::Tag::Boolean ? V->Boolean : Default;
}

int TExtPropertyStore::GetInt(uint16_t Id, int Default) const {
  const TScalar* V = FindScalar(Id);
  return V && (V->Tag == TJSValue::Tag::Integer || V->Tag == TJSValue::Tag::Int64) ? static_cast<int>(V->Integer)
                                                                                     : Default;
}

double TExtPropertyStore::GetDouble(uint16_t Id, double Default) const {
  const TScalar* V = FindScalar(Id);
  return V && V->Tag == TJSValue::Tag::Extended ? V->Float : Default;
}

std::string TExtPropertyStore::GetString(uint16_t Id, const char* Default) const {
  const TJSValue* V = FindOther(Id);
  return V && V->tag() == TJSValue::Tag::String ? V->AsString() : std::string(Default);
}

TExtObject* TExtPropertyStore::GetObject(uint16_t Id) const {
  const TScalar* V = FindScalar(Id);
  return V && V->Tag == TJSValue::Tag::Object ? V->Object : nullptr;
}

TExtSubObjects::~TExtSubObjects() {
  if (!FObjects) return;
  // Freed without a browser deletion; lists do not free what they hold here.
  for (auto It = FObjects->rbegin(); It != FObjects->rend(); ++It) delete It->second;
}

TExtObject* TExtSubObjects::Member(TExtObject& Owner, const char* Attribute) {
  if (!FObjects) FObjects = std::make_unique<std::vector<std::pair<const char*, TExtObject*>>>();
  // A member and an array may share a name ("plugins"): they are told apart by kind.
  for (auto& [Name, Object] : *FObjects)
    if (std::strcmp(Name, Attribute) == 0 && !dynamic_cast<TExtObjectList*>(Object)) return Object;
  TExtObject* Made = TExtObject::NewInternal<TExtObject>(&Owner, Attribute);
  FObjects->emplace_back(Attribute, Made);
  return Made;
}

TExtObjectList* TExtSubObjects::List(TExtObject& Owner, const char* Attribute) {
  if (!FObjects) FObjects = std::make_unique<std::vector<std::pair<const char*, TExtObject*>>>();
  for (auto& [Name, Object] : *FObjects)
    if (std::strcmp(Name, Attribute) == 0)
      if (auto* List = dynamic_cast<TExtObjectList*>(Object)) return List;
  auto* Made = new TExtObjectList(&Owner, Attribute);
  FObjects->emplace_back(Attribute, Made);
  return Made;
}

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
    if (TExtThread* Session = Object->AttachedThread()) Session->DeleteFromGarbage(Object, true);
  }
  Self.JSCode(Option + ":" + ExtValueText(Self, Value), Self.FJSName);
}

void ExtConfigOrCall(TExtObject& Self, const std::string& ClassName, const std::string& Option,
                     const TJSValue& Value, const std::string& Method) {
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
