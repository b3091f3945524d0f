#pragma once
// The value of one field of one record: null, boolean, 64-bit integer, float,
// UTF-8 text, date-time or bytes. Conversions between kinds follow what a
// data-aware control expects (AsString of an integer is its decimal text,
// AsInteger of "12" is 12); an impossible conversion throws EDataValueError.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/date_time.h"

namespace zeb {

// Every failure of the data layer (a closed data set, a failed write, a
// database error with the store's own message).
class EDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value that cannot become the kind asked for.
class EDataValueError : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

enum class TDataKind { Null, Boolean, Integer, Float, String, DateTime, Blob };

struct TBlob {
  std::string Bytes;
  friend bool operator==(const TBlob&, const TBlob&) = default;
};

class TDataValue {
 public:
  TDataValue() = default;
  TDataValue(bool v) : FValue(v) {}
  TDataValue(int v) : FValue(int64_t{v}) {}
  TDataValue(int64_t v) : FValue(v) {}
  TDataValue(double v) : FValue(v) {}
  TDataValue(std::string v) : FValue(std::move(v)) {}
  TDataValue(const char* v) : FValue(std::string(v)) {}
  TDataValue(TDateTime v) : FValue(v) {}
  TDataValue(TBlob v) : FValue(std::move(v)) {}

  TDataKind Kind() const noexcept { return static_cast<TDataKind>(FValue.index()); }
  bool IsNull() const noexcept { return Kind() == TDataKind::Null; }

  // Null reads as false, 0, 0.0 and "".
  bool AsBoolean() const;      // numbers: non-zero; text: "true"/"false"/"1"/"0" (any case)
  int64_t AsInteger() const;   // floats must be whole and in range; text must be a number
  double AsFloat() const;
  std::string AsString() const;  // floats in their shortest exact text, dates in ISO form
  TDateTime AsDateTime() const;  // numbers as days; text in ISO form
  std::string AsBytes() const;   // blob bytes or the text form

  // Order for sorting: null first, then numbers (booleans, integers, floats,
  // date-times compared by value), then text (bytewise), then bytes.
  friend int Compare(const TDataValue& a, const TDataValue& b);
  friend bool operator==(const TDataValue& a, const TDataValue& b) { return a.FValue == b.FValue; }

  // "null", "integer 5", "string 'x'" for messages and test output.
  std::string Describe() const;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, TDateTime, TBlob> FValue;
};

std::ostream& operator<<(std::ostream& out, const TDataValue& v);

// Shortest text that reads back as the same double ("0.1", "1e+300", "NaN",
// "INF", "-INF"); no locale.
std::string FloatToText(double v);

}  // namespace zeb
