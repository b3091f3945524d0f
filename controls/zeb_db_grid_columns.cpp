/*
 * Builds the published property tables that let a stored description load grid column titles,
 * action buttons, action columns and columns, and implements the columns collection. Each column
 * gets a fixed id from the collection's counter when it is created. The field-name, width and flex
 * setters report real changes to the collection's optional change callback. Adding, deleting and
 * clearing columns report to that callback too. A column resolves its field through the lookup
 * function the collection was built with.
 */
#include "controls/zeb_db_grid_columns.h"

#include "components/zeb_control.h"  // TAlignment names

namespace zeb {

const TPublishedClass& TZebDBGridColumnTitle::StaticPublished() {
  using C = TZebDBGridColumnTitle;
  // The table is a function-local static, built once on the first call, and extends the
  // TPersistent table with the title's own properties.
  static const TPublishedClass Table = TPublishedBuilder<C>(TPersistent::StaticPublished())
                                           .Str("Caption", &C::Caption)
                                           .Enum("Alignment", &C::Alignment)
                                           .Color("Color", &C::Color)
                                           .Group("Font", &C::Font)
                                           .Build();
  return Table;
}

const TPublishedClass& TZebGridActionButton::StaticPublished() {
  using C = TZebGridActionButton;
  static const TPublishedClass Table = TPublishedBuilder<C>(TCollectionItem::StaticPublished())
                                           .Int("ButtonId", &C::ButtonId)
                                           .Str("Hint", &C::Hint)
                                           .Str("IconCls", &C::IconCls)
                                           .Int("ImageIndex", &C::ImageIndex)
                                           .Build();
  return Table;
}

const TPublishedClass& TZebGridActionColumn::StaticPublished() {
  using C = TZebGridActionColumn;
  // Buttons is published as a nested collection reached through a lambda instead of a member
  // pointer.
  static const TPublishedClass Table = TPublishedBuilder<C>(TPersistent::StaticPublished())
                                           .Bool("Enabled", &C::Enabled)
                                           .Collection("Buttons", [](C& Self) -> TCollection& { return Self.Buttons; })
                                           .Build();
  return Table;
}

// The Buttons collection creates TZebGridActionButton items and gets this action column as its
// owner.
TZebGridActionColumn::TZebGridActionColumn() : Buttons(TCollection::FactoryOf<TZebGridActionButton>(), this) {}

TZebGridActionButton& TZebGridActionColumn::AddButton(int ButtonId, const std::string& IconCls,
                                                       const std::string& Hint) {
  // The collection's factory only makes TZebGridActionButton items, so the static_cast matches
  // what Add returns.
  auto& B = static_cast<TZebGridActionButton&>(Buttons.Add());
  B.ButtonId = ButtonId;
  B.IconCls = IconCls;
  B.Hint = Hint;
  return B;
}

const TPublishedClass& TZebDBGridColumn::StaticPublished() {
  using C = TZebDBGridColumn;
  // FieldName, Width and Flex are published with their setters, so a loaded value reaches the
  // owner's callback just as a change made in code does; the other settings are written straight
  // into their members.
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TCollectionItem::StaticPublished())
          .Str("FieldName", &C::FieldName, &C::SetFieldName)
          .Group("Title", &C::Title)
          .Int("Width", &C::Width, &C::SetWidth)
          .Int("Flex", &C::Flex, &C::SetFlex)
          .Int("MinWidth", &C::MinWidth)
          .Enum("Alignment", &C::Alignment)
          .Bool("Visible", &C::Visible)
          .Bool("ReadOnly", &C::ReadOnly)
          .Bool("Sortable", &C::Sortable)
          .Bool("Locked", &C::Locked)
          .Str("Hint", &C::Hint)
          .Bool("ShowToolTip", &C::ShowToolTip)
          .Bool("ShowToolTipAlways", &C::ShowToolTipAlways)
          .Bool("AllowHTML", &C::AllowHTML)
          .Bool("DisplayMemo", &C::DisplayMemo)
          .Color("Color", &C::Color)
          .Group("Font", &C::Font)
          .Bool("MenuEnabled", &C::MenuEnabled)
          .Str("MenuText", &C::MenuText)
          .Bool("Hideable", &C::Hideable)
          .Str("GroupHeader", &C::GroupHeader)
          .Bool("ConcurrencyCheck", &C::ConcurrencyCheck)
          .Group("ActionColumn", [](C& Self) -> TZebGridActionColumn& { return Self.ActionColumn; })
          .Build();
  return Table;
}

// The id is fixed here and ColID never changes it afterwards; WebMode is passed on to the title
// and the font.
TZebDBGridColumn::TZebDBGridColumn(TZebDBGridColumns* Owner, int Id, bool WebMode)
    : FOwner(Owner), FId(Id), FTitle(WebMode), FFont(WebMode) {}

void TZebDBGridColumn::SetFieldName(const std::string& Value) {
  // Assigning the value already held returns early, so it sends no change notice.
  if (Value == FFieldName) return;
  FFieldName = Value;
  Changed();
}

void TZebDBGridColumn::SetWidth(int Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TZebDBGridColumn::SetFlex(int Value) {
  if (Value == FFlex) return;
  FFlex = Value;
  Changed();
}

TField* TZebDBGridColumn::Field() const {
  // An action column has no field even when FieldName is set; nullptr also comes back when the
  // collection was built without a lookup function.
  if (ActionColumn.Enabled || FFieldName.empty() || !FOwner->FFieldOf) return nullptr;
  return FOwner->FFieldOf(FFieldName);
}

void TZebDBGridColumn::Changed() {
  // The owner's callback is optional; without one, changes are recorded silently.
  if (FOwner->FChanged) FOwner->FChanged();
}

TZebDBGridColumns::TZebDBGridColumns(std::function<TField*(const std::string&)> FieldOf, std::function<void()> Changed,
                                     bool WebMode)
    : TCollection([this] { return std::unique_ptr<TCollectionItem>(new TZebDBGridColumn(this, FNextId++, FWebMode)); }),
      FFieldOf(std::move(FieldOf)),
      FChanged(std::move(Changed)),
      FWebMode(WebMode) {}

TZebDBGridColumn& TZebDBGridColumns::Add(const std::string& FieldName) {
  auto& Column = static_cast<TZebDBGridColumn&>(TCollection::Add());
  // With a non-empty name, SetFieldName already sends a notice; the call below makes sure a notice
  // is sent even when the name is empty.
  Column.SetFieldName(FieldName);
  if (FChanged) FChanged();
  return Column;
}

TZebDBGridColumn* TZebDBGridColumns::FindById(int Id) const {
  // This is a linear search by id, because ids do not follow positions once columns have been
  // deleted.
  for (int I = 0; I < Count(); ++I)
    if (Items(I).ColID() == Id) return &Items(I);
  return nullptr;
}

void TZebDBGridColumns::Delete(int Index) {
  // An out-of-range index is ignored and sends no notice.
  if (Index < 0 || Index >= Count()) return;
  TCollection::Delete(Index);
  if (FChanged) FChanged();
}

void TZebDBGridColumns::Clear() {
  // Clearing an empty collection does nothing and sends no notice.
  if (Count() == 0) return;
  TCollection::Clear();
  if (FChanged) FChanged();
}

}  // namespace zeb
