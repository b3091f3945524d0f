/*
 * Wraps the TStringList that holds a memo's lines. Every read and every edit first calls Ready,
 * which makes the memo split a posted text still pending. After an edit the list reports to the
 * memo: Add through LinesAppended, which can become a small append in the browser, and every other
 * real edit through LinesChanged, which sends the whole text.
 */
#include "controls/zeb_memo_lines.h"

#include "controls/zeb_memo.h"

namespace zeb {

const TStringList& TZebMemoStringList::Ready() const {
  FMemo->EnsureLines();
  return FList;
}

int TZebMemoStringList::Add(const std::string& Line) {
  Ready();
  const int Index = FList.Add(Line);
  FMemo->LinesAppended(Line);
  return Index;
}

void TZebMemoStringList::Insert(int Index, const std::string& Line) {
  Ready();
  FList.Insert(Index, Line);
  FMemo->LinesChanged();
}

void TZebMemoStringList::Put(int Index, const std::string& Line) {
  Ready();
  // Writing the same text into a line reports nothing, so no full resend follows.
  if (FList[Index] == Line) return;
  FList.SetStrings(Index, Line);
  FMemo->LinesChanged();
}

void TZebMemoStringList::Delete(int Index) {
  Ready();
  FList.Delete(Index);
  FMemo->LinesChanged();
}

void TZebMemoStringList::Clear() {
  Ready();
  // Clearing a list that is already empty reports nothing.
  if (FList.Empty()) return;
  FList.Clear();
  FMemo->LinesChanged();
}

void TZebMemoStringList::Exchange(int A, int B) {
  Ready();
  if (A == B) return;
  FList.Exchange(A, B);
  FMemo->LinesChanged();
}

void TZebMemoStringList::Assign(const TStringList& Lines) {
  // Assign and SetText replace every line, so a pending posted text is dropped instead of split:
  // Ready is not called.
  FMemo->FLinesPending = false;
  FList.Clear();
  for (int I = 0; I < Lines.Count(); ++I) FList.Add(Lines[I]);
  FMemo->LinesChanged();
}

void TZebMemoStringList::SetText(std::string_view Text) {
  FMemo->FLinesPending = false;
  FList.SetText(Text);
  FMemo->LinesChanged();
}

}  // namespace zeb
