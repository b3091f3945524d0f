// TZebDBGrid: the browser's current row and selection by key, edited cells
// written back to their record by key and only over the value the user saw,
// and action buttons acting on the row they were clicked in.

#include <charconv>

#include "controls/zeb_db_grid.h"
#include "controls/zeb_grid_values.h"
#include "forms/zeb_dialogs.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/number_text.h"
#include "platform/utf8.h"
#include "server/exceptions.h"

namespace zeb {

namespace {

// Selections longer than this are no user's.
constexpr std::size_t kMaxSelectedRows = 10000;

// The grid keeps out of its own cursor moves while it reads or writes. The
// moves run handlers (the data set's AfterScroll, its sources'), which may
// free the grid or the data set: Check raises then, and the scope leaves a
// freed grid alone.
class TQuietScope {
 public:
  TQuietScope(TComponent* Grid, TDataSet* Data, int& Quiet) : FGrid(Grid), FData(Data), FQuiet(Quiet) { ++FQuiet; }
  ~TQuietScope() {
    if (FGrid.Alive()) --FQuiet;
  }
  TQuietScope(const TQuietScope&) = delete;
  TQuietScope& operator=(const TQuietScope&) = delete;
  bool Alive() const { return FGrid.Alive() && FData.Alive(); }
  void Check() const {
    if (!Alive()) throw EZebFreedByHandler();
  }

 private:
  TLifeWatch FGrid, FData;
  int& FQuiet;
};

char SessionDecimalSeparator() {
  TExtThread* Session = CurrentSessionThread();
  return Session ? Session->GetFormatSettings().DecimalSeparator : ZebDefaultFormatSettings().DecimalSeparator;
}

// A number in JavaScript's notation (what a browser sends back), or nullopt.
std::optional<double> JSNumber(std::string_view Text) {
  double Value = 0;
  const auto R = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Text.empty() || R.ec != std::errc() || R.ptr != Text.data() + Text.size()) return std::nullopt;
  return Value;
}

}  // namespace

// The value a user typed, for a field: numbers are read in the session's
// notation and refused (with the reason) when they do not read; an empty
// cell is NULL except in a text field; text must be UTF-8.
TZebDBGrid::TTypedValue TZebDBGrid::ValueFromBrowser(const TZebParam& Param, const TField& Field) {
  const TJSVariant& V = Param.AsVariant();
  if (V.kind == TJSVariant::Kind::Boolean) return TDataValue(V.boolean);
  if (V.kind == TJSVariant::Kind::Date) return TDataValue(TDateTime{V.number});
  const std::string& Text = Param.AsString();
  if (!IsValidUtf8(Text)) return std::string("the text is not valid UTF-8");
  const bool Blank = Trim(Text).empty();
  switch (Field.DataType()) {
    case ftString:
    case ftMemo:
      return TDataValue(Text);
    case ftInteger:
    case ftAutoInc: {
      if (Blank) return TDataValue();
      TTypedInteger Number = ReadTypedInteger(Text, SessionDecimalSeparator());
      if (auto* Why = std::get_if<std::string>(&Number)) return *Why;
      return TDataValue(std::get<int64_t>(Number));
    }
    case ftFloat: {
      if (Blank) return TDataValue();
      TTypedDecimal Number = ReadTypedDecimal(Text, SessionDecimalSeparator());
      if (auto* Why = std::get_if<std::string>(&Number)) return *Why;
      return TDataValue(std::get<double>(Number));
    }
    default:
      if (Blank) return TDataValue();
      return TDataValue(Text);
  }
}

// --- the current row and the selection ------------------------------------------------------------------

bool TZebDBGrid::ApplyCurrentCell(int64_t, int ACol, const std::string& Param, const std::string& Selection) {
  TDataSet* DS = DataSet();
  if (!DS || !DS->Active()) return false;
  // The selected rows, by key (unknown tokens are left out).
  FSelectedKeys.clear();
  for (std::size_t Start = 0; !Selection.empty() && Start <= Selection.size();) {
    std::size_t End = Selection.find(',', Start);
    if (End == std::string::npos) End = Selection.size();
    if (auto Key = ZebRowKeyFromToken(Trim(Selection.substr(Start, End - Start))))
      if (FSelectedKeys.size() < kMaxSelectedRows) FSelectedKeys.push_back(std::move(*Key));
    Start = End + 1;
  }
  // Rows travel by key: a row number alone names no record any more.
  const auto Key = ZebRowKeyFromToken(Param);
  if (!Key) return false;
  // The cursor follows the browser, unless the application is editing.
  if (!DS->Editing() && !(DS->GetBookmark() == *Key)) {
    TQuietScope Quiet(this, DS, FQuiet);
    try {
      if (!DS->GotoKey(*Key)) return false;  // gone: the cursor stays where it was
    } catch (const EDatabaseError&) {
      return false;  // the store cannot say now (busy): neither can the row move
    }
    // A handler of the move freed the grid or the data set: nothing is current.
    if (!Quiet.Alive()) return false;
  }
  FCol = ACol;
  FRow = DS->RecNo();
  return true;
}

// --- edited cells -----------------------------------------------------------------------------------------

void TZebDBGrid::CellEdited(TZebStrings& Params) {
  // One parameter object serves every GetParam: copy each at once.
  const std::string KeyText = Params.GetParam("K").AsString();
  const int ColId = Params.GetParam("C").AsInteger(-1);
  const TZebParam Value = Params.GetParam("V");
  const TZebParam Seen = Params.GetParam("O");
  TDataSet* DS = DataSet();
  TZebDBGridColumn* Column = ShownColumns().FindById(ColId);
  if (!Column || !DS || !DS->Active() || !FLink.Active()) return;
  const auto Key = ZebRowKeyFromToken(KeyText);
  // Not a row of ours, or not editable here: the browser gets the stored rows back.
  if (!Key || !ColumnEditable(*Column)) {
    ReloadShownPage();
    return;
  }
  WriteCell(*Key, *Column, Value, Seen);
}

bool TZebDBGrid::SeenIsStored(TZebDBGridColumn& Column, const TZebParam& Seen) {
  const TCellOut Now = CellOut(Column);
  const TJSVariant& S = Seen.AsVariant();
  switch (Now.Kind) {
    case TCellOut::Number: {
      // Numbers went out in JavaScript notation and come back in it.
      const auto Shown = JSNumber(Seen.AsString()), Stored = JSNumber(Now.Value);
      return Shown && Stored && *Shown == *Stored;
    }
    case TCellOut::Boolean: return S.kind == TJSVariant::Kind::Boolean && S.boolean == (Now.Value == "true");
    default: return S.kind != TJSVariant::Kind::Boolean && Seen.AsString() == CellTextAsSent(Now.Value);
  }
}

void TZebDBGrid::WriteCell(const TBookmark& Key, TZebDBGridColumn& Column, const TZebParam& Value,
                           const TZebParam& Seen) {
  TDataSet* DS = DataSet();
  TField* F = Column.Field();
  std::string Why;
  // Every step below runs handlers (moves, edits, posts and their notices):
  // one that freed the grid or the data set ends the write, and the event.
  TQuietScope Quiet(this, DS, FQuiet);
  try {
    TRecordImage Stored;
    auto Reached = [&] {
      const bool Found = DS->GotoKey(Key, &Stored);
      Quiet.Check();
      return Found;
    };
    // Reads the cell's text (a field's OnGetText).
    auto SeenStill = [&] {
      const bool Same = SeenIsStored(Column, Seen);
      Quiet.Check();
      return Same;
    };
    if (DS->Editing()) {
      Why = "the record is being edited";
    } else if (!Reached()) {
      Why = kRowGone;
    } else if (Column.ConcurrencyCheck && !SeenStill()) {
      Why = ChangedMeanwhile(*F);
    } else {
      TTypedValue Typed = ValueFromBrowser(Value, *F);
      if (auto* Reason = std::get_if<std::string>(&Typed)) {
        Why = *Reason;
      } else {
        try {
          DS->Edit();
          Quiet.Check();
          F->SetValue(std::get<TDataValue>(Typed));
          Quiet.Check();
          if (Column.ConcurrencyCheck) DS->ExpectStored(F->Index(), Stored.Stored[static_cast<std::size_t>(F->Index())]);
          DS->Post();
          Quiet.Check();
        } catch (const EZebFreedByHandler&) {
          throw;
        } catch (const std::exception& E) {
          // The record stays as it was.
          Why = E.what();
          if (!Quiet.Alive()) throw EZebFreedByHandler();
          try {
            DS->Cancel();
          } catch (...) {
          }
          Quiet.Check();
          // Changed or gone between the check and the write: say which.
          if (Why == kRecordChangedMessage) {
            const bool There = DS->GotoKey(Key);
            Quiet.Check();
            Why = There ? ChangedMeanwhile(*F) : std::string(kRowGone);
          }
        }
      }
    }
  } catch (const EZebFreedByHandler&) {
    throw;
  } catch (const std::exception& E) {
    Why = E.what();  // the store failed before anything was written (busy, closed)
  }
  // The texts of the refusal come from the fields too.
  Quiet.Check();
  // The page shows what is stored now, the written row (wherever it moved)
  // or the refused one as it was.
  ReloadShownPage();
  if (Why.empty()) return;
  std::string Title = Trim(Column.Title().Caption);
  if (Title.empty()) Title = Column.FieldName();
  ShowRefusal("The value of \"" + Title + "\" was not saved: " + Why);
}

std::string TZebDBGrid::ChangedMeanwhile(const TField& Field) {
  std::string Now = Field.IsNull() ? std::string("empty") : "\"" + Field.DisplayText() + "\"";
  return "it was changed by someone else in the meantime. It is now " + Now + ".";
}

void TZebDBGrid::ShowRefusal(const std::string& Message) {
  TZebDialogRequest Request;
  Request.Msg = HtmlEncode(Message);  // stored values are text, not markup
  FJSHelper.JSAdd(ZebMessageDlgCode(Request, mtWarning, {mbOK}));
}

// --- action buttons -----------------------------------------------------------------------------------

void TZebDBGrid::H_JSOnActionClick(TExtObject*, const std::string&, TZebStrings& Params) {
  const int ColId = Params.GetParam("columnIndex").AsInteger(-1);
  const int ButtonId = Params.GetParam("buttonId").AsInteger(-1);
  const auto Key = ZebRowKeyFromToken(Params.GetParam("rkey").AsString());
  TZebDBGridColumn* Column = ShownColumns().FindById(ColId);
  if (!Column || !Column->ActionColumn.Enabled) return;
  const TZebGridActionButton* Button = nullptr;
  for (int I = 0; I < Column->ActionColumn.ButtonCount(); ++I)
    if (Column->ActionColumn.Button(I).ButtonId == ButtonId) Button = &Column->ActionColumn.Button(I);
  TDataSet* DS = DataSet();
  if (!Button || !DS || !DS->Active()) return;
  // The action is for the row it was clicked in, or none.
  bool There = false;
  if (Key && !DS->Editing()) {
    TQuietScope Quiet(this, DS, FQuiet);
    try {
      There = DS->GotoKey(*Key);
    } catch (const EDatabaseError&) {
      There = false;
    }
    Quiet.Check();
  }
  if (!There) {
    ReloadShownPage();
    ShowRefusal(std::string("Nothing was done: ") + kRowGone);
    return;
  }
  FCol = Column->ColID();
  FRow = DS->RecNo();
  if (Button->Action)
    ZebCallHandler(this, "Action", Button->Action);
  else
    ZebCallHandler(this, "OnColumnActionClick", OnColumnActionClick, *Column, ButtonId);
}

}  // namespace zeb
