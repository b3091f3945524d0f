#pragma once
// Typed values handed to the encoders (argument lists, config pairs, URL query
// pairs). Each element carries its kind the way the encoders tell them apart.
//
//   TJSValues{ "width", 100, "title", std::string("abc") }
//   TJSValues{ someObject, true }          // object followed by its "write as function" flag

#include "platform/utf8.h"
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zeb {

class TExtObject;

// Fixed-point currency: the value times 10000.
struct TJSCurrency {
  long long Scaled = 0;
  static TJSCurrency FromDouble(double v) { return {static_cast<long long>(v * 10000.0 + (v < 0 ? -0.5 : 0.5))}; }
};

// Date-time as days since 1899-12-30, the fraction being the time of day.
struct TJSDateTime {
  double Value = 0;
};

// A value whose kind is decided at run time (a database field, a stored property).
struct TJSVariant {
  enum class Kind { Null, Boolean, Integer, Float, String, Date };
  Kind kind = Kind::Null;
  bool boolean = false;
  long long integer = 0;
  double number = 0;
  std::string text;

  static TJSVariant Null() { return {}; }
  static TJSVariant Of(bool v) { TJSVariant r; r.kind = Kind::Boolean; r.boolean = v; return r; }
  static TJSVariant Of(long long v) { TJSVariant r; r.kind = Kind::Integer; r.integer = v; return r; }
  static TJSVariant Of(double v) { TJSVariant r; r.kind = Kind::Float; r.number = v; return r; }
  static TJSVariant Of(std::string v) { TJSVariant r; r.kind = Kind::String; r.text = std::move(v); return r; }
  static TJSVariant Of(TJSDateTime v) { TJSVariant r; r.kind = Kind::Date; r.number = v.Value; return r; }
};

class TJSValue {
 public:
  enum class Tag { Empty, Integer, Int64, Boolean, Char, WideChar, Extended, String, Pointer, Object, Currency, Variant };

  TJSValue() = default;
  TJSValue(int v) : tag_(Tag::Integer), value_(static_cast<long long>(v)) {}
  TJSValue(long v) : tag_(Tag::Int64), value_(static_cast<long long>(v)) {}
  TJSValue(long long v) : tag_(Tag::Int64), value_(v) {}
  TJSValue(unsigned v) : tag_(Tag::Int64), value_(static_cast<long long>(v)) {}
  TJSValue(bool v) : tag_(Tag::Boolean), value_(v) {}
  TJSValue(char v) : tag_(Tag::Char), value_(std::string(1, v)) {}
  TJSValue(char32_t v) : tag_(Tag::WideChar), value_(Utf8Of(static_cast<uint32_t>(v))) {}
  TJSValue(double v) : tag_(Tag::Extended), value_(v) {}
  TJSValue(const char* v) : tag_(Tag::String), value_(std::string(v ? v : "")) {}
  TJSValue(std::string v) : tag_(Tag::String), value_(std::move(v)) {}
  TJSValue(std::string_view v) : tag_(Tag::String), value_(std::string(v)) {}
  TJSValue(const void* v) : tag_(Tag::Pointer), value_(v) {}
  TJSValue(TExtObject* v) : tag_(Tag::Object), value_(v) {}
  TJSValue(std::nullptr_t) : tag_(Tag::Object), value_(static_cast<TExtObject*>(nullptr)) {}
  TJSValue(TJSCurrency v) : tag_(Tag::Currency), value_(v.Scaled) {}
  TJSValue(TJSVariant v) : tag_(Tag::Variant), value_(std::make_shared<const TJSVariant>(std::move(v))) {}

  Tag tag() const { return tag_; }
  bool IsText() const { return tag_ == Tag::String || tag_ == Tag::Char || tag_ == Tag::WideChar; }
  long long AsInteger() const { return std::get<long long>(value_); }
  bool AsBoolean() const { return std::get<bool>(value_); }
  double AsFloat() const { return std::get<double>(value_); }
  const std::string& AsString() const { return std::get<std::string>(value_); }
  const void* AsPointer() const { return std::get<const void*>(value_); }
  TExtObject* AsObject() const { return std::get<TExtObject*>(value_); }
  long long AsCurrency() const { return std::get<long long>(value_); }
  const TJSVariant& AsVariant() const { return *std::get<std::shared_ptr<const TJSVariant>>(value_); }

 private:
  Tag tag_ = Tag::Empty;
  // A variant (rare) is held apart, so that every other value stays small.
  std::variant<std::monostate, long long, bool, double, std::string, const void*, TExtObject*,
               std::shared_ptr<const TJSVariant>>
      value_;
};

using TJSValues = std::vector<TJSValue>;

}  // namespace zeb
