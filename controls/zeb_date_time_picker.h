#pragma once
// TZebDateTimePicker: a date, a time, or both. The server holds one
// date-time value; the browser shows a date field, a time field, or a field
// container with both (Kind, fixed once the picker is shown).
//
//   auto* P = new TZebDateTimePicker(Form);
//   P->SetParent(Form);
//   P->SetKind(tZebDateTime);
//   P->SetDateTime(EncodeDateTime(2024, 2, 29, 13, 45));
//   P->OnChange = [](TObject*) { ... };     // only when the value really changed
//
// Texts between server and browser do not depend on the locale: a date goes
// as "_pd_(\"yyyymmddhhnnss\")" and comes back as fourteen digits; a time
// goes in the picker's time format and comes back as "hh:nn:ss". Display
// formats are written in the picker notation ("dd/MM/yyyy", "HH:mm:ss", see
// controls/zeb_picker_format.h).

#include <string>

#include "components/zeb_form_control.h"
#include "platform/date_time.h"
#include "platform/format_settings.h"

namespace zeb {

enum TZebDateTimeKind { tZebDate, tZebTime, tZebDateTime };
ZEB_ENUM_NAMES(TZebDateTimeKind, "tZebDate", "tZebTime", "tZebDateTime")
enum TZebDateMode { dtmDateOnly, dtmDateTime };
ZEB_ENUM_NAMES(TZebDateMode, "dtmDateOnly", "dtmDateTime")
enum TCalDayOfWeek { dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday, dowSaturday, dowSunday, dowLocaleDefault };
ZEB_ENUM_NAMES(TCalDayOfWeek, "dowMonday", "dowTuesday", "dowWednesday", "dowThursday", "dowFriday", "dowSaturday",
               "dowSunday", "dowLocaleDefault")

class TZebCustomDateTimePicker : public TZebFormControl {
  ZEB_PUBLISHED_CLASS(TZebCustomDateTimePicker)
 public:
  explicit TZebCustomDateTimePicker(TComponent* AOwner);

  // The date part only for a date picker in dtmDateOnly mode, the time part
  // only for a time picker, else the whole value. Values outside the years
  // 1 to 9999 (and NaN, infinities) raise std::invalid_argument, here and in
  // the limits. A stored description writes the three as days since
  // 1899-12-30 ("DateTime = 45351.5729166667") or as an ISO text
  // ("MinDate = '2024-01-05'").
  TDateTime DateTime() const;
  void SetDateTime(TDateTime Value);
  // The value in the display formats (Text() reads it); setting a text parses
  // it by kind (0 when it does not parse).
  const std::string& DateFormat() const { return FDateFormat; }
  void SetDateFormat(const std::string& Value);
  const std::string& TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const std::string& Value);
  TZebDateTimeKind Kind() const { return FKind; }
  // Takes effect only until the picker is shown.
  void SetKind(TZebDateTimeKind Value);
  TZebDateMode DateMode() const { return FDateMode; }
  void SetDateMode(TZebDateMode Value);
  TCalDayOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
  void SetFirstDayOfWeek(TCalDayOfWeek Value) { FFirstDayOfWeek = Value; }
  bool ShowBlankDate() const { return FShowBlankDate; }
  void SetShowBlankDate(bool Value);
  bool UseSystemFormats() const { return FUseSystemFormats; }
  void SetUseSystemFormats(bool Value);
  // 0: no limit. Raises when the limits would cross.
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);

  // The texts of the last load or change: "yyyymmddhhnnss" (or "") and the time text.
  const std::string& DateText() const { return FDateText; }
  const std::string& TimeText() const { return FTimeText; }
  // The formats the browser's fields get (picker notation).
  std::string EffectiveDateFormat() const;
  std::string EffectiveTimeFormat() const;

  TExtObject* DateField() const { return FDateField; }
  TExtObject* TimeField() const { return FTimeField; }

  // --- value control ------------------------------------------------------------------------------------
  int GetFormControlCount() override;
  TExtObject* GetFormControl(int Index) override;
  void DoSetRemoteValue(int Index, const std::string& Value) override;

 protected:
  void ConfigJSClasses(bool First) override;
  void BeforeLoadCompleted() override;
  void LoadCompleted() override;
  void AfterNotifyAjax() override;
  void InternalSetText(const std::string& Value) override;
  void SetJSReadOnly(bool Value) override;
  void SetJSEnabled(bool Value) override;
  void InternalSetOnChange(bool Assigned) override;
  void InternalSetOnEdited(bool Assigned) override;
  void DoOnChange() override;
  bool SupportsClearButton() const override { return FKind != tZebDateTime; }

 private:
  static void CheckDateTime(TDateTime Value);
  void CreateTwins();
  void ComputeTexts();
  void UpdateText();
  // The date shows empty: the picker has a date and the value has no date part.
  bool ShowsNoDate() const;
  const TFormatSettings& Settings() const;
  // A limit as the date field's format shows it, "/" written as it is.
  std::string LimitText(TDateTime Value) const;
  void WireChange(TExtObject* Field, bool Wanted);
  void H_JSOnSelect(TExtObject*, const std::string&, TZebStrings& Params);

  TDateTime FDateTime;
  std::string FDateFormat = "dd/MM/yyyy";
  std::string FTimeFormat = "HH:mm:ss";
  TZebDateTimeKind FKind = tZebDate;
  TZebDateMode FDateMode = dtmDateOnly;
  TCalDayOfWeek FFirstDayOfWeek = dowMonday;
  bool FShowBlankDate = true;
  bool FUseSystemFormats = false;
  TDateTime FMinDate, FMaxDate;
  std::string FDateText, FTimeText;
  bool FChanged = false;
  TDateTime FPrevReported;
  bool FTwinsMade = false;
  TExtObject* FDateField = nullptr;
  TExtObject* FTimeField = nullptr;
  TExtObject* FContainer = nullptr;
};

class TZebDateTimePicker : public TZebCustomDateTimePicker {
  ZEB_PUBLISHED_CLASS(TZebDateTimePicker)
 public:
  explicit TZebDateTimePicker(TComponent* AOwner) : TZebCustomDateTimePicker(AOwner) {}
};

}  // namespace zeb
