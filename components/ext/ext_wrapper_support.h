#pragma once
// What the generated Ext wrappers (components/ext/ext_*.h, written by
// tools/extgen/generate.js) stand on: the store of their property values,
// their sub-objects, the writers of config options, assignments and method
// calls, and the list of names each wrapper can write.
//
// A wrapper property is remembered whether or not it could still reach the
// browser; values are kept only once set, so an unused property costs nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "js/ext_object.h"
#include "js/js_value.h"

namespace zeb {

// The property values set on one wrapper, by property number. Each value is
// a 16-byte entry in one block that grows by one entry per new property:
// numbers, flags, objects and short texts (ids) sit in the entry; other values
// in a TJSValue of their own that the entry owns.
class TExtPropertyStore {
 public:
  TExtPropertyStore() = default;
  TExtPropertyStore(const TExtPropertyStore&) = delete;
  TExtPropertyStore& operator=(const TExtPropertyStore&) = delete;
  ~TExtPropertyStore();

  void Set(uint16_t Id, TJSValue Value);
  bool GetBool(uint16_t Id, bool Default) const;
  int GetInt(uint16_t Id, int Default) const;
  double GetDouble(uint16_t Id, double Default) const;
  std::string GetString(uint16_t Id, const char* Default) const;
  TExtObject* GetObject(uint16_t Id) const;

 private:
  static constexpr std::size_t PayloadSize = 12;
  enum : uint8_t { FormScalar = 0, FormBoxed = 1, FormText = 2 };  // FormText + length: a text in the payload
  struct TEntry {
    uint16_t Id;
    uint8_t Tag;   // TJSValue::Tag
    uint8_t Form;
    unsigned char Payload[PayloadSize];  // read and written with memcpy
  };
  struct TBlock {
    uint16_t Count;
    TEntry Entries[1];  // Count entries are allocated
  };
  static_assert(sizeof(TEntry) == 16 && alignof(TBlock) == 2, "a property entry of an unexpected layout");
  const TEntry* Find(uint16_t Id) const;
  static void Release(TEntry& Entry);
  TBlock* FBlock = nullptr;
};

// Sub-objects of a wrapper (a member such as "listeners", an array such as
// "items"): created when first asked for, freed with the wrapper without a
// browser deletion.
class TExtSubObjects {
 public:
  ~TExtSubObjects();
  TExtObject* Member(TExtObject& Owner, const char* Attribute);
  TExtObjectList* List(TExtObject& Owner, const char* Attribute);

 private:
  std::unique_ptr<std::vector<std::pair<const char*, TExtObject*>>> FObjects;
};

// The text of a value as an option value, argument or assigned value.
std::string ExtValueText(TExtObject& Self, const TJSValue& Value);
// "option:value" into the wrapper's config literal (only while it is in the
// current response; the "Config Option" error otherwise). An object value is
// released from the registry first, its name staying reserved.
void ExtConfig(TExtObject& Self, const std::string& Option, const TJSValue& Value);
// The option while the config literal is in the current response, else T.method(value);.
void ExtConfigOrCall(TExtObject& Self, const std::string& ClassName, const std::string& Option,
                     const TJSValue& Value, const std::string& Method);
// T.member=value;
void ExtAssign(TExtObject& Self, const std::string& ClassName, const std::string& Member, const TJSValue& Value);
// T.method(arguments); trailing omitted arguments are left out, others written as undefined.
void ExtCall(TExtObject& Self, const std::string& ClassName, const std::string& Method, const TJSValues& Arguments);
// The text of an enumeration value: its name without the lower-case prefix, in lower case.
std::string ExtEnumText(const std::string& ValueName);

// What a wrapper class can write, for the check against the Ext sources.
struct TExtMemberName {
  enum Kind : uint8_t { Cfg, Property, Method };
  Kind kind;
  const char* name;
  bool modern = false;  // written for mobile twins only (Ext modern toolkit)
};
struct TExtWrapperInfo {
  const char* cppClass;
  const char* extClass;
  std::vector<TExtMemberName> members;
};
// Every generated wrapper, in generation order.
const std::vector<const TExtWrapperInfo*>& ExtWrapperInfos();

}  // namespace zeb
