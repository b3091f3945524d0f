/*
 * Rewrites a parsed description tree in place before it is read. Every clBtnFace identifier
 * becomes the integer -1; this covers property values, the properties of collection items and all
 * child objects, recursively. With urCreateRegion, the root's children are moved under a generated
 * FramePanel.
 */
#include "forms/zeb_read_options.h"

#include <utility>

#include "platform/string_list.h"

namespace zeb {

namespace {

// Declared ahead because the value and property-list overloads call each other through collection
// items.
void NoColourOfItsOwn(std::vector<TStoredProperty>& Properties);

void NoColourOfItsOwn(TStoredValue& Value) {
  if (Value.Kind == TValueKind::Ident && SameText(Value.Text, "clBtnFace")) {
    // The source Line is kept so messages about the value still point at the stored text.
    Value = TStoredValue::MakeInteger(-1, Value.Line);
    return;
  }
  // Only collection items are searched further; other value kinds stay as they are.
  for (TStoredCollectionItem& Item : Value.CollectionItems) NoColourOfItsOwn(Item.Properties);
}

void NoColourOfItsOwn(std::vector<TStoredProperty>& Properties) {
  for (TStoredProperty& P : Properties) NoColourOfItsOwn(P.Value);
}

void NoColourOfItsOwn(TStoredObject& Object) {
  NoColourOfItsOwn(Object.Properties);
  for (TStoredObject& Child : Object.Children) NoColourOfItsOwn(Child);
}

void WrapInFramePanel(TStoredObject& Tree, bool Inherited) {
  for (const TStoredObject& Child : Tree.Children)
    if (SameText(Child.Name, "FramePanel")) return;
  // An inherited description with no children of its own gets no panel, so the ancestor's panel
  // stays unchanged.
  if (Tree.Children.empty() && Inherited) return;  // nothing of the panel changes
  TStoredObject Panel;
  Panel.Kind = Inherited ? TStoredObjectKind::Inherited : TStoredObjectKind::Object;
  Panel.Name = "FramePanel";
  Panel.ClassName = "TZebFramePanel";
  Panel.Line = Tree.Line;
  // The root keeps these properties and the panel gets copies in their original order. ClientWidth
  // 400 and Height 300 on the root give the panel Width 400 and Height 300.
  for (const TStoredProperty& P : Tree.Properties)
    if (SameText(P.Name, "Width") || SameText(P.Name, "Height") || SameText(P.Name, "Color") ||
        SameText(P.Name, "ClientWidth") || SameText(P.Name, "ClientHeight")) {
      TStoredProperty Copy = P;
      if (SameText(P.Name, "ClientWidth")) Copy.Name = "Width";
      if (SameText(P.Name, "ClientHeight")) Copy.Name = "Height";
      Panel.Properties.push_back(std::move(Copy));
    }
  Panel.Children = std::move(Tree.Children);
  // Cleared explicitly, because a moved-from vector's contents are not guaranteed to be empty.
  Tree.Children.clear();
  Tree.Children.push_back(std::move(Panel));
}

}  // namespace

void ZebPrepareDescription(TStoredObject& Tree, TZebReadOptions Options) {
  NoColourOfItsOwn(Tree);
  if (Options & urCreateRegion) WrapInFramePanel(Tree, (Options & urInherited) != 0);
}

}  // namespace zeb
