#pragma once
// TZebJSGridColumns: the column twins of one grid, in order, and the
// statements that hand them to the grid panel:
//
//   var O5_Cols=[O9,O10];                          // Write
//   O5.reconfigure(null,O5_Cols);O5.zebConfigColumns();   // Reconfigure
//
// A column with a group header ("Group|Sub") sits inside group column objects,
// one level per part. Resetting a written list tells the grid panel to drop
// its columns and frees the column twins on the server (the browser's
// reconfigure destroys the old columns itself).

#include <string>
#include <vector>

#include "js/ext_object.h"

namespace zeb {

class TZebControl;

class TZebJSGridColumns {
 public:
  // Grid: the control that owns the twins; Panel: its grid panel twin.
  TZebJSGridColumns(TZebControl* Grid, TExtObject* Panel);
  ~TZebJSGridColumns();
  TZebJSGridColumns(const TZebJSGridColumns&) = delete;
  TZebJSGridColumns& operator=(const TZebJSGridColumns&) = delete;

  // A new column twin of Class at the end; GroupHeader parts are separated by "|".
  TExtObject* Add(const std::string& Class = "Ext.grid.column.Column", const std::string& GroupHeader = "");
  int Count() const { return static_cast<int>(FItems.size()); }
  TExtObject* Items(int Index) const { return FItems[static_cast<std::size_t>(Index)].Twin; }
  // The grid's JS name + "_Cols".
  std::string Name() const;
  // The array literal (without "var"): column names, group objects, or a
  // zero-width placeholder for a grid without columns.
  std::string ArrayText() const;
  void Write();
  bool Written() const { return FWritten; }
  void Reconfigure();
  // After a Write: the grid panel forgets the list; the twins are freed.
  void Reset();

 private:
  struct TItem {
    TExtObject* Twin;
    std::vector<std::string> Groups;
  };
  void FreeTwins();
  TZebControl* FGrid;
  TExtObject* FPanel;
  std::vector<TItem> FItems;
  bool FWritten = false;
};

}  // namespace zeb
