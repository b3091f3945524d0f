// TZebDBGrid: data requests (rows of a page as JSON) and sorting.

#include <algorithm>
#include <optional>
#include <string_view>

#include "controls/zeb_db_grid.h"
#include "controls/zeb_grid_values.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "server/exceptions.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// A hostile limit cannot make a reply of every record of a paged grid.
constexpr int kMaxPageRows = 1000;
// Sort texts are short lists of column ids and directions.
constexpr std::size_t kMaxSortText = 4096;
constexpr int kMaxSorters = 8;

std::string Q(const std::string& Text) { return "\"" + Text + "\""; }

bool IsJsonSpace(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

// The value of `"Key" : "value"` in one flat object, when it is made of at most
// MaxLen characters for which Allowed holds and at least MinLen of them; the
// first occurrence that has that form counts.
std::optional<std::string_view> QuotedMember(std::string_view Object, std::string_view Key,
                                             int (*Allowed)(int), std::size_t MinLen, std::size_t MaxLen) {
  const std::string Quoted = "\"" + std::string(Key) + "\"";
  for (std::size_t At = Object.find(Quoted); At != std::string_view::npos; At = Object.find(Quoted, At + 1)) {
    std::size_t I = At + Quoted.size();
    while (I < Object.size() && IsJsonSpace(Object[I])) ++I;
    if (I >= Object.size() || Object[I] != ':') continue;
    ++I;
    while (I < Object.size() && IsJsonSpace(Object[I])) ++I;
    if (I >= Object.size() || Object[I] != '"') continue;
    const std::size_t Begin = ++I;
    while (I < Object.size() && I - Begin < MaxLen && Allowed(static_cast<unsigned char>(Object[I]))) ++I;
    if (I >= Object.size() || Object[I] != '"' || I - Begin < MinLen) continue;
    return Object.substr(Begin, I - Begin);
  }
  return std::nullopt;
}

int IsLowerLetter(int C) { return C >= 'a' && C <= 'z'; }
int IsDecimalDigit(int C) { return C >= '0' && C <= '9'; }

// Disables the data set's links and keeps the grid from following its own
// cursor moves; undone also when producing fails, for whichever of the two
// a cell handler left alive.
struct TQuietMoves {
  TDataSet* DS;
  int& Quiet;
  TLifeWatch GridWatch, DataWatch;
  TQuietMoves(TZebDBGrid* Grid, TDataSet* D, int& Q) : DS(D), Quiet(Q), GridWatch(Grid), DataWatch(D) {
    ++Quiet;
    if (DS) DS->DisableControls();
  }
  ~TQuietMoves() {
    if (DS && DataWatch.Alive()) DS->EnableControls();
    if (GridWatch.Alive()) --Quiet;
  }
};

}  // namespace

const char* const TZebDBGrid::kEmptyReply =
    "{\"metaData\" :{\"totalProperty\":\"results\", \"root\":\"rows\"}, \"success\":true, \"results\":0, \"rows\":[]}";

void TZebDBGrid::HandleDataRequest(TZebStrings& Params) {
  const int Start = Params.GetParam("start").AsInteger(-1);
  const int Limit = Params.GetParam("limit").AsInteger(0);
  const std::string Sort = LowerCase(Params.GetParam("sort").AsString());
  TZebGUISession* Session = GetZebSession();
  std::string Reply;
  // The handlers run while the rows are read (sorting, drawing cells, the
  // data set's own) may free the grid or what it reads: the store then gets
  // no rows, and nothing of the grid is touched.
  TLifeWatch Self(this);
  try {
    ApplySort(Sort);
    if (!Self.Alive()) throw EZebFreedByHandler();
    Reply = DataReply(Start < 0 ? 0 : Start, Limit);
  } catch (const EZebFreedByHandler&) {
    Reply = kEmptyReply;
  } catch (const std::exception& E) {
    if (Session) Session->AddException(Self.Alive() ? this : nullptr, &E, "data");
    Reply = kEmptyReply;
  }
  if (Session) Session->JSONDirect(Reply);
}

std::string TZebDBGrid::MetaData(const std::vector<TZebDBGridColumn*>& Columns) const {
  std::string Fields;
  for (const TZebDBGridColumn* C : Columns) {
    const std::string I = std::to_string(C->ColID());
    Fields += Q(I) + "," + Q("_" + I) + ",";
  }
  return Q("metaData") + ":{" + Q("totalProperty") + ":" + Q("results") + "," + Q("root") + ":" + Q("rows") + "," +
         Q("fields") + ":[" + Fields + Q("_x") + "," + Q("_r") + "]}";
}

std::string TZebDBGrid::DataReply(int Start, int Limit) {
  TDataSet* DS = DataSet();
  if (!DS || !DS->Active() || !FLink.Active())
    return "{" + MetaData({}) + "," + Q("success") + ":true, " + Q("results") + ":0, " + Q("rows") + ":[]}";
  // Moving the cursor would post or lose the application's pending edit.
  if (DS->Editing()) throw EDatabaseError("The data set is being edited");
  std::vector<TZebDBGridColumn*> Columns;
  TZebDBGridColumns& Shown = ShownColumns();
  for (int I = 0; I < Shown.Count(); ++I) Columns.push_back(&Shown.Items(I));
  const int Count = DS->RecordCount();
  if (Count < 0) throw EDatabaseError("Dataset returned invalid \"RecordCount\": " + std::to_string(Count));
  const int Begin = std::clamp(Start, 0, Count);
  int Take = Count - Begin;
  if (FWebOptions.Paged) {
    const int Asked = Limit > 0 ? Limit : RowLimit();
    Take = std::min(Take, std::min(Asked, std::max(kMaxPageRows, RowLimit())));
  }
  std::string Rows;
  {
    TQuietMoves Quiet(this, DS, FQuiet);
    // A move runs the data set's AfterScroll, which may free it or the grid.
    auto Moved = [&Quiet] {
      if (!Quiet.GridWatch.Alive() || !Quiet.DataWatch.Alive()) throw EZebFreedByHandler();
    };
    const int OldRecNo = DS->RecNo();
    try {
      if (Take > 0) {
        DS->SetRecNo(Begin + 1);
        Moved();
        for (int I = 0; I < Take; ++I) {
          // A row without key left the data set since it was counted.
          if (!DS->GetBookmark().Empty()) {
            if (!Rows.empty()) Rows += ',';
            Rows += RowText(Columns);
          }
          if (I + 1 < Take) {
            DS->Next();
            Moved();
          }
        }
      }
    } catch (...) {
      if (OldRecNo > 0 && Quiet.DataWatch.Alive()) DS->SetRecNo(OldRecNo);
      throw;
    }
    // Back where the application left the cursor (positions do not change
    // while only the grid reads).
    if (OldRecNo > 0) {
      DS->SetRecNo(OldRecNo);
      Moved();
    }
  }
  FShownStart = Begin;
  return "{" + MetaData(Columns) + "," + Q("success") + ":true, " + Q("results") + ":" + std::to_string(Count) + ", " +
         Q("rows") + ":[" + Rows + "]}";
}

std::string TZebDBGrid::RowText(const std::vector<TZebDBGridColumn*>& Columns) {
  TDataSet* DS = DataSet();
  const int RecNo = DS->State() == dsInsert ? -1 : DS->RecNo();
  // A field's OnGetText may free anything: the page is given up then.
  const uint64_t Freed = ComponentsFreedSoFar();
  std::string Out = "{" + Q("id") + ":" + ZebRowKeyJSON(DS->GetBookmark());
  bool Extra = false;
  for (std::size_t I = 0; I < Columns.size(); ++I) {
    TZebDBGridColumn& Column = *Columns[I];
    const std::string Key = std::to_string(Column.ColID());
    std::string Attrs;
    if (OnDrawColumnCell && FWebOptions.CustomizableCells) {
      FAttribs->Clear();
      // A handler that freed anything may have freed the grid, its columns
      // or the data set being read: the page is given up.
      THandlerCall Call(this, "OnDrawColumnCell");
      Call(OnDrawColumnCell, this, static_cast<int>(I), *FAttribs, Column, RecNo);
      if (Call.FreedAny()) throw EZebFreedByHandler();
      if (FAttribs->Modified()) {
        Attrs = FAttribs->AsString();
        Extra = true;
      }
    }
    const std::string Value = CellValue(Column);
    if (ComponentsFreedSoFar() != Freed) throw EZebFreedByHandler();
    Out += "," + Q(Key) + ":" + Value + "," + Q("_" + Key) + ":" + StrToJS(Attrs);
  }
  if (Extra) Out += "," + Q("_x") + ":1";
  return Out + "," + Q("_r") + ":" + std::to_string(RecNo) + "}";
}

TZebDBGrid::TCellOut TZebDBGrid::CellOut(TZebDBGridColumn& Column) {
  TField* F = Column.Field();
  if (!F) return {};
  const TDataValue& V = F->Value();
  if (V.IsNull()) return {};
  if (F->OnGetText) return {TCellOut::Text, F->DisplayText()};
  // A stored value that does not fit its declared type is shown as text.
  try {
    switch (F->DataType()) {
      case ftMemo: {
        const std::string Text = V.AsString();
        return {TCellOut::Text, Column.AllowHTML && Column.DisplayMemo ? NewLine2BR(Text) : Text};
      }
      case ftInteger:
      case ftAutoInc:
        return {TCellOut::Number, std::to_string(V.AsInteger())};
      case ftBoolean:
        return {TCellOut::Boolean, V.AsBoolean() ? "true" : "false"};
      case ftFloat:
        return {TCellOut::Number, FloatToStrx(V.AsFloat())};
      case ftBlob:
        return {TCellOut::Text, "(BLOB)"};
      default:
        return {TCellOut::Text, F->DisplayText()};
    }
  } catch (const EDataValueError&) {
    return {TCellOut::Text, V.AsString()};
  }
}

std::string TZebDBGrid::CellValue(TZebDBGridColumn& Column) {
  const TCellOut Out = CellOut(Column);
  return Out.Kind == TCellOut::Text ? CellTextToJS(Out.Value) : Out.Value;
}

void TZebDBGrid::ApplySort(const std::string& SortText) {
  if (SortText == FLastSort) return;
  FLastSort = SortText;
  if (SortText.size() > kMaxSortText) return;
  // Each sorter object (braces with no braces inside): its column id and
  // direction; nothing else is read.
  std::vector<std::pair<TZebDBGridColumn*, bool>> Order;
  std::vector<std::pair<int, bool>> OrderIds;
  const std::string_view Text(SortText);
  for (std::size_t Open = Text.find('{'); Open != std::string_view::npos; Open = Text.find('{', Open + 1)) {
    if (static_cast<int>(Order.size()) >= kMaxSorters) break;
    const std::size_t Close = Text.find_first_of("{}", Open + 1);
    if (Close == std::string_view::npos) break;
    if (Text[Close] == '{') continue;
    const std::string_view Object = Text.substr(Open, Close - Open + 1);
    Open = Close;
    const auto Property = QuotedMember(Object, "property", IsDecimalDigit, 1, 9);
    if (!Property) continue;
    TZebDBGridColumn* Column = ShownColumns().FindById(std::stoi(std::string(*Property)));
    if (!Column || !Column->Sortable || Column->ActionColumn.Enabled) continue;
    const auto Direction = QuotedMember(Object, "direction", IsLowerLetter, 0, 8);
    Order.emplace_back(Column, Direction && *Direction == "asc");
    OrderIds.emplace_back(Column->ColID(), Order.back().second);
  }
  TDataSet* DS = DataSet();
  TQuietMoves Quiet(this, nullptr, FQuiet);
  if (OnColumnSort) {
    for (const auto& [Id, Ascending] : OrderIds) {
      // Found again for each call: a handler may change the columns, or
      // free the grid (with them), which ends the sort.
      TZebDBGridColumn* Column = ShownColumns().FindById(Id);
      if (!Column) continue;
      if (!ZebCallHandler(this, "OnColumnSort", OnColumnSort, *Column, Ascending)) throw EZebFreedByHandler();
    }
    return;
  }
  if (!DS || !DS->Active() || !DS->CanSort() || DS->Editing()) return;
  // Only names of the data set's own fields reach its sort.
  std::vector<TSortField> Fields;
  for (auto& [Column, Ascending] : Order)
    if (TField* F = Column->Field()) Fields.push_back({F->FieldName(), !Ascending});
  // The grid shows the first row after a sort anyway: finding where the old
  // current row went would cost a pass over the whole result.
  DS->SetSort(std::move(Fields), FWebOptions.RetainCursorOnSort);
  if (!FWebOptions.RetainCursorOnSort) DS->First();
}

}  // namespace zeb
