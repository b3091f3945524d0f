#pragma once
// Fields of a data set: their definitions (name, type, size, label, flags)
// and the field objects through which controls read and write the values of
// the data set's current record.

#include <functional>
#include <string>

#include "platform/data_value.h"

namespace zeb {

class TDataSet;

enum TFieldType {
  ftUnknown,
  ftString,    // text, Size = maximum characters (0 = unbounded)
  ftMemo,      // long text
  ftInteger,   // 64-bit
  ftAutoInc,   // integer given by the store; read-only
  ftBoolean,
  ftFloat,
  ftDate,
  ftTime,
  ftDateTime,
  ftBlob,
};

// "String", "Integer"... for messages.
const char* FieldTypeName(TFieldType type) noexcept;

struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftString;
  int Size = 0;
  bool Required = false;
  bool ReadOnly = false;
  std::string DisplayLabel;  // empty: the name
  bool Visible = true;
  int DisplayWidth = 0;      // characters; 0: from the type and size
};

// Turns `value` into the kind that `type` stores (text "12" into 12 for an
// integer field, ISO text into a date-time...). Null stays null. Throws
// EDataValueError naming the field when that is impossible.
TDataValue ConvertForField(const TDataValue& value, TFieldType type, const std::string& fieldName);

class TField {
 public:
  TField(TDataSet& dataSet, int index, TFieldDef def) : FDataSet(&dataSet), FIndex(index), FDef(std::move(def)) {}
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet& DataSet() const noexcept { return *FDataSet; }
  int Index() const noexcept { return FIndex; }
  const TFieldDef& Def() const noexcept { return FDef; }
  const std::string& FieldName() const noexcept { return FDef.Name; }
  TFieldType DataType() const noexcept { return FDef.DataType; }
  int Size() const noexcept { return FDef.Size; }
  bool Required() const noexcept { return FDef.Required; }
  bool ReadOnly() const noexcept { return FDef.ReadOnly; }
  bool Visible() const noexcept { return FDef.Visible; }
  // The label, else the name.
  const std::string& DisplayName() const noexcept {
    return FDef.DisplayLabel.empty() ? FDef.Name : FDef.DisplayLabel;
  }
  void SetDisplayLabel(std::string label) { FDef.DisplayLabel = std::move(label); }
  void SetVisible(bool v) noexcept { FDef.Visible = v; }
  void SetReadOnly(bool v) noexcept { FDef.ReadOnly = v; }
  // Characters a column needs: DisplayWidth when set, else from type and size.
  int DisplayWidth() const noexcept;

  // The value in the current record (the edit buffer while editing); null on
  // an empty or closed data set.
  const TDataValue& Value() const;
  // Only in edit or insert state; converts to the field's type; throws
  // EDatabaseError for a read-only field or a data set not being edited.
  void SetValue(const TDataValue& v);
  void Clear() { SetValue(TDataValue()); }
  bool IsNull() const { return Value().IsNull(); }
  std::string AsString() const { return Value().AsString(); }
  int64_t AsInteger() const { return Value().AsInteger(); }
  double AsFloat() const { return Value().AsFloat(); }
  bool AsBoolean() const { return Value().AsBoolean(); }
  TDateTime AsDateTime() const { return Value().AsDateTime(); }

  // The text a control shows: OnGetText when assigned, else by type (dates as
  // "yyyy-mm-dd", times as "hh:nn:ss", booleans "True"/"False", null "").
  std::string DisplayText() const;
  std::function<std::string(const TField&)> OnGetText;

 private:
  friend class TDataSet;  // renumbers and redefines fields on reopen
  TDataSet* FDataSet;
  int FIndex;
  TFieldDef FDef;
};

}  // namespace zeb
