// Field definitions, type conversion and display text.

#include "platform/data_field.h"

#include <cmath>

#include "platform/data_set.h"
#include "platform/handler_call.h"
#include "platform/utf8.h"

namespace zeb {

// Any value outside the listed types, ftUnknown included, gets "Unknown", so a message always has
// a type name to show.
const char* FieldTypeName(TFieldType type) noexcept {
  switch (type) {
    case ftString: return "String";
    case ftMemo: return "Memo";
    case ftInteger: return "Integer";
    case ftAutoInc: return "AutoInc";
    case ftBoolean: return "Boolean";
    case ftFloat: return "Float";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftBlob: return "Blob";
    default: return "Unknown";
  }
}

// Each type is reached through the source value's own As... accessor, whose EDataValueError is
// rethrown with the field name and the value's description. Null returns before any of this, so
// clearing a field never fails a type check.
TDataValue ConvertForField(const TDataValue& value, TFieldType type, const std::string& fieldName) {
  if (value.IsNull()) return value;
  const auto invalid = [&](const std::string& what) {
    return EDataValueError("Invalid value for field '" + fieldName + "': " + what);
  };
  TDataValue converted;
  try {
    switch (type) {
      case ftString:
      case ftMemo: converted = TDataValue(value.AsString()); break;
      case ftInteger:
      case ftAutoInc: converted = TDataValue(value.AsInteger()); break;
      case ftBoolean: converted = TDataValue(value.AsBoolean()); break;
      case ftFloat: converted = TDataValue(value.AsFloat()); break;
      case ftDate:
      case ftTime:
      case ftDateTime: converted = TDataValue(value.AsDateTime()); break;
      case ftBlob: converted = TDataValue(TBlob{value.AsBytes()}); break;
      // ftUnknown and any other type keep the value exactly as given, without the UTF-8 or
      // finiteness checks below.
      default: return value;
    }
  } catch (const EDataValueError&) {
    throw invalid(value.Describe());
  }
  // Text a browser cannot show and numbers that are none are never stored.
  if ((type == ftString || type == ftMemo) && !IsValidUtf8(converted.AsString()))
    throw invalid("text that is not valid UTF-8");
  if (type == ftFloat && !std::isfinite(converted.AsFloat())) throw invalid(value.Describe());
  return converted;
}

// An explicit width always wins; otherwise a string uses its declared Size (Size 30 gives 30) and
// an unbounded one (Size 0) gives 20, while Memo and Blob fall to the default of 10.
int TField::DisplayWidth() const noexcept {
  if (FDef.DisplayWidth > 0) return FDef.DisplayWidth;
  switch (FDef.DataType) {
    case ftString: return FDef.Size > 0 ? FDef.Size : 20;
    case ftInteger:
    case ftAutoInc: return 10;
    case ftBoolean: return 5;
    case ftFloat: return 10;
    case ftDate: return 10;
    case ftTime: return 8;
    case ftDateTime: return 19;
    default: return 10;
  }
}

const TDataValue& TField::Value() const { return FDataSet->FieldValue(FIndex); }

void TField::SetValue(const TDataValue& v) { FDataSet->SetFieldValue(FIndex, v); }

// An assigned OnGetText replaces all formatting below, null values included, and is run through
// THandlerCall on the owning data set.
std::string TField::DisplayText() const {
  if (OnGetText) {
    THandlerCall Call(FDataSet, "OnGetText");
    return Call(OnGetText, *this);
  }
  const TDataValue& v = Value();
  if (v.IsNull()) return {};
  try {
    switch (FDef.DataType) {
      case ftDate: return DateToISO(v.AsDateTime());
      case ftTime: return TimeToISO(v.AsDateTime());
      case ftDateTime: return DateTimeToISO(v.AsDateTime());
      case ftBlob: return "(BLOB)";
      default: break;
    }
  } catch (const EDataValueError&) {
    // a store that holds text where a date belongs: show the text as it is
  }
  // Strings, numbers, booleans, memos and a date whose value cannot be read as a date-time all end
  // here as the value's own text.
  return v.AsString();
}

}  // namespace zeb
