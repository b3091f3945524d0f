#include "controls/zeb_db_grid_columns.h"

namespace zeb {

TZebGridActionButton& TZebGridActionColumn::AddButton(int ButtonId, const std::string& IconCls,
                                                       const std::string& Hint) {
  Buttons.push_back({ButtonId, Hint, IconCls, -1, {}});
  return Buttons.back();
}

TZebDBGridColumn::TZebDBGridColumn(TZebDBGridColumns* Owner, int Id, bool WebMode)
    : FOwner(Owner), FId(Id), FTitle(WebMode), FFont(WebMode) {}

void TZebDBGridColumn::SetFieldName(const std::string& Value) {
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
  if (ActionColumn.Enabled || FFieldName.empty() || !FOwner->FFieldOf) return nullptr;
  return FOwner->FFieldOf(FFieldName);
}

void TZebDBGridColumn::Changed() {
  if (FOwner->FChanged) FOwner->FChanged();
}

TZebDBGridColumn& TZebDBGridColumns::Add(const std::string& FieldName) {
  FItems.push_back(std::make_unique<TZebDBGridColumn>(this, FNextId++, FWebMode));
  TZebDBGridColumn& Column = *FItems.back();
  Column.SetFieldName(FieldName);
  if (FChanged) FChanged();
  return Column;
}

TZebDBGridColumn* TZebDBGridColumns::FindById(int Id) const {
  for (const auto& C : FItems)
    if (C->ColID() == Id) return C.get();
  return nullptr;
}

int TZebDBGridColumns::IndexOf(const TZebDBGridColumn* Column) const {
  for (std::size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == Column) return static_cast<int>(I);
  return -1;
}

void TZebDBGridColumns::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FItems.erase(FItems.begin() + Index);
  if (FChanged) FChanged();
}

void TZebDBGridColumns::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  if (FChanged) FChanged();
}

}  // namespace zeb
