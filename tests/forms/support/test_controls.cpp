/*
 * Registers the two test controls and the image list, gives each one its published-property table,
 * and pushes caption changes to the browser. A caption goes to the base class first, then, in web
 * mode only, to the JS control: as plain text for the button and HTML-escaped for the label. The
 * image list keeps one line per image and sorts each line into icon class or URL by a leading
 * slash.
 */
#include "forms/support/test_controls.h"

#include "platform/class_registry.h"

namespace zeb::formstest {

ZEB_REGISTER_CLASS(TTestButton);
ZEB_REGISTER_CLASS(TTestLabel);
ZEB_REGISTER_CLASS(TTestImageList);

const TPublishedClass& TTestImageList::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TTestImageList>(TZebComponent::StaticPublished())
          .Strings("Icons", [](TTestImageList& L) -> TStringList& { return L.Icons(); })
          .Build();
  return Table;
}

std::string TTestImageList::ImageIconCls(int Index) {
  // rfind with position 0 only tests for a "/" prefix. With lines "x-fa fa-star" and "/img/a.png",
  // index 0 gives "x-fa fa-star" here and "" from ImageUrl, index 1 the reverse, and index -1 or 2
  // gives "" from both.
  if (Index < 0 || Index >= FIcons.Count() || FIcons[Index].rfind("/", 0) == 0) return "";
  return FIcons[Index];
}

std::string TTestImageList::ImageUrl(int Index) {
  if (Index < 0 || Index >= FIcons.Count() || FIcons[Index].rfind("/", 0) != 0) return "";
  return FIcons[Index];
}

const TPublishedClass& TTestButton::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TTestButton>(TZebControl::StaticPublished())
                                           .Int("ModalResult", &TTestButton::ModalResult, &TTestButton::SetModalResult)
                                           .Build();
  return Table;
}

void TTestButton::InternalSetCaption(const std::string& Value) {
  TZebControl::InternalSetCaption(Value);
  // Outside web mode only the base class stores the caption.
  if (FWebMode) JSProperty("text", Value, GetJSMainControl(), "setText");
}

const TPublishedClass& TTestLabel::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TTestLabel>(TZebControl::StaticPublished())
                                           .Build();
  return Table;
}

void TTestLabel::InternalSetCaption(const std::string& Value) {
  TZebControl::InternalSetCaption(Value);
  std::string Html;
  // Escapes only <, > and &, so "A & <B>" becomes "A &amp; &lt;B&gt;".
  for (char C : Value) {
    if (C == '<') Html += "&lt;";
    else if (C == '>') Html += "&gt;";
    else if (C == '&') Html += "&amp;";
    else Html += C;
  }
  if (FWebMode) JSProperty("html", Html, GetJSMainControl(), "update");
}

}  // namespace zeb::formstest
