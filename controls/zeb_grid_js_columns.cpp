// TZebJSGridColumns: column twins and the statements that install them.

#include "controls/zeb_grid_js_columns.h"

#include "components/zeb_control.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"

namespace zeb {

TZebJSGridColumns::TZebJSGridColumns(TZebControl* Grid, TExtObject* Panel) : FGrid(Grid), FPanel(Panel) {}

TZebJSGridColumns::~TZebJSGridColumns() { FreeTwins(); }

std::string TZebJSGridColumns::Name() const { return RemoveJSDelimeter(FPanel->FJSName) + "_Cols"; }

// The twin is attached to the grid without an owner, so this list deletes it in FreeTwins.
TExtObject* TZebJSGridColumns::Add(const std::string& Class, const std::string& GroupHeader) {
  auto* Twin = TExtObject::NewJSCreate<TExtObject>(Class);
  // Attached to the grid (events, creation marks), owned by this list.
  FGrid->JSHackObjectNoOwner(Twin);
  TItem Item{Twin, {}};
  // A blank header gives no groups. Otherwise each "|" starts a new level, trimmed: "A | B" gives
  // {"A","B"}. "A|" gives {"A",""}, because the loop runs once more when Start reaches the end.
  if (!Trim(GroupHeader).empty()) {
    std::size_t Start = 0;
    while (Start <= GroupHeader.size()) {
      std::size_t Bar = GroupHeader.find('|', Start);
      if (Bar == std::string::npos) Bar = GroupHeader.size();
      Item.Groups.push_back(Trim(GroupHeader.substr(Start, Bar - Start)));
      Start = Bar + 1;
    }
  }
  FItems.push_back(std::move(Item));
  return Twin;
}

std::string TZebJSGridColumns::ArrayText() const {
  // A grid with no columns still gets one zero-width column that has no menu.
  if (FItems.empty()) return "[{width:0,menuDisabled:true}]";
  // Consecutive columns with the same group path share the group objects.
  std::string Out = "[";
  std::vector<std::string> Open;
  auto Close = [&](std::size_t Keep) {
    while (Open.size() > Keep) {
      Out += "]}";
      Open.pop_back();
    }
  };
  // Only neighbouring columns share group objects. Take c1 in [A], c2 in [A,B] and c3 with no
  // group: they give
  // [{text:"A",menuDisabled:true,columns:[c1,{text:"B",menuDisabled:true,columns:[c2]}]},c3].
  // Reaching c3 closes B and then A.
  for (const TItem& Item : FItems) {
    std::size_t Common = 0;
    while (Common < Open.size() && Common < Item.Groups.size() && Open[Common] == Item.Groups[Common]) ++Common;
    Close(Common);
    // A comma is needed unless the text ends at the opening "[" of the array or of a group's
    // columns.
    if (Out.back() != '[') Out += ',';
    for (std::size_t G = Common; G < Item.Groups.size(); ++G) {
      Out += "{text:" + StrToJS(Item.Groups[G]) + ",menuDisabled:true,columns:[";
      Open.push_back(Item.Groups[G]);
    }
    Out += RemoveJSDelimeter(Item.Twin->FJSName);
  }
  Close(0);
  return Out + "]";
}

void TZebJSGridColumns::Write() {
  FGrid->GetJSHelper()->JSAdd("var " + Name() + "=" + ArrayText() + ";");
  FWritten = true;
}

void TZebJSGridColumns::Reconfigure() {
  FGrid->JSCall("reconfigure", {nullptr, FGrid->JSStatement(Name())}, FPanel);
  FGrid->JSCall("zebConfigColumns", {}, FPanel);
}

// The browser statements are sent only after a Write; the twins are freed in every case.
void TZebJSGridColumns::Reset() {
  if (FWritten) {
    FGrid->GetJSHelper()->JSAdd("delete " + Name() + ";");
    FGrid->JSAssign("refreshColumnCache", {true}, FPanel);
    FGrid->JSCall("discardColumns", {}, FPanel);
    FWritten = false;
  }
  FreeTwins();
}

// FItems is emptied before any twin is deleted, so the list never holds a freed pointer while
// deletes run.
void TZebJSGridColumns::FreeTwins() {
  auto Items = std::move(FItems);
  FItems.clear();
  for (TItem& Item : Items) delete Item.Twin;
}

}  // namespace zeb
