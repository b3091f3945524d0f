// Conversions and ordering of field values.

#include "platform/data_value.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "platform/string_list.h"  // LowerCase

namespace zeb {

namespace {

// Only spaces and tabs are stripped, from both ends. An empty or all-blank string gives "", and "
// 12\t" gives "12".
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The message uses Describe, so long text is cut to 40 bytes and a blob shows only its size.
[[noreturn]] void CannotConvert(const TDataValue& v, const char* to) {
  throw EDataValueError("Could not convert " + v.Describe() + " to " + to);
}

}  // namespace

std::string FloatToText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool TDataValue::AsBoolean() const {
  switch (Kind()) {
    case TDataKind::Null: return false;
    case TDataKind::Boolean: return std::get<bool>(FValue);
    case TDataKind::Integer: return std::get<int64_t>(FValue) != 0;
    case TDataKind::Float: return std::get<double>(FValue) != 0;
    case TDataKind::String: {
      // The text is lowercased after trimming, so " TRUE " is true and blank text is false. Any
      // other text, such as "yes", falls through and throws, as do DateTime and Blob values.
      std::string t = LowerCase(Trim(std::get<std::string>(FValue)));
      if (t == "true" || t == "1") return true;
      if (t == "false" || t == "0" || t.empty()) return false;
      break;
    }
    default: break;
  }
  CannotConvert(*this, "boolean");
}

int64_t TDataValue::AsInteger() const {
  switch (Kind()) {
    case TDataKind::Null: return 0;
    case TDataKind::Boolean: return std::get<bool>(FValue) ? 1 : 0;
    case TDataKind::Integer: return std::get<int64_t>(FValue);
    case TDataKind::Float: {
      double d = std::get<double>(FValue);
      // The bounds are -2^63 and 2^63. The upper bound is exclusive because 2^63 does not fit in
      // int64_t. NaN fails the trunc test and the infinities fail the range, so 3.0 gives 3 while
      // 3.5 throws.
      if (std::trunc(d) == d && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)
        return static_cast<int64_t>(d);
      break;
    }
    case TDataKind::String: {
      std::string t = Trim(std::get<std::string>(FValue));
      int64_t v = 0;
      // The whole trimmed text must be consumed, so "12abc" throws. from_chars rejects a leading
      // '+', and a value too large for int64_t sets ec and throws. DateTime has no case here and
      // throws.
      auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      if (!t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size()) return v;
      break;
    }
    default: break;
  }
  CannotConvert(*this, "integer");
}

double TDataValue::AsFloat() const {
  switch (Kind()) {
    case TDataKind::Null: return 0;
    case TDataKind::Boolean: return std::get<bool>(FValue) ? 1 : 0;
    case TDataKind::Integer: return static_cast<double>(std::get<int64_t>(FValue));
    case TDataKind::Float: return std::get<double>(FValue);
    // A date-time gives its raw day count, although AsInteger refuses date-times.
    case TDataKind::DateTime: return std::get<TDateTime>(FValue).Value;
    case TDataKind::String: {
      std::string t = Trim(std::get<std::string>(FValue));
      double v = 0;
      // The parse is locale-free: the whole trimmed text must be consumed, and a leading '+' is
      // rejected.
      auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      if (!t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size()) return v;
      break;
    }
    default: break;
  }
  CannotConvert(*this, "float");
}

std::string TDataValue::AsString() const {
  switch (Kind()) {
    case TDataKind::Null: return {};
    case TDataKind::Boolean: return std::get<bool>(FValue) ? "True" : "False";
    case TDataKind::Integer: return std::to_string(std::get<int64_t>(FValue));
    case TDataKind::Float: return FloatToText(std::get<double>(FValue));
    case TDataKind::String: return std::get<std::string>(FValue);
    case TDataKind::DateTime: return DateTimeToISO(std::get<TDateTime>(FValue));
    case TDataKind::Blob: return std::get<TBlob>(FValue).Bytes;
  }
  // This line is reached only by a kind outside the enumerators listed above.
  return {};
}

TDateTime TDataValue::AsDateTime() const {
  switch (Kind()) {
    case TDataKind::Null: return TDateTime{0};
    case TDataKind::DateTime: return std::get<TDateTime>(FValue);
    case TDataKind::Integer:
    case TDataKind::Float: {
      // Integers and floats are taken as days through AsFloat. NaN and the infinities throw.
      double d = AsFloat();
      if (std::isfinite(d)) return TDateTime{d};
      break;
    }
    case TDataKind::String:
      // Text that ISOToDateTime cannot read throws.
      if (auto v = ISOToDateTime(Trim(std::get<std::string>(FValue)))) return *v;
      break;
    default: break;
  }
  CannotConvert(*this, "date-time");
}

std::string TDataValue::AsBytes() const {
  if (Kind() == TDataKind::Blob) return std::get<TBlob>(FValue).Bytes;
  return AsString();
}

int Compare(const TDataValue& a, const TDataValue& b) {
  auto rank = [](TDataKind k) {
    switch (k) {
      case TDataKind::Null: return 0;
      case TDataKind::String: return 2;
      case TDataKind::Blob: return 3;
      default: return 1;
    }
  };
  // Booleans, integers, floats and date-times all share rank 1, so true compares equal to the
  // integer 1.
  const int ra = rank(a.Kind()), rb = rank(b.Kind());
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0: return 0;
    case 1: {
      // Two integers are compared exactly. Going through double would merge values above 2^53,
      // such as 2^53 and 2^53+1.
      if (a.Kind() == TDataKind::Integer && b.Kind() == TDataKind::Integer) {
        int64_t x = a.AsInteger(), y = b.AsInteger();
        return x < y ? -1 : x > y ? 1 : 0;
      }
      double x = a.AsFloat(), y = b.AsFloat();
      // NaN sorts after every number: NaN against 1 gives 1, 1 against NaN gives -1, and two NaNs
      // are equal.
      if (std::isnan(x) || std::isnan(y)) return std::isnan(x) - std::isnan(y);  // NaN last
      return x < y ? -1 : x > y ? 1 : 0;
    }
    default: {
      // Text is compared only with text and blobs only with blobs, because the ranks differ. The
      // compare result is reduced to -1, 0 or 1.
      int c = a.AsBytes().compare(b.AsBytes());
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
  }
}

std::string TDataValue::Describe() const {
  switch (Kind()) {
    case TDataKind::Null: return "null";
    case TDataKind::Boolean: return std::string("boolean ") + (std::get<bool>(FValue) ? "true" : "false");
    case TDataKind::Integer: return "integer " + AsString();
    case TDataKind::Float: return "float " + AsString();
    case TDataKind::String: {
      const std::string& s = std::get<std::string>(FValue);
      // Text longer than 40 bytes is cut to 40 bytes followed by "...".
      return "string '" + (s.size() > 40 ? s.substr(0, 40) + "..." : s) + "'";
    }
    case TDataKind::DateTime: return "date-time " + AsString();
    case TDataKind::Blob: return "blob of " + std::to_string(std::get<TBlob>(FValue).Bytes.size()) + " bytes";
  }
  return {};
}

std::ostream& operator<<(std::ostream& out, const TDataValue& v) { return out << v.Describe(); }

}  // namespace zeb
