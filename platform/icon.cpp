/*
 * Checks and publishes an icon's bytes: SetData accepts empty bytes or bytes that DetectKind
 * reports as an icon or PNG, and the published "Data" property passes stored binary values through
 * SetData, adding the property path to any error it raises.
 */
#include "platform/icon.h"

#include "platform/graphic.h"

namespace zeb {

void TZebIcon::SetData(std::string Bytes) {
  if (!Bytes.empty()) {
    const auto Kind = TZebGraphic::DetectKind(Bytes);
    if (Kind != TZebGraphicKind::Icon && Kind != TZebGraphicKind::PNG)
      throw EPropertyError("The icon data is neither an icon nor a PNG file");
  }
  // Assigned only after the check passes, so rejected bytes leave the old data in place.
  FData = std::move(Bytes);
}

const TPublishedClass& TZebIcon::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebIcon>(TPersistent::StaticPublished())
          .Custom(
              "Data",
              [](TZebIcon& Icon, const TStoredValue& Value, TPropertyContext& Context) {
                if (Value.Kind != TValueKind::Binary)
                  published_detail::ThrowKindMismatch(Context, "binary data", Value);
                try {
                  Icon.SetData(Value.Text);
                } catch (const EPropertyError& E) {
                  throw EPropertyError("Property \"" + Context.Path + "\": " + E.what());
                }
              },
              [](const TZebIcon& Icon) { return BinaryToStoredText(Icon.Data()); })
          .Build();
  return Table;
}

}  // namespace zeb
