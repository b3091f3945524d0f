// TZebDateTimePicker: twins by kind, texts both ways, formats and limits.

#include "controls/zeb_date_time_picker.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "components/zeb_container.h"
#include "controls/zeb_picker_format.h"
#include "js/ext_session.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/date_format.h"

namespace zeb {

namespace {

// Returns the local wall-clock time, truncated to whole seconds, using localtime_r.
TDateTime Now() {
  const std::time_t T = std::time(nullptr);
  std::tm Local{};
  localtime_r(&T, &Local);
  return EncodeDateTime(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min,
                        Local.tm_sec);
}

// A date from picture parts; day and month 0 are 1, two-digit years are
// 2000..2090 and 1991..1999. nullopt for an impossible date.
std::optional<TDateTime> PictureDate(const TPictureParts& P) {
  int Year = P.Year;
  // For example, 24 becomes 2024, 95 becomes 1995 and 90 becomes 2090. A year of 100 or more is
  // used as it is.
  if (Year < 100) Year += Year < 91 ? 2000 : 1900;
  try {
    return EncodeDateTime(Year, P.Month == 0 ? 1 : P.Month, P.Day == 0 ? 1 : P.Day);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

std::optional<TDateTime> PictureTime(const TPictureParts& P) {
  if (P.Hour > 23 || P.Minute > 59 || P.Second > 59) return std::nullopt;
  // A time is a fraction of a day. For example, 13:30:00 gives (13*60+30)*60 = 48600 seconds, and
  // 48600/86400 = 0.5625.
  return TDateTime{((P.Hour * 60.0 + P.Minute) * 60.0 + P.Second) / 86400.0};
}

}  // namespace

const TPublishedClass& TZebCustomDateTimePicker::StaticPublished() {
  using C = TZebCustomDateTimePicker;
  // Built once and chained to TZebFormControl's table. The names are the ones stored descriptions
  // set.
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebFormControl::StaticPublished())
          .DateTime("DateTime", &C::DateTime, &C::SetDateTime)
          .Str("DateFormat", &C::DateFormat, &C::SetDateFormat)
          .Str("TimeFormat", &C::TimeFormat, &C::SetTimeFormat)
          .Enum("Kind", &C::Kind, &C::SetKind)
          .Enum("DateMode", &C::DateMode, &C::SetDateMode)
          .Enum("FirstDayOfWeek", &C::FirstDayOfWeek, &C::SetFirstDayOfWeek)
          .Bool("ShowBlankDate", &C::ShowBlankDate, &C::SetShowBlankDate)
          .Bool("UseSystemFormats", &C::UseSystemFormats, &C::SetUseSystemFormats)
          .DateTime("MinDate", &C::MinDate, &C::SetMinDate)
          .DateTime("MaxDate", &C::MaxDate, &C::SetMaxDate)
          .Build();
  return Table;
}

const TPublishedClass& TZebDateTimePicker::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebDateTimePicker>(TZebCustomDateTimePicker::StaticPublished()).Build();
  return Table;
}

TZebCustomDateTimePicker::TZebCustomDateTimePicker(TComponent* AOwner) : TZebFormControl(AOwner) {
  // A new picker starts at the current local time. The UpdateText call at the end formats Text
  // from this time before anything is loaded.
  FDateTime = Now();
  FWidth = 120;
  FHeight = 22;
  FColor = clWindow;
  SetParentColor(false);
  FCursorEl = "inputEl";
  FIsLineEditor = true;
  // The twins depend on the kind, which may change until the picker is shown.
  FJSObjectList.FDefaultJSControlAutoCreate = false;
  UpdateText();
}

const TFormatSettings& TZebCustomDateTimePicker::Settings() const {
  // Inside a session thread this uses that session's settings. Outside one, it uses the library
  // defaults, so any text formatted outside a request follows the defaults.
  TExtThread* Session = CurrentSessionThread();
  return Session ? Session->GetFormatSettings() : ZebDefaultFormatSettings();
}

// --- properties ----------------------------------------------------------------------------------------------

TDateTime TZebCustomDateTimePicker::DateTime() const {
  // FDateTime always keeps both parts, and only the reported value is cut. For example, with
  // 45000.75 a date-only picker reports 45000 and a time picker reports 0.75.
  if (FKind == tZebDate && FDateMode == dtmDateOnly) return DatePart(FDateTime);
  if (FKind == tZebTime) return TimePart(FDateTime);
  return FDateTime;
}

void TZebCustomDateTimePicker::SetDateTime(TDateTime Value) {
  // The range check comes first, so an invalid value throws before anything changes. An equal
  // value returns without setting FChanged and without firing OnChangeValue. FChanged is what
  // makes AfterNotifyAjax send the new texts after the request.
  CheckDateTime(Value);
  if (Value == FDateTime) return;
  FDateTime = Value;
  FChanged = true;
  UpdateText();
  DoOnChangeValue();
}

void TZebCustomDateTimePicker::SetDateFormat(const std::string& Value) {
  FDateFormat = Value;
  UpdateText();
}

void TZebCustomDateTimePicker::SetTimeFormat(const std::string& Value) {
  FTimeFormat = Value;
  UpdateText();
}

void TZebCustomDateTimePicker::SetKind(TZebDateTimeKind Value) {
  // Once the twins exist, the kind is fixed, because their browser classes were chosen from the
  // kind.
  if (Value == FKind || FTwinsMade) return;
  FKind = Value;
  UpdateText();
}

void TZebCustomDateTimePicker::SetDateMode(TZebDateMode Value) {
  FDateMode = Value;
  UpdateText();
}

void TZebCustomDateTimePicker::SetShowBlankDate(bool Value) {
  FShowBlankDate = Value;
  UpdateText();
}

void TZebCustomDateTimePicker::SetUseSystemFormats(bool Value) {
  FUseSystemFormats = Value;
  UpdateText();
}

std::string TZebCustomDateTimePicker::EffectiveDateFormat() const {
  // With UseSystemFormats set, formats derived from the session's settings are used. The stored
  // DateFormat is kept but not used.
  return FUseSystemFormats ? PickerSystemDateFormat(Settings()) : FDateFormat;
}

std::string TZebCustomDateTimePicker::EffectiveTimeFormat() const {
  return FUseSystemFormats ? PickerSystemTimeFormat(Settings()) : FTimeFormat;
}

std::string TZebCustomDateTimePicker::LimitText(TDateTime Value) const {
  // The min and max limits travel as text in the effective date format. The configs in
  // LoadCompleted and the setMinValue/setMaxValue calls both use this text.
  return FormatDateTime(PickerFormatToDesktop(EffectiveDateFormat(), "/"), Value, Settings());
}

void TZebCustomDateTimePicker::CheckDateTime(TDateTime Value) {
  // Formatting and the browser's texts know the years 1 to 9999 only.
  if (!IsValidDateTime(Value)) throw std::invalid_argument("Invalid date");
}

void TZebCustomDateTimePicker::SetMinDate(TDateTime Value) {
  CheckDateTime(Value);
  // A limit with value 0 means no limit, so the other bound is checked only when it is set. During
  // loading or outside web mode the new limit is only stored, and LoadCompleted sends it as a
  // config later.
  if (FMaxDate.Value != 0 && Value.Value > FMaxDate.Value)
    throw std::invalid_argument("Date exceeds maximum of " + LimitText(FMaxDate));
  if (Value == FMinDate) return;
  FMinDate = Value;
  if (FWebMode && !FIsLoading && FDateField) JSCall("setMinValue", {LimitText(Value)}, FDateField);
}

void TZebCustomDateTimePicker::SetMaxDate(TDateTime Value) {
  CheckDateTime(Value);
  // This is the mirror of SetMinDate. A max below an existing min throws, and the error text names
  // that min.
  if (FMinDate.Value != 0 && FMinDate.Value > Value.Value)
    throw std::invalid_argument("Date is less than minimum of " + LimitText(FMinDate));
  if (Value == FMaxDate) return;
  FMaxDate = Value;
  if (FWebMode && !FIsLoading && FDateField) JSCall("setMaxValue", {LimitText(Value)}, FDateField);
}

void TZebCustomDateTimePicker::UpdateText() {
  // The format follows the kind. A time picker uses the time format. A date-and-time picker, or a
  // date picker in dtmDateTime mode, uses the date format, a space, then the time format. Any
  // other picker uses the date format alone.
  std::string Format = FDateFormat;
  if (FKind == tZebTime)
    Format = FTimeFormat;
  else if (FKind == tZebDateTime || FDateMode == dtmDateTime)
    Format = FDateFormat + " " + FTimeFormat;
  FText = ShowsNoDate() ? std::string() : FormatDateTime(PickerFormatToDesktop(Format), DateTime(), Settings());
}

bool TZebCustomDateTimePicker::ShowsNoDate() const {
  // A value with no date part (0, or a time that stayed when the date was
  // cleared) is an empty date, not 30/12/1899.
  return FKind != tZebTime && FShowBlankDate && DatePart(FDateTime).Value == 0;
}

void TZebCustomDateTimePicker::InternalSetText(const std::string& Value) {
  // Blank text, and text that does not parse, both set the value to 0. The second UpdateText is
  // needed because SetDateTime returns early on an equal value, and this call still reformats what
  // was typed into the picker's own format.
  const std::string T = Trim(Value);
  std::optional<TDateTime> Parsed;
  if (!T.empty()) {
    if (FKind == tZebTime)
      Parsed = StrToTime(T, Settings());
    else if (FKind == tZebDateTime || FDateMode == dtmDateTime)
      Parsed = StrToDateTime(T, Settings());
    else
      Parsed = StrToDate(T, Settings());
  }
  SetDateTime(Parsed.value_or(TDateTime{0}));
  UpdateText();
}

void TZebCustomDateTimePicker::ComputeTexts() {
  const bool NoDate = ShowsNoDate();
  // The date text uses zebDateTimeToString, not the display format, so it is independent of the
  // user's settings.
  FDateText = NoDate ? std::string() : zebDateTimeToString(FDateTime);
  // The time field of a date-and-time picker keeps a time without a date.
  if (NoDate && FDateTime.Value == 0)
    FTimeText.clear();
  else  // the format's ":" stays ":" whatever the settings' time separator
    FTimeText = FormatDateTime(PickerFormatToDesktop(EffectiveTimeFormat(), ":"), FDateTime, Settings());
}

// --- twins -----------------------------------------------------------------------------------------------------

void TZebCustomDateTimePicker::ConfigJSClasses(bool) {
  // Date and time pickers use a single field as the main object. A date-and-time picker uses a
  // container as the main object, with two named sub-objects, "date" and "time".
  if (FKind == tZebDate) {
    FJSObjectList.SetDefaultJSClassName("Ext.form.field.Date");
  } else if (FKind == tZebTime) {
    FJSObjectList.SetDefaultJSClassName("Ext.form.field.Time");
  } else {
    FJSObjectList.SetDefaultJSClassName("Ext.form.FieldContainer");
    FJSObjectList.SetJSClasses("date", "Ext.form.field.Date");
    FJSObjectList.SetJSClasses("time", "Ext.form.field.Time");
  }
}

// Returns 0 until the twins exist. After that it returns 2 for a date-and-time picker and 1
// otherwise.
int TZebCustomDateTimePicker::GetFormControlCount() { return FKind == tZebDateTime ? (FTwinsMade ? 2 : 0) : (FTwinsMade ? 1 : 0); }

TExtObject* TZebCustomDateTimePicker::GetFormControl(int Index) {
  // The indices match DoSetRemoteValue. For a time picker, index 0 is the time field. Otherwise
  // index 0 is the date field and, for a date-and-time picker only, index 1 is the time field.
  if (Index == 0) return FKind == tZebTime ? FTimeField : FDateField;
  if (Index == 1 && FKind == tZebDateTime) return FTimeField;
  return nullptr;
}

void TZebCustomDateTimePicker::CreateTwins() {
  // FTwinsMade is set before anything is created. If JSCreateControl returns null, no retry
  // happens and the kind stays locked.
  if (FTwinsMade || !FWebMode) return;
  FTwinsMade = true;
  ConfigJSClasses(false);
  TExtObject* Main = FJSObjectList.JSCreateControl("@");
  if (!Main) return;
  if (FKind == tZebDateTime) {
    FContainer = Main;
    FDateField = FJSObjectList.JSCreateControl("date");
    FTimeField = FJSObjectList.JSCreateControl("time");
    // The fields render font and style, the container does not.
    FJSObjectList.SetControlOptions("@", {});
    FJSObjectList.SetControlOptions("date", {jsRenderFont, jsRenderStyle});
    FJSObjectList.SetControlOptions("time", {jsRenderFont, jsRenderStyle});
    if (TExtThread* Session = CurrentSessionThread()) {
      Session->RelocateObject(FDateField, FContainer);
      Session->RelocateObject(FTimeField, FContainer);
    }
    JSConfig("labelSeparator", {" "}, FTimeField);
    FJSHelper.JSConfigText("layout", "{type:\"hbox\",align:\"stretch\"}", FContainer);
    JSConfig("border", {"none"}, FContainer);
    // The flex values 10 and 7 split the container's width, so the date field gets about 59
    // percent.
    JSConfig("flex", {10}, FDateField);
    JSConfig("flex", {7}, FTimeField);
    FJSHelper.JSConfigText(
        "items", "[" + RemoveJSDelimeter(FDateField->FJSName) + "," + RemoveJSDelimeter(FTimeField->FJSName) + "]",
        FContainer);
  } else if (FKind == tZebDate) {
    FDateField = Main;
  } else {
    FTimeField = Main;
  }
  // Only a TZebContainer parent gets the main object inserted.
  if (auto* Parent = dynamic_cast<TZebContainer*>(this->Parent())) Parent->InsertJSControl(Main);
}

void TZebCustomDateTimePicker::BeforeLoadCompleted() {
  // The twins are created first, so the base class's step already runs with the fields in place.
  CreateTwins();
  TZebFormControl::BeforeLoadCompleted();
}

void TZebCustomDateTimePicker::LoadCompleted() {
  // The load configs below already carry the value, so FChanged is cleared. FPrevReported starts
  // at this value, so the first change event is reported only when the value really differs from
  // it.
  FChanged = false;
  ComputeTexts();
  FPrevReported = FDateTime;
  if (FDateField) {
    JSConfig("value", {JSStatement("_pd_(\"" + FDateText + "\")")}, FDateField);
    if (FMinDate.Value != 0) JSConfig("minValue", {LimitText(FMinDate)}, FDateField);
    if (FMaxDate.Value != 0) JSConfig("maxValue", {LimitText(FMaxDate)}, FDateField);
    // dowLocaleDefault gives 1; any other day is sent as its enum ordinal plus one.
    JSConfig("startDay", {FFirstDayOfWeek == dowLocaleDefault ? 1 : static_cast<int>(FFirstDayOfWeek) + 1}, FDateField);
  }
  if (FTimeField) {
    JSConfig("value", {FTimeText}, FTimeField);
    if (FKind == tZebDateTime && !Visible()) JSConfig("hidden", {true}, FTimeField);
  }
  TZebFormControl::LoadCompleted();
  if (FTimeField) JSConfig("format", {PickerFormatToExt(EffectiveTimeFormat())}, FTimeField);
  if (FDateField) {
    std::string Format = EffectiveDateFormat();
    if (FDateMode == dtmDateTime) Format += " " + EffectiveTimeFormat();
    const std::string ExtFormat = PickerFormatToExt(Format);
    JSConfig("format", {ExtFormat}, FDateField);
    JSConfig("altFormats", {PickerExtAltFormats(ExtFormat)}, FDateField);
  }
}

void TZebCustomDateTimePicker::AfterNotifyAjax() {
  TZebFormControl::AfterNotifyAjax();
  // Only a value changed on the server during this request, and only once the twins exist, is
  // sent. This happens once, after the handlers ran.
  if (!FChanged || !FTwinsMade) return;
  FChanged = false;
  ComputeTexts();
  if (FDateField) SetOriginalValueRaw("_pd_(\"" + FDateText + "\")", FDateField);
  if (FTimeField) SetOriginalValue(FTimeText, FTimeField);
}

void TZebCustomDateTimePicker::SetJSReadOnly(bool Value) {
  // A date-and-time picker has two fields, so both get the read-only state.
  for (TExtObject* Field : {FDateField, FTimeField})
    if (Field) JSProperty("readOnly", Value, Field, "setReadOnly");
}

void TZebCustomDateTimePicker::SetJSEnabled(bool Value) {
  TZebFormControl::SetJSEnabled(Value);
  // In a date-and-time picker the base call reaches the container, so the time field is disabled
  // explicitly as well.
  if (FKind == tZebDateTime && FTimeField) JSProperty("disabled", !Value, FTimeField, "setDisabled");
}

// --- values from the browser ------------------------------------------------------------------------------

void TZebCustomDateTimePicker::DoSetRemoteValue(int Index, const std::string& Value) {
  // The date field posts "yyyymmdd", followed by "hhnnss" in dtmDateTime mode. For example,
  // "20240315143000" becomes 15 March 2024, 14:30:00. A part that does not read keeps its old
  // value. An empty date clears only the date and keeps the time. FChanged stays unset, so a value
  // that came from the browser is not sent back to it.
  const std::string T = Trim(Value);
  TDateTime Date = DatePart(FDateTime), Time = TimePart(FDateTime);
  // A time as the browser's time field posts it ("hh:nn:ss"); kept when it does not read.
  auto ReadTime = [&](const std::string& Text) {
    if (Text.empty()) return TDateTime{0};
    // The posted ":" is replaced by the settings' time separator before parsing. For example, with
    // "." as the separator, "14:30:00" is read as "14.30.00".
    const std::string Local = ReplaceAll(Text, ":", std::string(1, Settings().TimeSeparator));
    return StrToTime(Local, Settings()).value_or(Time);
  };
  if (Index == 0 && FKind == tZebTime) {
    Time = ReadTime(T);
  } else if (Index == 0) {
    if (T.empty()) {
      Date = TDateTime{0};
    } else {
      Date = PictureDate(ReadPicture(std::string_view(T).substr(0, 8), "yyyymmdd")).value_or(Date);
      if (FDateMode == dtmDateTime && T.size() > 8)
        Time = PictureTime(ReadPicture(std::string_view(T).substr(8, 6), "hhnnss")).value_or(Time);
    }
  } else if (Index == 1) {
    // A posted "null" from the time field changes nothing.
    if (SameText(T, "null")) return;
    Time = ReadTime(T);
  } else {
    return;
  }
  const TDateTime New = CombineDateTime(Date, Time);
  if (New == FDateTime) return;
  FDateTime = New;
  UpdateText();
  DoOnChangeValue();
}

// --- events ----------------------------------------------------------------------------------------------------

void TZebCustomDateTimePicker::WireChange(TExtObject* Field, bool Wanted) {
  // A field that does not exist is skipped. JSHasEvent keeps each handler from being added twice.
  // Both handlers are removed together when the events are no longer wanted.
  if (!Field) return;
  const auto Change = TZebEventHandler::Of<TZebFormControl>(this, &TZebFormControl::H_JSOnChange);
  const auto Select = TZebEventHandler::Of(this, &TZebCustomDateTimePicker::H_JSOnSelect);
  if (!Wanted) {
    JSRemoveEvent("change", Field, Change);
    JSRemoveEvent("select", Field, Select);
    return;
  }
  if (!JSHasEvent("change", Field, Change))
    JSAddEvent("change", {"This", "%0.nm", "newValue", "_xl_(%1)", "oldValue", "_xl_(%2)"}, Field, Change);
  if (!JSHasEvent("select", Field, Select)) JSAddEvent("select", {"This", "%0.nm"}, Field, Select);
}

void TZebCustomDateTimePicker::InternalSetOnChange(bool Assigned) {
  const bool Wanted = EventWanted(evChanged, Assigned);
  WireChange(FDateField, Wanted);
  WireChange(FTimeField, Wanted);
}

void TZebCustomDateTimePicker::InternalSetOnEdited(bool Assigned) {
  const bool Wanted = EventWanted(evEdited, Assigned);
  const auto Edited = TZebEventHandler::Of<TZebFormControl>(this, &TZebFormControl::H_JSOnEdited);
  for (TExtObject* Field : {FDateField, FTimeField}) {
    if (!Field) continue;
    if (!Wanted)
      JSRemoveEvent("edited", Field, Edited);
    else if (!JSHasEvent("edited", Field, Edited))
      JSAddEvent("edited", {"This", "%0.nm"}, Field, Edited);
  }
}

// A select is treated as a change. DoOnChange filters out a value that has already been reported.
void TZebCustomDateTimePicker::H_JSOnSelect(TExtObject*, const std::string&, TZebStrings&) { DoOnChange(); }

void TZebCustomDateTimePicker::DoOnChange() {
  // Only a value the application has not seen yet is a change.
  if (FDateTime == FPrevReported) return;
  // Select and change can both deliver the same value, so FPrevReported lets only the first one
  // reach the application.
  FPrevReported = FDateTime;
  TZebFormControl::DoOnChange();
}

}  // namespace zeb
