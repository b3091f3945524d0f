// The published properties of the combo box: what stored descriptions set by name.

#include "controls/zeb_combo_box.h"

namespace zeb {

namespace {

// Turns a pointer to one of the TZebEventProp members into a getter that any combo box can use: it
// reads that member of the given object through its Get().
template <class Sig>
auto EventGetter(TZebEventProp<Sig> TZebCustomComboBox::*Member) {
  return [Member](const TZebCustomComboBox& C) { return (C.*Member).Get(); };
}
// The matching setter assigns the handler through the TZebEventProp's own assignment, not to a
// bare field. OnRemoteQuery, OnRemoteQueryEx and OnTriggerEvent are TLazy members, which the
// builder's Event takes directly by member pointer.
template <class Sig>
auto EventSetter(TZebEventProp<Sig> TZebCustomComboBox::*Member) {
  return [Member](TZebCustomComboBox& C, std::function<Sig> F) { C.*Member = std::move(F); };
}

}  // namespace

const TPublishedClass& TZebCustomComboBox::StaticPublished() {
  using C = TZebCustomComboBox;
  // The function-local static builds the table once, on the first call. It starts from
  // TZebItemedFormControl's table, so the inherited properties stay published beside these.
  // Triggers and IconItems go through lambdas because the builder needs a reference to the
  // collection, and Triggers() creates its collection on first use.
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebItemedFormControl::StaticPublished())
          .Str("Text", &C::Text, &C::SetText)
          .Enum("Style", &C::Style, &C::SetStyle)
          .Int("MaxLength", &C::MaxLength, &C::SetMaxLength)
          .Enum("CharCase", &C::CharCase, &C::SetCharCase)
          .Bool("UseJSCharCase", &C::UseJSCharCase, &C::SetUseJSCharCase)
          .Int("MinQueryLength", &C::MinQueryLength, &C::SetMinQueryLength)
          .Bool("RemoteFilter", &C::RemoteFilter, &C::SetRemoteFilter)
          .Bool("RemoteQuery", &C::RemoteQuery, &C::SetRemoteQuery)
          .Int("RemoteQueryDelay", &C::RemoteQueryDelay, &C::SetRemoteQueryDelay)
          .Bool("RemoteQueryCache", &C::RemoteQueryCache, &C::SetRemoteQueryCache)
          .Bool("RemoteQueryRetainResult", &C::RemoteQueryRetainResult, &C::SetRemoteQueryRetainResult)
          .Bool("CacheQueryResults", &C::CacheQueryResults, &C::SetCacheQueryResults)
          .Bool("ForceSelection", &C::ForceSelection, &C::SetForceSelection)
          .Bool("AnyMatch", &C::AnyMatch, &C::SetAnyMatch)
          .Bool("CaseSensitive", &C::CaseSensitive, &C::SetCaseSensitive)
          .Bool("NormalizeString", &C::NormalizeString, &C::SetNormalizeString)
          .Bool("MatchFieldWidth", &C::MatchFieldWidth, &C::SetMatchFieldWidth)
          .Bool("HideTrigger", &C::HideTrigger, &C::SetHideTrigger)
          .Bool("HideDefaultTrigger", &C::HideDefaultTrigger, &C::SetHideDefaultTrigger)
          .Collection("Triggers", [](C& Self) -> TZebEditTriggers& { return Self.Triggers(); })
          .Component("Images", &C::Images, &C::SetImages)
          .Collection("IconItems", [](C& Self) -> TZebIconItems& { return Self.IconItems(); })
          .Enum("ReadOnlyMode", &C::ReadOnlyMode, &C::SetReadOnlyMode)
          .Event("OnSelect", EventGetter(&C::OnSelect), EventSetter(&C::OnSelect))
          .Event("OnCloseUp", EventGetter(&C::OnCloseUp), EventSetter(&C::OnCloseUp))
          .Event("OnDropDown", EventGetter(&C::OnDropDown), EventSetter(&C::OnDropDown))
          .Event("OnRemoteQuery", &C::OnRemoteQuery)
          .Event("OnRemoteQueryEx", &C::OnRemoteQueryEx)
          .Event("OnTriggerEvent", &C::OnTriggerEvent)
          .Build();
  // Every later call returns this same table.
  return Table;
}

const TPublishedClass& TZebComboBox::StaticPublished() {
  // TZebComboBox adds no properties of its own. Its table only chains to the custom class's table,
  // so the concrete class publishes exactly the same names.
  static const TPublishedClass Table =
      TPublishedBuilder<TZebComboBox>(TZebCustomComboBox::StaticPublished()).Build();
  return Table;
}

}  // namespace zeb
