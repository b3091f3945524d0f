#pragma once
// The request parameters handed to event handlers: name=value lines with one
// reusable parameter object for typed reading.
//
//   TZebParam& X = Params.GetParam("X");   // valid until the next GetParam
//   int x = X.AsInteger(0);
//   bool shift = Params.GetParam("shift").AsBoolean();
//
// Values may carry a type: character 3 + letter + character 3 + text, where
// "b" is a boolean and "d" a date-time in the fourteen-digit form.

#include <cstdint>
#include <string>

#include "js/js_value.h"
#include "platform/string_list.h"

namespace zeb {

class TExtObject;

// A boolean ("b"), a date-time ("d") or, for anything else, the text itself.
TJSVariant DecodeVar(const std::string& Text);

class TZebParam {
 public:
  void Load(const std::string& RawValue);

  const std::string& AsString() const { return FValue; }
  const std::string& Value() const { return FValue; }
  const std::string& AsRawValue() const { return FRawValue; }
  const TJSVariant& AsVariant() const { return FVarValue; }
  // "true" in any case.
  bool AsBoolean() const;
  // Without "." parsed as an integer, with "." as a number that is truncated;
  // Default when it does not parse. "." is the decimal separator whatever the
  // session's formats say.
  int AsInteger(int Default = 0) const;
  uint32_t AsCardinal(uint32_t Default = 0) const;
  int64_t AsInt64(int64_t Default = 0) const;
  double AsDouble(double Default = 0) const;
  // The object registered under the value in the current session, or nullptr.
  TExtObject* AsObject() const;

 private:
  std::string FRawValue;
  TJSVariant FVarValue;
  std::string FValue;
};

class TZebStrings : public TStringList {
 public:
  TZebStrings() = default;
  explicit TZebStrings(const TStringList& Lines) : TStringList(Lines) {}
  // Fills the list's one parameter object from the line's value.
  TZebParam& GetParam(const std::string& Name);

 private:
  TZebParam FParam;
};

}  // namespace zeb
