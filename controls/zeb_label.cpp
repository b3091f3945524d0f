/*
 * Renders a label as static browser text and sends each caption change only once. Setters change
 * fields and, outside loading, mark the caption as changed (FChanged). LoadCompleted and
 * AfterNotifyAjax then hand it to SetJSCaption, and both clear the mark first. SetJSCaption sends
 * plain text as a text property with accelerators stripped, and HTML as an html config or as
 * setText with encoding turned off. The white-space style is tracked in FKeepsBreaks so that it
 * goes to the browser only when the conversion mode calls for a different one.
 */
#include "controls/zeb_label.h"

#include "controls/zeb_control_text.h"
#include "controls/zeb_data_text.h"

namespace zeb {

const TPublishedClass& TZebCustomLabel::StaticPublished() {
  using C = TZebCustomLabel;
  // Built once, on the first call, on top of TZebControl's table, so a label publishes its base's
  // properties as well as these three.
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebControl::StaticPublished())
                                           .Enum("TextConversion", &C::TextConversion, &C::SetTextConversion)
                                           .Bool("Transparent", &C::Transparent, &C::SetTransparent)
                                           .Bool("AutoSize", &C::AutoSize, &C::SetAutoSize)
                                           .Build();
  return Table;
}

TZebCustomLabel::TZebCustomLabel(TComponent* AOwner) : TZebControl(AOwner) {
  // Left and Top are kept; only the default width and height are set.
  TControl::SetBounds(Left(), Top(), 65, 17);
  SetParentColor(true);
  // A transparent label shows its parent's background.
  FNoBodyColor = true;
}

void TZebCustomLabel::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.form.Label"); }

void TZebCustomLabel::SetTextConversion(TZebTextConversion Value) {
  if (Value == FTextConversion) return;
  FTextConversion = Value;
  // While loading, the mark is not needed: LoadCompleted sends the caption anyway and clears
  // FChanged.
  if (!FIsLoading) FChanged = true;
}

void TZebCustomLabel::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  FNoBodyColor = Value;
  // Only turning transparency off sends something now: the label takes its parent's current
  // colour. Turning it on only changes FNoBodyColor here.
  if (FWebMode && !FIsLoading && !Value) SetJSColor(CurrParentColor());
}

void TZebCustomLabel::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  TZebControl::SetAutoSize(Value);
  // The size the browser chose gives way to the control's own.
  if (!Value && !FIsLoading) FRefreshSize = true;
}

void TZebCustomLabel::SetAlignment(TAlignment Value) {
  // While loading or outside web mode the base class handles alignment. Otherwise only the
  // textAlign DOM style of the rendered label changes.
  if (!FWebMode || FIsLoading) {
    TZebControl::SetAlignment(Value);
    return;
  }
  if (Value == FAlignment) return;
  FAlignment = Value;
  SetDomStyleProperty("textAlign", ZebAlignmentWebName(Value));
}

void TZebCustomLabel::InternalSetCaption(const std::string& Value) { CaptionChanged(Value); }

void TZebCustomLabel::InternalSetText(const std::string& Value) { CaptionChanged(Value); }

void TZebCustomLabel::CaptionChanged(const std::string& Value) {
  // Caption and Text hold the same value whichever setter was used.
  FCaption = Value;
  FText = Value;
  if (!FIsLoading) FChanged = true;
}

// With AutoSize on, the short-circuit skips the base call, no width is sent and the result is
// false. SetJSHeight below works the same way.
bool TZebCustomLabel::SetJSWidth(int Width) { return !FAutoSize && TZebControl::SetJSWidth(Width); }

bool TZebCustomLabel::SetJSHeight(int Height) { return !FAutoSize && TZebControl::SetJSHeight(Height); }

void TZebCustomLabel::LoadCompleted() {
  TZebControl::LoadCompleted();
  // The caption goes out right here, so a mark left over from loading must not make
  // AfterNotifyAjax send it a second time.
  FChanged = false;
  SetJSCaption();
}

void TZebCustomLabel::AfterNotifyAjax() {
  TZebControl::AfterNotifyAjax();
  // However many times the caption was set during the request, only its last value is sent, once.
  if (!FChanged) return;
  FChanged = false;
  SetJSCaption();
}

void TZebCustomLabel::SendWhiteSpace(TExtObject* Main) {
  const bool Keep = FTextConversion == txtRegular;
  // FKeepsBreaks starts false, which stands for "normal". A txtHTML label therefore never sends a
  // style, while a txtRegular label sends "pre" on its first caption and again only after its mode
  // changes.
  if (Keep == FKeepsBreaks) return;
  FKeepsBreaks = Keep;
  if (ConfigOpen(Main))
    AddStyle("white-space", Keep ? "pre" : "normal", Main);
  else
    SetDomStyleProperty("whiteSpace", Keep ? "pre" : "normal", Main);
}

void TZebCustomLabel::SetJSCaption() {
  if (!FWebMode) return;
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  SendWhiteSpace(Main);
  // Plain text is prepared by ZebDataText and then has its accelerators stripped, so "Name &&
  // address" shows as "Name & address". It goes as the text property, with setText as the call
  // once the label exists.
  if (FTextConversion == txtRegular) {
    // The browser encodes a label's text.
    JSProperty("text", ZebStripAccelerators(ZebDataText(FCaption)), Main, "setText");
  } else if (ConfigOpen(Main)) {
    // The caption is sent as HTML as it stands: no accelerators are stripped and no encoding is
    // applied.
    JSConfig("html", {ZebDataText(FCaption)}, Main);
  } else {
    // false: the browser takes the text as HTML.
    JSCall("setText", {ZebDataText(FCaption), false}, Main);
  }
}

const TPublishedClass& TZebLabel::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebLabel>(TZebCustomLabel::StaticPublished()).Build();
  return Table;
}

// Only TZebLabel turns AutoSize on. TZebCustomLabel keeps the base default.
TZebLabel::TZebLabel(TComponent* AOwner) : TZebCustomLabel(AOwner) { FAutoSize = true; }

}  // namespace zeb
