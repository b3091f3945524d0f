#pragma once
// TZebMemoStringList: the lines of a memo. Every change tells the memo, which
// keeps its text in step and decides what the browser needs: the appended
// lines only, or the whole text (see TZebCustomMemo).

#include <string>
#include <string_view>

#include "platform/string_list.h"

namespace zeb {

class TZebCustomMemo;

class TZebMemoStringList {
 public:
  explicit TZebMemoStringList(TZebCustomMemo* Memo) : FMemo(Memo) {}
  TZebMemoStringList(const TZebMemoStringList&) = delete;
  TZebMemoStringList& operator=(const TZebMemoStringList&) = delete;

  TZebCustomMemo* Memo() const { return FMemo; }
  // Every access first splits a text the browser posted (see TZebCustomMemo).
  int Count() const { return Ready().Count(); }
  const std::string& operator[](int Index) const { return Ready()[Index]; }
  const std::string& Strings(int Index) const { return Ready()[Index]; }
  // The lines as a plain list (what stored descriptions read and write).
  const TStringList& List() const { return Ready(); }

  int Add(const std::string& Line);
  void Insert(int Index, const std::string& Line);
  // Replaces the line at Index.
  void Put(int Index, const std::string& Line);
  void Delete(int Index);
  void Clear();
  void Exchange(int A, int B);
  void Assign(const TStringList& Lines);
  // Every line followed by CR LF.
  std::string Text() const { return Ready().Text(); }
  // Splits at CR LF, LF or CR.
  void SetText(std::string_view Text);

 private:
  friend class TZebCustomMemo;
  const TStringList& Ready() const;
  TZebCustomMemo* FMemo;
  TStringList FList;
};

}  // namespace zeb
