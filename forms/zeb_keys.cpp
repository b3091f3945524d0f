/*
 * Turns the keyboard settings into short object literals for the page script, and lists their
 * published properties for stored descriptions. Each ToJSON builds a comma-separated member list
 * with Append and wraps it in braces. The key-group object nests the four key objects' own output,
 * and the monitored-key set nests the output of each item in its collection. Most members are
 * written only when they differ from a fixed value.
 */
#include "forms/zeb_keys.h"

#include "js/js_encoding.h"

namespace zeb {

namespace {

// The comma goes only between members: "" plus "k:13" gives "k:13", then "h:true" gives
// "k:13,h:true", so no leading comma appears.
void Append(std::string& Out, const std::string& Member) {
  if (!Out.empty()) Out += ',';
  Out += Member;
}

}  // namespace

const TPublishedClass& TZebNavigateKey::StaticPublished() {
  using C = TZebNavigateKey;
  // Built once as a function-local static and returned by reference. Key is limited to 0..0xFFFF.
  static const TPublishedClass Table = TPublishedBuilder<C>(TPersistent::StaticPublished())
                                           .Int("Key", &C::Key, 0, 0xFFFF)
                                           .Bool("HandleBrowser", &C::HandleBrowser)
                                           .Set("Shift", &C::Shift)
                                           .Build();
  return Table;
}

std::string TZebNavigateKey::ToJSON() const {
  std::string Out;
  if (Key != 0) Append(Out, "k:" + std::to_string(Key));
  if (HandleBrowser) Append(Out, "h:true");
  // Only the low three bits of the shift set are kept, and s is always written. For example, Key
  // 13 with no flags gives "{k:13,s:0}", and Key 0 gives "{s:0}", never "{}".
  Append(Out, "s:" + std::to_string(static_cast<int>(Shift.Bits() & 7)));
  return "{" + Out + "}";
}

const TPublishedClass& TZebNavigateKeys::StaticPublished() {
  using C = TZebNavigateKeys;
  static const TPublishedClass Table = TPublishedBuilder<C>(TPersistent::StaticPublished())
                                           .Bool("Enabled", &C::Enabled)
                                           .Bool("SelectText", &C::SelectText)
                                           .Bool("HandleTabs", &C::HandleTabs)
                                           .Bool("Cycle", &C::Cycle)
                                           .Group("Next", &C::Next)
                                           .Group("Prior", &C::Prior)
                                           .Group("KeySubmit", &C::KeySubmit)
                                           .Group("KeyCancel", &C::KeyCancel)
                                           .Build();
  return Table;
}

std::string TZebNavigateKeys::ToJSON() const {
  // A disabled group writes none of its settings or keys. An enabled one starts with e:true and
  // always writes all four groups in the order gn, gp, gs, gc, even those whose key is 0.
  if (!Enabled) return "{}";
  std::string Out = "e:true";
  if (SelectText) Append(Out, "st:true");
  if (HandleTabs) Append(Out, "t:true");
  if (Cycle) Append(Out, "c:true");
  Append(Out, "gn:" + Next.ToJSON());
  Append(Out, "gp:" + Prior.ToJSON());
  Append(Out, "gs:" + KeySubmit.ToJSON());
  Append(Out, "gc:" + KeyCancel.ToJSON());
  return "{" + Out + "}";
}

const TPublishedClass& TZebFormNavigateKeys::StaticPublished() {
  // Adds no properties, so it publishes exactly what TZebNavigateKeys publishes.
  static const TPublishedClass Table =
      TPublishedBuilder<TZebFormNavigateKeys>(TZebNavigateKeys::StaticPublished()).Build();
  return Table;
}

const TPublishedClass& TZebMonitoredKey::StaticPublished() {
  using C = TZebMonitoredKey;
  static const TPublishedClass Table = TPublishedBuilder<C>(TCollectionItem::StaticPublished())
                                           .Int("KeyStart", &C::KeyStart, 0, 0xFFFF)
                                           .Int("KeyEnd", &C::KeyEnd, 0, 0xFFFF)
                                           .Str("CharStart", &C::CharStart)
                                           .Str("CharEnd", &C::CharEnd)
                                           .Bool("HandleBrowser", &C::HandleBrowser)
                                           .Build();
  return Table;
}

std::string TZebMonitoredKey::ToJSON() const {
  std::string Out;
  if (KeyStart != 0) Append(Out, "ks:" + std::to_string(KeyStart));
  if (KeyEnd != 0) Append(Out, "ke:" + std::to_string(KeyEnd));
  // Character bounds go through StrToJS so they are written as script string values; empty ones
  // are left out.
  if (!CharStart.empty()) Append(Out, "cs:" + StrToJS(CharStart));
  if (!CharEnd.empty()) Append(Out, "ce:" + StrToJS(CharEnd));
  // HandleBrowser is written only when false. For example, 65..90 with HandleBrowser true gives
  // "{ks:65,ke:90}".
  if (!HandleBrowser) Append(Out, "h:false");
  return "{" + Out + "}";
}

// The factory makes TZebMonitoredKey items, which the dynamic_cast in AddKey and ItemAs in ToJSON
// rely on.
TZebMonitoredKeys::TZebMonitoredKeys() : FKeys(TCollection::FactoryOf<TZebMonitoredKey>(), this) {}

const TPublishedClass& TZebMonitoredKeys::StaticPublished() {
  using C = TZebMonitoredKeys;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TPersistent::StaticPublished())
          .Bool("Enabled", &C::Enabled)
          .Bool("KeyHandleAll", &C::KeyHandleAll)
          .Bool("KeyEnableAll", &C::KeyEnableAll)
          .Collection("Keys", [](C& Self) -> TCollection& { return Self.FKeys; })
          .Build();
  return Table;
}

TZebMonitoredKey& TZebMonitoredKeys::AddKey(int KeyStart, int KeyEnd) {
  // A reference dynamic_cast throws std::bad_cast if the collection made another type. KeyEnd 0,
  // the default, is left out by ToJSON.
  auto& Key = dynamic_cast<TZebMonitoredKey&>(FKeys.Add());
  Key.KeyStart = KeyStart;
  Key.KeyEnd = KeyEnd;
  return Key;
}

std::string TZebMonitoredKeys::ToJSON() const {
  std::string Out;
  if (Enabled) Append(Out, "e:true");
  if (KeyEnableAll) Append(Out, "ea:true");
  // Unlike the other two flags, this one is written only when false.
  if (!KeyHandleAll) Append(Out, "ha:false");
  std::string Items;
  for (int I = 0; I < FKeys.Count(); ++I) Append(Items, FKeys.ItemAs<TZebMonitoredKey>(I).ToJSON());
  // "a" is always written, so an empty collection gives "a:[]". Enabled with one key 65..90 gives
  // "{e:true,a:[{ks:65,ke:90}]}".
  Append(Out, "a:[" + Items + "]");
  return "{" + Out + "}";
}

}  // namespace zeb
