// The published properties of TZebControl: what stored descriptions set by
// name (the same setters application code calls).

#include "components/zeb_control.h"

namespace zeb {

namespace {

// Names that a stored Cursor value may use, each mapped to its integer. ZebCursorToCSS turns these
// integers into CSS cursor names.
const TIntegerIdents kCursorIdents = {
    {"crDefault", 0},    {"crNone", -1},     {"crArrow", -2},     {"crCross", -3},      {"crIBeam", -4},
    {"crSize", -22},     {"crSizeNESW", -6}, {"crSizeNS", -7},    {"crSizeNWSE", -8},   {"crSizeWE", -9},
    {"crUpArrow", -10},  {"crHourGlass", -11}, {"crDrag", -12},   {"crNoDrop", -13},    {"crHSplit", -14},
    {"crVSplit", -15},   {"crMultiDrag", -16}, {"crSQLWait", -17}, {"crNo", -18},       {"crAppStart", -19},
    {"crHelp", -20},     {"crHandPoint", -21}};

// Adapts an event member to the builder's getter form: it returns the property's current function
// via Get().
template <class Sig>
auto EventGetter(TZebEventProp<Sig> TZebControl::*Member) {
  return [Member](const TZebControl& C) { return (C.*Member).Get(); };
}
// Adapts an event member to the builder's setter form: it move-assigns the given function into the
// property, the same assignment application code uses.
template <class Sig>
auto EventSetter(TZebEventProp<Sig> TZebControl::*Member) {
  return [Member](TZebControl& C, std::function<Sig> F) { C.*Member = std::move(F); };
}

}  // namespace

// The table is built once, on first call, as a function-local static, extending TComponent's
// published entries. Each name maps to the getter and setter that application code calls. Groups
// and the ToolButtons collection expose nested objects by reference through lambdas. The click,
// mouse, resize and drag events go through EventGetter and EventSetter, while OnToolClick and
// OnAjaxEvent are passed as members directly. The stored name "Cls" maps to JSCls.
const TPublishedClass& TZebControl::StaticPublished() {
  using C = TZebControl;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TComponent::StaticPublished())
          .Int("Left", &C::Left, &C::SetLeft)
          .Int("Top", &C::Top, &C::SetTop)
          .Int("Width", &C::Width, &C::SetWidth)
          .Int("Height", &C::Height, &C::SetHeight)
          .Enum("Align", &C::Align, &C::SetAlign)
          .Set("Anchors", &C::Anchors, &C::SetAnchors)
          .Bool("Visible", &C::Visible, &C::SetVisible)
          .Bool("Enabled", &C::Enabled, &C::SetEnabled)
          .Str("Hint", &C::Hint, &C::SetHint)
          .Bool("ShowHint", &C::ShowHint, &C::SetShowHint)
          .Bool("ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint)
          .Color("Color", &C::Color, &C::SetColor)
          .Bool("ParentColor", &C::ParentColor, &C::SetParentColor)
          .Group("Font", [](C& Self) -> TZebFont& { return Self.Font(); })
          .Bool("ParentFont", &C::ParentFont, &C::SetParentFont)
          .IntWithIdents("Cursor", &C::Cursor, &C::SetCursor, &kCursorIdents)
          .Enum("Alignment", &C::Alignment, &C::SetAlignment)
          .Enum("BorderStyle", &C::BorderStyle, &C::SetBorderStyle)
          .Enum("BiDiMode", &C::BiDiMode, &C::SetBiDiMode)
          .Bool("TabStop", &C::TabStop, &C::SetTabStop)
          .Int("TabOrder", &C::TabOrder, &C::SetTabOrder)
          .Str("IconCls", &C::IconCls, &C::SetIconCls)
          .Str("Caption", &C::Caption, &C::SetCaption)
          .Str("Text", &C::Text, &C::SetText)
          .Bool("DestroyManual", &C::DestroyManual, &C::SetDestroyManual)
          .Bool("Floating", &C::Floating, &C::SetFloating)
          .Bool("Modal", &C::Modal, &C::SetModal)
          .Bool("AlwaysOnTop", &C::AlwaysOnTop, &C::SetAlwaysOnTop)
          .Str("AlwaysOnTopPriority", &C::AlwaysOnTopPriority, &C::SetAlwaysOnTopPriority)
          .Str("Cls", &C::JSCls, &C::SetJSCls)
          .Str("UI", &C::UI, &C::SetUI)
          .Bool("KeepState", &C::KeepState, &C::SetKeepState)
          .Int("Flex", &C::Flex, &C::SetFlex)
          .Group("Constraints", [](C& Self) -> TZebSizeConstraints& { return Self.Constraints(); })
          .Group("ScreenMask", [](C& Self) -> TZebMask& { return Self.ScreenMask(); })
          .Group("ClientEvents", [](C& Self) -> TZebClientEvents& { return Self.ClientEvents(); })
          .Component("Action", &C::Action, &C::SetAction)
          .Int("HelpContext", &C::HelpContext, &C::SetHelpContext)
          .Str("HelpKeyword", &C::HelpKeyword, &C::SetHelpKeyword)
          .Enum("HelpType", &C::HelpType, &C::SetHelpType)
          .Component("PopupMenu", &C::PopupMenu, &C::SetPopupMenu)
          .Collection("ToolButtons", [](C& Self) -> TZebButtonItems& { return Self.ToolButtons(); })
          .Event("OnToolClick", &C::OnToolClick)
          .Group("LayoutConfig", [](C& Self) -> TZebLayoutConfig& { return Self.LayoutConfig(); })
          .Group("Resizable", [](C& Self) -> TZebResizable& { return Self.Resizable(); })
          .Group("Draggable", [](C& Self) -> TZebDraggable& { return Self.Draggable(); })
          .Event("OnClick", EventGetter(&C::OnClick), EventSetter(&C::OnClick))
          .Event("OnDblClick", EventGetter(&C::OnDblClick), EventSetter(&C::OnDblClick))
          .Event("OnMouseDown", EventGetter(&C::OnMouseDown), EventSetter(&C::OnMouseDown))
          .Event("OnMouseUp", EventGetter(&C::OnMouseUp), EventSetter(&C::OnMouseUp))
          .Event("OnMouseMove", EventGetter(&C::OnMouseMove), EventSetter(&C::OnMouseMove))
          .Event("OnMouseEnter", EventGetter(&C::OnMouseEnter), EventSetter(&C::OnMouseEnter))
          .Event("OnMouseLeave", EventGetter(&C::OnMouseLeave), EventSetter(&C::OnMouseLeave))
          .Event("OnResize", EventGetter(&C::OnResize), EventSetter(&C::OnResize))
          .Event("OnEndDrag", EventGetter(&C::OnEndDrag), EventSetter(&C::OnEndDrag))
          .Event("OnAjaxEvent", &C::OnAjaxEvent)
          .Build();
  // Every call returns a reference to the same static table.
  return Table;
}

}  // namespace zeb
