#pragma once
// The columns of a data-set grid: each shows one field of the data set (or
// action buttons) and has an id that the browser knows it by ("dataIndex",
// the keys of the rows). Ids come from a counter of the collection and are
// never reused, so a reply for old columns cannot land in new ones.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/zeb_font.h"
#include "platform/color.h"
#include "platform/control.h"

namespace zeb {

class TField;
class TZebDBGridColumns;

class TZebDBGridColumnTitle {
 public:
  explicit TZebDBGridColumnTitle(bool WebMode) : FFont(WebMode) {}
  std::string Caption;
  TAlignment Alignment = taLeftJustify;
  TColor Color = clBtnFace;
  TZebFont& Font() { return FFont; }

 private:
  TZebFont FFont;
};

// One button of an action column; Action runs instead of the grid's
// OnColumnActionClick when it is set.
struct TZebGridActionButton {
  int ButtonId = 0;
  std::string Hint;
  std::string IconCls;
  int ImageIndex = -1;
  std::function<void()> Action;
};

struct TZebGridActionColumn {
  bool Enabled = false;
  std::vector<TZebGridActionButton> Buttons;
  TZebGridActionButton& AddButton(int ButtonId, const std::string& IconCls = "", const std::string& Hint = "");
};

class TZebDBGridColumn {
 public:
  static constexpr int kDefaultWidth = 64;
  TZebDBGridColumn(TZebDBGridColumns* Owner, int Id, bool WebMode);

  int ColID() const { return FId; }
  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& Value);
  TZebDBGridColumnTitle& Title() { return FTitle; }
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int Flex() const { return FFlex; }
  void SetFlex(int Value);
  // The field shown, or nullptr (no data set, no such field, an action column).
  TField* Field() const;

  // Plain settings: a change is sent with the next rebuild of the columns
  // (call Changed() after changing them on a shown grid).
  int MinWidth = 0;
  TAlignment Alignment = taLeftJustify;
  bool Visible = true;
  bool ReadOnly = false;
  bool Sortable = true;
  bool Locked = false;
  std::string Hint;
  bool ShowToolTip = false;
  bool ShowToolTipAlways = false;
  // Database text is shown as text: a stored "<img onerror=...>" must not run
  // in every viewer's browser. Set true only for columns that hold trusted markup.
  bool AllowHTML = false;
  bool DisplayMemo = false;
  TColor Color = clWindow;
  bool MenuEnabled = true;
  std::string MenuText;
  bool Hideable = true;
  // "Group" or "Group|Sub": the column sits under these header rows.
  std::string GroupHeader;
  TZebGridActionColumn ActionColumn;
  TZebFont& Font() { return FFont; }
  void Changed();

 private:
  TZebDBGridColumns* FOwner;
  int FId;
  std::string FFieldName;
  TZebDBGridColumnTitle FTitle;
  int FWidth = kDefaultWidth;
  int FFlex = 0;
  TZebFont FFont;
};

class TZebDBGridColumns {
 public:
  // Changed: runs when the set of columns or a column's settings changed.
  TZebDBGridColumns(std::function<TField*(const std::string&)> FieldOf, std::function<void()> Changed, bool WebMode)
      : FFieldOf(std::move(FieldOf)), FChanged(std::move(Changed)), FWebMode(WebMode) {}
  TZebDBGridColumn& Add(const std::string& FieldName = "");
  int Count() const { return static_cast<int>(FItems.size()); }
  TZebDBGridColumn& Items(int Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }
  // By id; nullptr when there is none.
  TZebDBGridColumn* FindById(int Id) const;
  int IndexOf(const TZebDBGridColumn* Column) const;
  void Delete(int Index);
  void Clear();

 private:
  friend class TZebDBGridColumn;
  std::function<TField*(const std::string&)> FFieldOf;
  std::function<void()> FChanged;
  bool FWebMode;
  int FNextId = 0;
  std::vector<std::unique_ptr<TZebDBGridColumn>> FItems;
};

}  // namespace zeb
