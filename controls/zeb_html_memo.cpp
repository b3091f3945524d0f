/*
 * Turns the memo into an HTML editor widget. The published table adds ShowToolbar to the memo's
 * properties, and ConfigJSClasses picks the editor class. The toolbar state and a borderless input
 * are sent once loading ends. SetShowToolbar sends code only in web mode outside loading, so a
 * stored value is applied by LoadCompleted instead. SendAppended adds text to the editor's
 * textarea, then scrolls both the textarea and the iframe body to the bottom.
 */
#include "controls/zeb_html_memo.h"

namespace zeb {

const TPublishedClass& TZebCustomHTMLMemo::StaticPublished() {
  using C = TZebCustomHTMLMemo;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebCustomMemo::StaticPublished())
                                           .Bool("ShowToolbar", &C::ShowToolbar, &C::SetShowToolbar)
                                           .Build();
  return Table;
}

const TPublishedClass& TZebHTMLMemo::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebHTMLMemo>(TZebCustomHTMLMemo::StaticPublished()).Build();
  return Table;
}

TZebCustomHTMLMemo::TZebCustomHTMLMemo(TComponent* AOwner) : TZebCustomMemo(AOwner) { FColor = clWhite; }

void TZebCustomHTMLMemo::ConfigJSClasses(bool) {
  FJSObjectList.SetDefaultJSClassName("Ext.form.field.HtmlEditor");
}

void TZebCustomHTMLMemo::SetShowToolbar(bool Value) {
  if (Value == FShowToolbar) return;
  FShowToolbar = Value;
  if (!FWebMode || FIsLoading) return;
  if (TExtObject* Main = GetJSMainControl()) JSCode(Value ? "\x01.toolbar.show();" : "\x01.toolbar.hide();", Main);
}

void TZebCustomHTMLMemo::LoadCompleted() {
  TZebCustomMemo::LoadCompleted();
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  if (!FShowToolbar) JSCode("\x01.toolbar.hide();", Main);
  if (FBorderStyle == ubsNone) JSCode("\x01.inputCmp.setBorder(false);", Main);
}

void TZebCustomHTMLMemo::SendAppended(TExtObject* Main, const std::string& TextJS) {
  JSCode("var _dom=\x01.textareaEl.dom;_dom.value+=" + TextJS + ";_dom.scrollTop=_dom.scrollHeight;\x01.pushValue();" +
             "var _ifrb=\x01.iframeEl.dom.contentWindow.document.body;_ifrb.scrollTop=_ifrb.scrollHeight;",
         Main);
  // The expression _dom.value names the variable declared by the code just sent, so this call has
  // to come after that JSCode.
  SetOriginalValueRaw("_dom.value", Main);
}

}  // namespace zeb
