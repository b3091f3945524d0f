// Client-layout settings of containers and their children.

#include "components/zeb_layout_config.h"

#include "components/zeb_control.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"

namespace zeb {

namespace {

// "%50" is written "50%" (the way CSS and Ext read it).
std::string PercentLast(const std::string& Value) {
  // Only a leading "%" is moved: "50%" and "50" stay as they are, and "%" alone stays "%".
  if (!Value.empty() && Value[0] == '%') return Value.substr(1) + "%";
  return Value;
}

}  // namespace

const TPublishedClass& TZebAnchorSize::StaticPublished() {
  using C = TZebAnchorSize;
  // The static table is built on the first call and then shared. It is chained to the base table,
  // so inherited published properties come first.
  static const TPublishedClass Table = TPublishedBuilder<C>(TPersistent::StaticPublished())
                                           .Int("Width", &C::Width, &C::SetWidth)
                                           .Int("Height", &C::Height, &C::SetHeight)
                                           .Build();
  return Table;
}

const TPublishedClass& TZebCustomLayoutBase::StaticPublished() {
  using C = TZebCustomLayoutBase;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TPersistent::StaticPublished())
          .Str("Align", &C::Align, &C::SetAlign)
          .Str("Pack", &C::Pack, &C::SetPack)
          .Str("Padding", &C::Padding, &C::SetPadding)
          .Str("Anchor", &C::Anchor, &C::SetAnchor)
          .Str("Width", &C::Width, &C::SetWidth)
          .Str("Height", &C::Height, &C::SetHeight)
          .Int("Flex", &C::Flex, &C::SetFlex)
          .Group("AnchorSize", [](C& Self) -> TZebAnchorSize& { return Self.AnchorSize(); })
          .Bool("Split", &C::Split, &C::SetSplit)
          .Str("Margin", &C::Margin, &C::SetMargin)
          .Str("Region", &C::Region, &C::SetRegion)
          .Str("BodyPadding", &C::BodyPadding, &C::SetBodyPadding)
          .Bool("DockWhenAligned", &C::DockWhenAligned, &C::SetDockWhenAligned)
          .Bool("IgnorePosition", &C::IgnorePosition, &C::SetIgnorePosition)
          .Int("ColSpan", &C::ColSpan, &C::SetColSpan)
          .Int("RowSpan", &C::RowSpan, &C::SetRowSpan)
          .Int("Columns", &C::Columns, &C::SetColumns)
          .Float("ColumnWidth", &C::ColumnWidth, &C::SetColumnWidth)
          .Str("ComponentCls", &C::ComponentCls, &C::SetComponentCls)
          .Str("Cls", &C::Cls, &C::SetCls)
          .Str("BodyCls", &C::BodyCls, &C::SetBodyCls)
          .Build();
  return Table;
}

const TPublishedClass& TZebLayoutConfig::StaticPublished() {
  // Adds no properties: the layout config publishes exactly the base class's fields.
  static const TPublishedClass Table =
      TPublishedBuilder<TZebLayoutConfig>(TZebCustomLayoutBase::StaticPublished()).Build();
  return Table;
}

const TPublishedClass& TZebLayoutAttribs::StaticPublished() {
  // Same as the layout config: the container attributes publish only the inherited fields.
  static const TPublishedClass Table =
      TPublishedBuilder<TZebLayoutAttribs>(TZebCustomLayoutBase::StaticPublished()).Build();
  return Table;
}

// Fields are copied directly, bypassing the virtual setters, so Assign never writes anything to a
// browser twin. The owner and the applied control and twin stay those of the target.
void TZebCustomLayoutBase::Assign(const TZebCustomLayoutBase& Source) {
  if (&Source == this) return;
  FAlign = Source.FAlign;
  FPack = Source.FPack;
  FPadding = Source.FPadding;
  FAnchor = Source.FAnchor;
  FWidth = Source.FWidth;
  FHeight = Source.FHeight;
  FFlex = Source.FFlex;
  // The anchor size is copied through its setters, one dimension at a time.
  FAnchorSize.SetWidth(Source.FAnchorSize.Width());
  FAnchorSize.SetHeight(Source.FAnchorSize.Height());
  FSplit = Source.FSplit;
  FMargin = Source.FMargin;
  FRegion = Source.FRegion;
  FBodyPadding = Source.FBodyPadding;
  FDockWhenAligned = Source.FDockWhenAligned;
  FIgnorePosition = Source.FIgnorePosition;
  FColSpan = Source.FColSpan;
  FRowSpan = Source.FRowSpan;
  FColumns = Source.FColumns;
  FColumnWidth = Source.FColumnWidth;
  FComponentCls = Source.FComponentCls;
  FCls = Source.FCls;
  FBodyCls = Source.FBodyCls;
}

void TZebCustomLayoutBase::SetWidth(const std::string& Value) { FWidth = PercentLast(Value); }
void TZebCustomLayoutBase::SetHeight(const std::string& Value) { FHeight = PercentLast(Value); }
// Example: " 5 10 " is stored as "5 10"; margin and region are compared and sent in this
// normalized form.
void TZebCustomLayoutBase::SetMargin(const std::string& Value) { FMargin = LowerCase(Trim(Value)); }
void TZebCustomLayoutBase::SetRegion(const std::string& Value) { FRegion = LowerCase(Trim(Value)); }

// --- a child's settings --------------------------------------------------------------------------------

void TZebLayoutConfig::ApplyTo(TExtObject* Twin) {
  TZebControl* C = Owner();
  // Outside web mode, or without a twin or an owner, nothing is written and the applied twin stays
  // as it was.
  if (!Twin || !C || !C->WebMode()) return;
  FAppliedControl = C;
  // SetWidth and SetHeight compare against this twin later, so only the twin that received the
  // settings gets live width and height updates.
  FAppliedTwin = Twin;
  auto Text = [&](const char* Option, const std::string& Value) {
    // Empty strings and zero numbers count as not set and are never sent, so the client's own
    // defaults apply.
    if (!Value.empty()) C->JSConfig(Option, {Value}, Twin);
  };
  Text("cls", FCls);
  Text("bodyCls", FBodyCls);
  Text("componentCls", FComponentCls);
  Text("anchor", FAnchor);
  if (FFlex != 0) C->JSConfig("flex", {FFlex}, Twin);
  Text("region", FRegion);
  Text("margin", FMargin);
  // Split is only written when true; false is left to the client default.
  if (FSplit) C->JSConfig("split", {true}, Twin);
  if (FRowSpan != 0) C->JSConfig("rowspan", {FRowSpan}, Twin);
  if (FColSpan != 0) C->JSConfig("colspan", {FColSpan}, Twin);
  if (!FWidth.empty()) {
    C->JSConfig("width", {FWidth}, Twin);
    C->FIgnoreWidth = true;
  }
  if (!FHeight.empty()) {
    C->JSConfig("height", {FHeight}, Twin);
    C->FIgnoreHeight = true;
  }
}

void TZebLayoutConfig::ApplyToContainer(TExtObject* ContainerTwin) {
  TZebControl* C = Owner();
  if (!ContainerTwin || !C || !C->WebMode()) return;
  // Padding is used here and also in AttribsText, so a container's padding can appear both as its
  // own option and inside its layout object.
  if (!FPadding.empty()) C->JSConfig("padding", {FPadding}, ContainerTwin);
  if (!FBodyPadding.empty()) C->JSConfig("bodyPadding", {FBodyPadding}, ContainerTwin);
}

void TZebLayoutConfig::SetMargin(const std::string& Value) {
  const std::string Old = FMargin;
  TZebCustomLayoutBase::SetMargin(Value);
  TZebControl* C = Owner();
  // The comparison uses the normalized value, so " 5 " after "5" sends nothing. While the owner is
  // loading the value is only stored, and ApplyTo writes it later.
  if (FMargin == Old || !C || !C->WebMode() || C->GetIsLoading()) return;
  if (TExtObject* Twin = C->GetJSControl()) C->JSCall("setMargin", {FMargin}, Twin);
}

void TZebLayoutConfig::SetWidth(const std::string& Value) {
  TZebCustomLayoutBase::SetWidth(Value);
  TZebControl* C = Owner();
  // Clearing the width only clears the field: an empty value is never sent to the browser.
  if (!C || !C->WebMode() || FWidth.empty()) return;
  // The width is only written while the twin's config is open and ApplyTo has written to that same
  // twin; otherwise it is just stored.
  if (TExtObject* Twin = C->GetJSControl(); Twin && C->ConfigOpen(Twin) && FAppliedTwin == Twin) {
    C->JSConfig("width", {FWidth}, Twin);
    C->FIgnoreWidth = true;
  }
}

void TZebLayoutConfig::SetHeight(const std::string& Value) {
  TZebCustomLayoutBase::SetHeight(Value);
  TZebControl* C = Owner();
  if (!C || !C->WebMode() || FHeight.empty()) return;
  // Follows the same rules as SetWidth, for the height.
  if (TExtObject* Twin = C->GetJSControl(); Twin && C->ConfigOpen(Twin) && FAppliedTwin == Twin) {
    C->JSConfig("height", {FHeight}, Twin);
    C->FIgnoreHeight = true;
  }
}

// --- a container's settings -----------------------------------------------------------------------------

std::string TZebLayoutAttribs::AttribsText() const {
  std::string Text;
  if (!FAlign.empty()) Text += "align:" + StrToJS(FAlign) + ",";
  if (!FPack.empty()) Text += "pack:" + StrToJS(FPack) + ",";
  if (!FPadding.empty()) Text += "padding:" + StrToJS(FPadding) + ",";
  if (FColumns != 0) Text += "columns:" + std::to_string(FColumns) + ",";
  // Drops the trailing comma. Example: align "middle" with 3 columns gives align: with "middle" as
  // a JS string, then ",columns:3"; nothing set gives "".
  if (!Text.empty()) Text.pop_back();
  return Text;
}

}  // namespace zeb
