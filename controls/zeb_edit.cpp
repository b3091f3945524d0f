/*
 * Gives the one-line edit its default 121×22 size and flat bevel, and names its browser class. It
 * also builds the published-property tables, each class chaining to its base's table.
 */
#include "controls/zeb_edit.h"

namespace zeb {

TZebCustomEdit::TZebCustomEdit(TComponent* AOwner) : TZebBaseEdit(AOwner) {
  FWidth = 121;
  FHeight = 22;
  FDefaultBevel = bkFlat;
}

void TZebCustomEdit::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.form.field.Text"); }

const TPublishedClass& TZebCustomEdit::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebCustomEdit>(TZebBaseEdit::StaticPublished()).Build();
  return Table;
}

const TPublishedClass& TZebEdit::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebEdit>(TZebCustomEdit::StaticPublished()).Build();
  return Table;
}

}  // namespace zeb
