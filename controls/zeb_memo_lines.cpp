#include "controls/zeb_memo_lines.h"

#include "controls/zeb_memo.h"

namespace zeb {

int TZebMemoStringList::Add(const std::string& Line) {
  const int Index = FList.Add(Line);
  FMemo->LinesAppended(Line);
  return Index;
}

void TZebMemoStringList::Insert(int Index, const std::string& Line) {
  FList.Insert(Index, Line);
  FMemo->LinesChanged();
}

void TZebMemoStringList::Put(int Index, const std::string& Line) {
  if (FList[Index] == Line) return;
  FList.SetStrings(Index, Line);
  FMemo->LinesChanged();
}

void TZebMemoStringList::Delete(int Index) {
  FList.Delete(Index);
  FMemo->LinesChanged();
}

void TZebMemoStringList::Clear() {
  if (FList.Empty()) return;
  FList.Clear();
  FMemo->LinesChanged();
}

void TZebMemoStringList::Exchange(int A, int B) {
  if (A == B) return;
  FList.Exchange(A, B);
  FMemo->LinesChanged();
}

void TZebMemoStringList::Assign(const TStringList& Lines) {
  FList.Clear();
  for (int I = 0; I < Lines.Count(); ++I) FList.Add(Lines[I]);
  FMemo->LinesChanged();
}

void TZebMemoStringList::SetText(std::string_view Text) {
  FList.SetText(Text);
  FMemo->LinesChanged();
}

}  // namespace zeb
