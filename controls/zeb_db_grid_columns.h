#pragma once
// The columns of a data-set grid: each shows one field of the data set (or
// action buttons) and has an id that the browser knows it by ("dataIndex",
// the keys of the rows). Ids come from a counter of the collection and are
// never reused, so a reply for old columns cannot land in new ones.
//
// The columns are a published collection, so a stored description can hold
// them:
//
//   Columns = <
//     item
//       FieldName = 'name'
//       Title.Caption = 'Name'
//       Width = 200
//     end
//     item
//       ActionColumn.Enabled = True
//       ActionColumn.Buttons = <
//         item
//           ButtonId = 1
//           IconCls = 'trash'
//         end>
//     end>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/zeb_font.h"
#include "platform/collection.h"
#include "platform/color.h"
#include "platform/control.h"
#include "platform/published_properties.h"

namespace zeb {

class TField;
class TZebDBGridColumns;

class TZebDBGridColumnTitle : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebDBGridColumnTitle)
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
class TZebGridActionButton : public TCollectionItem {
  ZEB_PUBLISHED_CLASS(TZebGridActionButton)
 public:
  int ButtonId = 0;
  std::string Hint;
  std::string IconCls;
  int ImageIndex = -1;
  std::function<void()> Action;
};

class TZebGridActionColumn : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebGridActionColumn)
 public:
  TZebGridActionColumn();
  bool Enabled = false;
  TCollection Buttons;
  int ButtonCount() const { return Buttons.Count(); }
  TZebGridActionButton& Button(int Index) const { return Buttons.ItemAs<TZebGridActionButton>(Index); }
  TZebGridActionButton& AddButton(int ButtonId, const std::string& IconCls = "", const std::string& Hint = "");
};

class TZebDBGridColumn : public TCollectionItem {
  ZEB_PUBLISHED_CLASS(TZebDBGridColumn)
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
  // An edit is written only over the value the user saw: when the stored
  // value changed since (another session, another program), the write is
  // refused and the user is shown the value now stored. False makes the
  // column last-writer-wins: the edit overwrites whatever is stored.
  bool ConcurrencyCheck = true;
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

class TZebDBGridColumns : public TCollection {
 public:
  // Changed: runs when the set of columns or a column's settings changed.
  TZebDBGridColumns(std::function<TField*(const std::string&)> FieldOf, std::function<void()> Changed, bool WebMode);
  std::string ClassName() const override { return "TZebDBGridColumns"; }
  TZebDBGridColumn& Add(const std::string& FieldName = "");
  TZebDBGridColumn& Items(int Index) const { return ItemAs<TZebDBGridColumn>(Index); }
  // By id; nullptr when there is none.
  TZebDBGridColumn* FindById(int Id) const;
  void Delete(int Index);
  void Clear();

 private:
  friend class TZebDBGridColumn;
  std::function<TField*(const std::string&)> FFieldOf;
  std::function<void()> FChanged;
  bool FWebMode;
  int FNextId = 0;
};

}  // namespace zeb
