// The date and time picker: picker formats in the client library's notation,
// the texts sent and read back, the twins of each kind, limits and the change
// event.

#include "controls/controls_fixture.h"
#include "controls/zeb_date_time_picker.h"
#include "controls/zeb_picker_format.h"
#include "platform/date_format.h"
#include "platform/published_properties.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace {

using testing::TwinName;

// The table shows the mapping. A doubled day or month ("dd", "MM") becomes the padded letter ("d",
// "m"). A single one ("d", "M") becomes the unpadded letter ("j", "n"). Both "tt" and "t" become
// "A".
TEST(PickerFormat, ToTheClientNotation) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"dd/MM/yyyy", "d/m/Y"},   {"HH:mm:ss", "H:i:s"},       {"d.M.yy", "j.n.y"},
      {"dddd, MMMM d, yyyy", "l, F j, Y"}, {"ddd dd MMM", "D d M"}, {"hh:mm tt", "h:i A"},
      {"h:m:s t", "g:i:s A"},    {"H", "G"},                   {"yyyy-MM-dd HH:mm", "Y-m-d H:i"},
      {"S", "s"},
  };
  // The picker text is streamed with a failure so the failing row of the table can be identified.
  for (const auto& [Picker, Ext] : Cases) EXPECT_EQ(PickerFormatToExt(Picker), Ext) << Picker;
}

// Every other mix of padded and unpadded day, month and short/long year is listed, in a fixed
// order. For example, "j.n.y" has three two-way choices, so it yields 2*2*2-1 = 7 alternatives. A
// format with no day or month ("H:i") yields an empty text.
TEST(PickerFormat, OtherFormsOfADateKeepTheFieldsOrder) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"d/m/Y", "j/m/Y|d/n/Y|j/n/Y"},
      {"j.n.y", "d.n.y|j.m.y|d.m.y|j.n.Y|d.n.Y|j.m.Y|d.m.Y"},
      {"Y-m-d", "Y-m-j|Y-n-d|Y-n-j"},
      // The time part of a date-and-time field stays as it is.
      {"d/m/Y H:i", "j/m/Y H:i|d/n/Y H:i|j/n/Y H:i"},
      // Names and escaped letters have no other form.
      {"l, F d", "l, F j"},
      {"\\d\\a\\y: d", "\\d\\a\\y: j"},
      {"H:i", ""},
  };
  for (const auto& [Format, Alt] : Cases) EXPECT_EQ(PickerExtAltFormats(Format), Alt) << Format;
}

// Default settings give the US order. After the change, the '/' in ShortDateFormat takes the
// DateSeparator ('.') and the desktop month "mm" becomes "MM". Likewise "hh:nn" becomes "HH.mm",
// with the minute letters "nn" becoming "mm".
TEST(PickerFormat, SystemFormatsInPickerNotation) {
  TFormatSettings S;
  EXPECT_EQ(PickerSystemDateFormat(S), "MM/dd/yyyy");
  EXPECT_EQ(PickerSystemTimeFormat(S), "HH:mm:ss");
  S.ShortDateFormat = "dd/mm/yyyy";
  S.DateSeparator = '.';
  S.LongTimeFormat = "hh:nn";
  S.TimeSeparator = '.';
  EXPECT_EQ(PickerSystemDateFormat(S), "dd.MM.yyyy");
  EXPECT_EQ(PickerSystemTimeFormat(S), "HH.mm");
  // And through the desktop formatter: month and minute stay apart.
  EXPECT_EQ(FormatDateTime(PickerFormatToDesktop("dd/MM/yyyy HH:mm:ss tt"), EncodeDateTime(2024, 2, 29, 13, 5, 9), {}),
            "29/02/2024 01:05:09 PM");
}

// ReadPicture takes digits by position from the picture. "yyyymmdd" reads 2024/02/29 from
// "20240229". A part whose digits are not numbers ("xx") reads as 0 on its own, and the other
// parts keep their values.
TEST(PickerFormat, Pictures) {
  struct TCase {
    const char* Text;
    const char* Picture;
    TPictureParts Expected;
  };
  const std::vector<TCase> Cases = {
      {"20240229", "yyyymmdd", {2024, 2, 29, 0, 0, 0}},
      {"134507", "hhnnss", {0, 0, 0, 13, 45, 7}},
      {"2024 229", "yyyymmdd", {2024, 2, 29, 0, 0, 0}},  // blanks skipped
      {"2024", "yyyymmdd", {0, 0, 0, 0, 0, 0}},           // wrong length: every part 0
      {"2024xx29", "yyyymmdd", {2024, 0, 29, 0, 0, 0}},
  };
  for (const TCase& C : Cases) {
    const TPictureParts P = ReadPicture(C.Text, C.Picture);
    // Comparing all six parts as one vector shows every wrong part in a single failure message.
    EXPECT_EQ(std::vector<int>({P.Year, P.Month, P.Day, P.Hour, P.Minute, P.Second}),
              std::vector<int>({C.Expected.Year, C.Expected.Month, C.Expected.Day, C.Expected.Hour,
                                C.Expected.Minute, C.Expected.Second}))
        << C.Text;
  }
}

// Fixture for picker tests. Each picker is named "Picker1", and its kind is set before its value.
class Picker : public testing::ContainerTest {
 protected:
  TZebDateTimePicker* MakePicker(TZebDateTimeKind Kind, TDateTime Value) {
    auto* P = Make<TZebDateTimePicker>("Picker1");
    P->SetKind(Kind);
    P->SetDateTime(Value);
    return P;
  }
  // 29 Feb 2024 13:45:00. A leap day with an afternoon hour checks day padding, the 24-hour clock
  // and the time part at once.
  const TDateTime Leap = EncodeDateTime(2024, 2, 29, 13, 45, 0);
};

// Each case builds a picker, ends the first request and looks for fragments in the config literal
// of the date twin, the time twin, or both.
TEST_F(Picker, LoadsItsTextsFormatsAndFirstDay) {
  struct TCase {
    const char* Name;
    TZebDateTimeKind Kind;
    TDateTime Value;
    std::function<void(TZebDateTimePicker*)> Setup;
    std::vector<std::string> Date, Time;  // parts of the fields' config literals
  };
  // "_pd_" carries the value as yyyymmddhhnnss, so Leap is "20240229134500". A zero value gives ""
  // while blank dates are shown, and "18991230000000" when they are not. startDay counts Monday as
  // 1 and Sunday as 7. Limits are written dd/mm/yyyy.
  const std::vector<TCase> Cases = {
      {"defaults", tZebDate, Leap, nullptr,
       {"value:_pd_(\"20240229134500\")", "format:\"d/m/Y\"", "altFormats:\"j/m/Y|d/n/Y|", "startDay:1"}, {}},
      {"blank date", tZebDate, TDateTime{0}, nullptr, {"value:_pd_(\"\")"}, {}},
      {"no blank date", tZebDate, TDateTime{0}, [](TZebDateTimePicker* P) { P->SetShowBlankDate(false); },
       {"value:_pd_(\"18991230000000\")"}, {}},
      {"time of zero", tZebTime, TDateTime{0}, nullptr, {}, {"value:\"00:00:00\"", "format:\"H:i:s\""}},
      {"Sunday first", tZebDate, Leap, [](TZebDateTimePicker* P) { P->SetFirstDayOfWeek(dowSunday); },
       {"startDay:7"}, {}},
      {"locale's first day", tZebDate, Leap, [](TZebDateTimePicker* P) { P->SetFirstDayOfWeek(dowLocaleDefault); },
       {"startDay:1"}, {}},
      {"date and time mode", tZebDate, Leap, [](TZebDateTimePicker* P) { P->SetDateMode(dtmDateTime); },
       {"format:\"d/m/Y H:i:s\""}, {}},
      {"limits", tZebDate, Leap,
       [](TZebDateTimePicker* P) {
         P->SetMinDate(EncodeDateTime(2024, 1, 5));
         P->SetMaxDate(EncodeDateTime(2024, 12, 31));
       },
       {"minValue:\"05/01/2024\"", "maxValue:\"31/12/2024\""}, {}},
      {"both", tZebDateTime, Leap, [](TZebDateTimePicker* P) { P->SetTimeFormat("HH:mm"); },
       {"flex:10", "value:_pd_(\"20240229134500\")", "format:\"d/m/Y\""},
       {"labelSeparator:\" \"", "flex:7", "value:\"13:45\"", "format:\"H:i\""}},
  };
  // TearDown then SetUp gives each case a fresh fixture, so the pickers of earlier cases do not
  // reach this reply.
  for (const TCase& C : Cases) {
    TearDown();
    SetUp();
    TZebDateTimePicker* P = MakePicker(C.Kind, C.Value);
    if (C.Setup) C.Setup(P);
    // EndRequest returns the reply of the request, where the twins' literals are found.
    const std::string Reply = EndRequest();
    if (!C.Date.empty()) {
      // An ASSERT inside the loop ends the whole test, not just this case. This keeps Literal from
      // being handed a null twin.
      ASSERT_NE(P->DateField(), nullptr) << C.Name;
      const std::string Lit = Literal(Reply, TwinName(P->DateField()));
      for (const std::string& Part : C.Date) EXPECT_TRUE(Has(Lit, Part)) << C.Name << ": " << Part << " in " << Lit;
    }
    if (!C.Time.empty()) {
      ASSERT_NE(P->TimeField(), nullptr) << C.Name;
      const std::string Lit = Literal(Reply, TwinName(P->TimeField()));
      for (const std::string& Part : C.Time) EXPECT_TRUE(Has(Lit, Part)) << C.Name << ": " << Part << " in " << Lit;
    }
  }
}

// In the date-and-time kind, the main twin is a FieldContainer. It lays out the date field and
// then the time field side by side.
TEST_F(Picker, DateAndTimeSitInAContainerInTheParent) {
  TZebDateTimePicker* P = MakePicker(tZebDateTime, Leap);
  const std::string Reply = EndRequest();
  const std::string Main = P->GetThisJSName();
  const std::string Lit = Literal(Reply, Main);
  EXPECT_TRUE(Has(Reply, Main + "=new Ext.form.FieldContainer(")) << Reply;
  EXPECT_TRUE(Has(Lit, "layout:{type:\"hbox\",align:\"stretch\"}")) << Lit;
  EXPECT_TRUE(Has(Lit, "items:[" + TwinName(P->DateField()) + "," + TwinName(P->TimeField()) + "]")) << Lit;
  // The fields exist before the container that names them.
  EXPECT_LT(Reply.find(TwinName(P->TimeField()) + "=new"), Reply.find(Main + "=new")) << Reply;
  // Each field posts its own value, so there is one form control per field. ValuesFromTheBrowser
  // posts the time field's value under index 1.
  EXPECT_EQ(P->GetFormControlCount(), 2);
}

// Before is 14 Jul 2023 08:30. The browser's text changes only its own part. A date text keeps
// 08:30, and a time text keeps the day. Text that can't be read, like "20240231" or "25:99",
// leaves Before unchanged.
TEST_F(Picker, ValuesFromTheBrowser) {
  struct TCase {
    const char* Name;
    TZebDateTimeKind Kind;
    TZebDateMode Mode;
    int Index;
    std::string Text;
    TDateTime Expected;
  };
  const TDateTime Before = EncodeDateTime(2023, 7, 14, 8, 30, 0);
  // Fourteen digits carry a time, but date-only mode keeps the old 08:30. An empty date leaves
  // only the time part, so the date part is 0. A wrong-length text gives 2000-01-01 with the time
  // kept.
  const std::vector<TCase> Cases = {
      {"a date keeps the time", tZebDate, dtmDateOnly, 0, "20240229", EncodeDateTime(2024, 2, 29, 8, 30)},
      {"fourteen digits, date mode", tZebDate, dtmDateOnly, 0, "20240229134500", EncodeDateTime(2024, 2, 29, 8, 30)},
      {"fourteen digits, date-time mode", tZebDate, dtmDateTime, 0, "20240229134500",
       EncodeDateTime(2024, 2, 29, 13, 45)},
      {"empty date", tZebDate, dtmDateOnly, 0, "", TDateTime{TimePart(Before).Value}},
      {"wrong length", tZebDate, dtmDateOnly, 0, "2024", EncodeDateTime(2000, 1, 1, 8, 30)},
      {"impossible date is ignored", tZebDate, dtmDateOnly, 0, "20240231", Before},
      {"time picker", tZebTime, dtmDateOnly, 0, "13:45:07", EncodeDateTime(2023, 7, 14, 13, 45, 7)},
      {"time picker, empty", tZebTime, dtmDateOnly, 0, "", EncodeDateTime(2023, 7, 14)},
      {"time field of both", tZebDateTime, dtmDateOnly, 1, "23:59:00", EncodeDateTime(2023, 7, 14, 23, 59)},
      {"time field null", tZebDateTime, dtmDateOnly, 1, "NULL", Before},
      {"time field nonsense", tZebDateTime, dtmDateOnly, 1, "25:99", Before},
  };
  for (const TCase& C : Cases) {
    TearDown();
    SetUp();
    // Every case starts from Before, so each expected value is checked against the same earlier
    // value.
    TZebDateTimePicker* P = MakePicker(C.Kind, Before);
    P->SetDateMode(C.Mode);
    EndRequest();
    // The first request ends before the browser's value arrives, as in a real later ajax request.
    NextAjaxRequest();
    P->DoSetRemoteValue(C.Index, C.Text);
    // Once the picker has been shown, SetKind has no effect, and the assertion below checks this.
    P->SetKind(tZebDateTime);  // shown already: the kind stays
    EXPECT_EQ(P->Kind(), C.Kind) << C.Name;
    // The whole value, whatever the kind shows.
    P->SetDateMode(dtmDateTime);
    if (C.Kind == tZebDate) {
      EXPECT_EQ(P->DateTime(), C.Expected) << C.Name << ": " << DateTimeToISO(P->DateTime());
    }
    if (C.Kind == tZebDateTime) {
      EXPECT_EQ(P->DateTime(), C.Expected) << C.Name << ": " << DateTimeToISO(P->DateTime());
    }
    if (C.Kind == tZebTime) {
      // A time picker's DateTime() holds only a time, so only the time part of the expected value
      // is compared.
      EXPECT_EQ(P->DateTime(), TimePart(C.Expected)) << C.Name;
    }
    // Ending this request keeps the next TearDown from finding a request still open.
    EndRequest();
  }
}

TEST_F(Picker, TheTimeTextKeepsColonsWhateverTheSeparator) {
  // The global default settings are changed for this test. The copy is put back before the last
  // check, so later tests do not inherit '.' as the separator.
  const TFormatSettings Saved = ZebDefaultFormatSettings();
  ZebDefaultFormatSettings().TimeSeparator = '.';
  TZebDateTimePicker* P = MakePicker(tZebTime, Leap);
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Literal(Reply, TwinName(P->TimeField())), "value:\"13:45:00\"")) << Reply;
  // The posted "hh:nn:ss" is read with the settings' separator.
  NextAjaxRequest();
  P->DoSetRemoteValue(0, "07:08:09");
  EndRequest();
  ZebDefaultFormatSettings() = Saved;
  // Only the time part is compared, so the date used to build the expected value has no effect.
  EXPECT_EQ(P->DateTime(), TimePart(EncodeDateTime(2024, 1, 1, 7, 8, 9)));
}

// A stored description sets the value and the limits, as days (the desktop
// form) or as ISO texts; they reach the first reply, and the text form reads
// back as days. Values the picker cannot hold are refused with the property.
TEST_F(Picker, ADescriptionSetsTheValueAndTheLimits) {
  // The days form and the ISO form must give these same three fragments. 45351.572916666664 is 29
  // Feb 2024 plus 13.75/24 of a day, 45296 is 5 Jan 2024 and 45657 is 31 Dec 2024.
  const std::vector<std::string> LeapParts = {"value:_pd_(\"20240229134500\")", "minValue:\"05/01/2024\"",
                                         "maxValue:\"31/12/2024\""};
  struct TCase {
    const char* Name;
    std::string Lines;
    std::vector<std::string> Date;  // parts of the date field's config literal
    std::string Error;              // part of the message of a refused description
  };
  // Properties are applied in the order written. In "limits that cross", MaxDate (5 Jan) is
  // already set when MinDate (31 Dec) arrives, so MinDate is refused and the message quotes the
  // existing maximum.
  const std::vector<TCase> Cases = {
      {"days", "DateTime = 45351.572916666664\n  MinDate = 45296\n  MaxDate = 45657.0", LeapParts, ""},
      {"ISO texts", "DateTime = '2024-02-29 13:45:00'\n  MinDate = '2024-01-05'\n  MaxDate = '2024-12-31'", LeapParts, ""},
      {"a whole day", "DateTime = 45351", {"value:_pd_(\"20240229000000\")"}, ""},
      {"limits that cross", "MaxDate = 45296\n  MinDate = 45657", {},
       "Invalid value for property \"MinDate\": Date exceeds maximum of 05/01/2024"},
      {"after the year 9999", "DateTime = 2958466", {}, "Invalid value \"2958466\" for property \"DateTime\""},
      {"before the year 1", "MinDate = -693594.5", {}, "for property \"MinDate\": expected a date-time"},
      {"not a date", "MaxDate = 'soon'", {}, "Invalid value \"soon\" for property \"MaxDate\""},
      {"a name", "DateTime = Today", {}, "Property \"DateTime\" expects a date-time, got identifier Today"},
  };
  for (const TCase& C : Cases) {
    TearDown();
    SetUp();
    auto* P = Make<TZebDateTimePicker>("Picker1");
    // The lines are wrapped in a one-object description for Picker1, indented as its properties.
    const TStoredObject Tree = ParseStoredText("object Picker1: TZebDateTimePicker\n  " + C.Lines + "\nend\n");
    TPropertyContext Context;
    // Context.Root is the picker, so references in the description are resolved against it.
    Context.Root = P;
    if (!C.Error.empty()) {
      try {
        ApplyStoredProperties(*P, Tree.Properties, Context);
        // ADD_FAILURE does not stop the test, so the request is still ended and the loop goes on.
        ADD_FAILURE() << C.Name << ": accepted";
      } catch (const std::exception& E) {
        EXPECT_NE(std::string(E.what()).find(C.Error), std::string::npos) << C.Name << ": " << E.what();
      }
      // The request is ended even after a refusal, so the next case's TearDown starts clean.
      EndRequest();
      continue;
    }
    // If the apply throws here, the test ends instead of reading the twins of a half-applied
    // picker.
    ASSERT_NO_THROW(ApplyStoredProperties(*P, Tree.Properties, Context)) << C.Name;
    const std::string Reply = EndRequest();
    const std::string Lit = Literal(Reply, TwinName(P->DateField()));
    for (const std::string& Part : C.Date) EXPECT_TRUE(Has(Lit, Part)) << C.Name << ": " << Part << " in " << Lit;
  }
  // The text form: days, exact, read back as they were given.
  TearDown();
  SetUp();
  auto* P = MakePicker(tZebDateTime, Leap);
  P->SetMinDate(EncodeDateTime(2024, 1, 5));
  // 5 Jan 2024 reads back as the whole day number 45296. A limit never set reads as "0".
  EXPECT_EQ(GetPropertyText(*P, "MinDate"), "45296");
  EXPECT_EQ(GetPropertyText(*P, "MaxDate"), "0");
  // The value is written back from its own text, and it must come back exactly as Leap. This shows
  // the days text keeps enough digits for the time part.
  SetPropertyText(*P, "DateTime", GetPropertyText(*P, "DateTime"));
  EXPECT_EQ(P->DateTime(), Leap);
  EndRequest();
}

// A limit that would pass the other one throws with the other limit, formatted dd/mm/yyyy, in its
// message. The limit being set keeps its old value.
TEST_F(Picker, LimitsThatWouldCrossRaise) {
  TZebDateTimePicker* P = MakePicker(tZebDate, Leap);
  P->SetMaxDate(EncodeDateTime(2024, 3, 1));
  try {
    P->SetMinDate(EncodeDateTime(2024, 3, 2));
    FAIL() << "no error";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Date exceeds maximum of 01/03/2024");
  }
  // The refused minimum leaves MinDate unset (0), not at the value that was tried.
  EXPECT_EQ(P->MinDate(), TDateTime{0});
  P->SetMinDate(EncodeDateTime(2024, 2, 1));
  try {
    P->SetMaxDate(EncodeDateTime(2024, 1, 1));
    FAIL() << "no error";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Date is less than minimum of 01/02/2024");
  }
  // The refused maximum leaves the earlier 1 Mar in place.
  EXPECT_EQ(P->MaxDate(), EncodeDateTime(2024, 3, 1));
  EndRequest();
  NextAjaxRequest();
  P->SetMinDate(EncodeDateTime(2024, 2, 10));
  const std::string Reply = EndRequest();
  // A limit changed after the first reply is sent as a setMinValue call on the existing field, not
  // as a new literal.
  EXPECT_TRUE(Has(Reply, TwinName(P->DateField()) + ".setMinValue(\"10/02/2024\");")) << Reply;
}

// One new value followed by two "select" events and one "change" event gives one OnChange call.
// The handler fires only when the value differs from the last one it reported.
TEST_F(Picker, ChangeFiresOncePerNewValueAndServerChangesAreSent) {
  TZebDateTimePicker* P = MakePicker(tZebDate, Leap);
  int Changes = 0;
  P->OnChange = [&](TObject*) { ++Changes; };
  std::string Reply = EndRequest();
  // The first reply must hook the field's "select" event, which is how the browser reports a pick.
  EXPECT_TRUE(Has(Reply, TwinName(P->DateField()) + ".on(\"select\",")) << Reply;
  TZebStrings Params;
  NextAjaxRequest();
  P->DoSetRemoteValue(0, "20240301");
  P->GetJSHelper()->HandleEvent("select", P->DateField(), Params);
  P->GetJSHelper()->HandleEvent("select", P->DateField(), Params);
  P->GetJSHelper()->HandleEvent("change", P->DateField(), Params);
  EndRequest();
  EXPECT_EQ(Changes, 1);
  // Set on the server: the browser's value and its unchanged state follow.
  NextAjaxRequest();
  P->SetDateTime(EncodeDateTime(2025, 12, 24, 18, 0));
  Reply = EndRequest();
  // A value set on the server is pushed with _sfv_ on form control 0 and the 14-digit _pd_ text.
  EXPECT_TRUE(Has(Reply, "_sfv_(" + TwinName(P->DateField()) + ",0,_pd_(\"20251224180000\"));")) << Reply;
  // The date kind's Text drops the 18:00 of the value and shows only the date.
  EXPECT_EQ(P->Text(), "24/12/2025");
  // Text set on the server is read in the session's short date order (mm/dd/yyyy).
  NextAjaxRequest();
  P->SetText("3/4/2025");
  // "3/4/2025" is read month first, so it gives 4 Mar 2025, not 3 Apr.
  EXPECT_EQ(P->DateTime(), EncodeDateTime(2025, 3, 4));
  P->SetText("not a date");
  // Text that can't be read clears the value to 0. Its Text is then empty because blank dates are
  // shown.
  EXPECT_EQ(P->DateTime(), TDateTime{0});
  EXPECT_EQ(P->Text(), "");
  EndRequest();
}

// A value without a date part (0, or the time that stays when the browser
// clears the date) reads back as an empty date on the server and in the
// browser, not as 30/12/1899; only ShowBlankDate off shows that date.
TEST_F(Picker, AClearedDateReadsBackEmpty) {
  // 13:45 with a date part of 0. This is what remains when the browser clears the date of Leap.
  const TDateTime TimeOnly = TimePart(Leap);
  struct TCase {
    const char* Name;
    TZebDateTimeKind Kind;
    TZebDateMode Mode;
    bool ShowBlank;
    TDateTime Value;
    std::string Text, DateText, TimeText;
  };
  // A time picker and ShowBlankDate off still show day zero ("18991230000000"). The blank rule
  // covers only kinds that show a date while ShowBlankDate is on.
  const std::vector<TCase> Cases = {
      {"date, zero", tZebDate, dtmDateOnly, true, TDateTime{0}, "", "", ""},
      {"date, a time without date", tZebDate, dtmDateOnly, true, TimeOnly, "", "", "13:45:00"},
      {"date-time mode, zero", tZebDate, dtmDateTime, true, TDateTime{0}, "", "", ""},
      {"date-time mode, a time without date", tZebDate, dtmDateTime, true, TimeOnly, "", "", "13:45:00"},
      {"date and time fields, zero", tZebDateTime, dtmDateOnly, true, TDateTime{0}, "", "", ""},
      {"date and time fields, a time without date", tZebDateTime, dtmDateOnly, true, TimeOnly, "", "", "13:45:00"},
      {"time, zero", tZebTime, dtmDateOnly, true, TDateTime{0}, "00:00:00", "18991230000000", "00:00:00"},
      {"no blank date, zero", tZebDate, dtmDateOnly, false, TDateTime{0}, "30/12/1899", "18991230000000", "00:00:00"},
      {"a date", tZebDate, dtmDateOnly, true, Leap, "29/02/2024", "20240229134500", "13:45:00"},
      {"a date and time", tZebDateTime, dtmDateOnly, true, Leap, "29/02/2024 13:45:00", "20240229134500", "13:45:00"},
  };
  for (const TCase& C : Cases) {
    TearDown();
    SetUp();
    TZebDateTimePicker* P = MakePicker(C.Kind, C.Value);
    P->SetDateMode(C.Mode);
    P->SetShowBlankDate(C.ShowBlank);
    // Text is read before the reply is built; DateText and TimeText are read after it.
    EXPECT_EQ(P->Text(), C.Text) << C.Name;
    const std::string Reply = EndRequest();
    EXPECT_EQ(P->DateText(), C.DateText) << C.Name;
    EXPECT_EQ(P->TimeText(), C.TimeText) << C.Name;
    if (C.Kind != tZebTime) {
      EXPECT_TRUE(Has(Literal(Reply, TwinName(P->DateField())), "value:_pd_(\"" + C.DateText + "\")")) << C.Name << Reply;
    }
    if (C.Text.empty()) {  // no date; what DateTime() reads holds the time when the picker shows one
      // For the date kind in date-only mode, the time is dropped and DateTime() is 0. The other
      // combinations keep the value given, time included.
      EXPECT_EQ(P->DateTime().Value, C.Kind == tZebDate && C.Mode == dtmDateOnly ? 0 : C.Value.Value) << C.Name;
    }
  }
  // The browser clears the date of a picker whose value had a time.
  TearDown();
  SetUp();
  TZebDateTimePicker* P = MakePicker(tZebDate, Leap);
  EndRequest();
  NextAjaxRequest();
  // The browser sends an empty date for a date-only picker whose value was Leap. The stored time
  // is dropped as well, so the value goes to 0.
  P->DoSetRemoteValue(0, "");
  EXPECT_EQ(P->DateTime().Value, 0);
  EXPECT_EQ(P->Text(), "");
  EndRequest();
  // Set on the server, a date cleared the same way reaches the browser empty.
  NextAjaxRequest();
  // Leap is set first, in its own request, so the next change to TimeOnly is a real change and
  // must be pushed.
  P->SetDateTime(Leap);
  EndRequest();
  NextAjaxRequest();
  P->SetDateTime(TimeOnly);
  EXPECT_EQ(P->Text(), "");
  const std::string Reply = EndRequest();
  // The push carries an empty _pd_ text, not 1899-12-30.
  EXPECT_TRUE(Has(Reply, "_sfv_(" + TwinName(P->DateField()) + ",0,_pd_(\"\"));")) << Reply;
}

}  // namespace
}  // namespace zeb
