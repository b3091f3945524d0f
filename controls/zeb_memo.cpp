// TZebCustomMemo: lines, their tracking and the text's round trip.

#include "controls/zeb_memo.h"
#include "controls/zeb_data_text.h"

#include "js/js_encoding.h"
#include "js/js_string_utils.h"

namespace zeb {

namespace {

// The value encoding turns character 1 + "r" into the escape "\r".
constexpr const char* kLineEnd = "\x01r";

bool EndsWithLineBreak(const std::string& Text) {
  // An empty text counts as having no line break.
  return !Text.empty() && (Text.back() == '\n' || Text.back() == '\r');
}

}  // namespace

const TPublishedClass& TZebCustomMemo::StaticPublished() {
  using C = TZebCustomMemo;
  // Reading Lines goes through List(), which makes a posted text that has not been split yet into
  // lines first.
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebFormControl::StaticPublished())
          .Strings("Lines", [](const C& M) -> const TStringList& { return M.Lines().List(); }, &C::SetLines)
          .Bool("WordWrap", &C::WordWrap, &C::SetWordWrap)
          .Enum("ScrollBars", &C::ScrollBars, &C::SetScrollBars)
          .Build();
  return Table;
}

const TPublishedClass& TZebMemo::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebMemo>(TZebCustomMemo::StaticPublished()).Build();
  return Table;
}

TZebCustomMemo::TZebCustomMemo(TComponent* AOwner)
    : TZebFormControl(AOwner), FLines(std::make_unique<TZebMemoStringList>(this)) {
  FWidth = 185;
  FHeight = 89;
}

TZebCustomMemo::~TZebCustomMemo() = default;

void TZebCustomMemo::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.form.field.TextArea"); }

void TZebCustomMemo::WebCreate() {
  TZebFormControl::WebCreate();
  FCursorEl = "inputEl";
}

// --- lines -----------------------------------------------------------------------------------------------

std::string TZebCustomMemo::LinesText() const {
  std::string Text = FLines->Text();
  // Exactly one trailing break is dropped: CR LF counts as two characters, a lone CR or LF as one.
  // For example, "a\r\nb\r\n" becomes "a\r\nb".
  if (EndsWithLineBreak(Text)) Text.resize(Text.size() - (Text.size() >= 2 && Text[Text.size() - 2] == '\r' ? 2 : 1));
  return Text;
}

void TZebCustomMemo::LinesAppended(const std::string& Line) {
  // Taken before FText changes, so the check below can see whether the old text already ended with
  // a break.
  const std::string Before = FText;
  FText = LinesText();
  // No append is recorded while the lines only follow the text, while loading, or once the whole
  // text is due (FRefresh), because the full text already includes the line.
  if (!FWebMode || FIsLoading || FLinesSelfUpdating || FRefresh) return;
  // Every appended line starts on a line of its own, unless the text was
  // empty or (typed so) ends with a line break already.
  if (!FAppendedStr.empty() || (!Before.empty() && !EndsWithLineBreak(Before))) FAppendedStr += kLineEnd;
  // Trace: the memo holds "a" and Add("b") is called. FAppendedStr is empty and "a" has no break,
  // so the marker comes first, then "b". A following Add("c") adds another marker because
  // FAppendedStr is no longer empty.
  FAppendedStr += ZebDataText(Line);
}

void TZebCustomMemo::LinesChanged() {
  FText = LinesText();
  // Any change other than an append asks for the whole text. FlushChanges then ignores whatever
  // was recorded as appended.
  if (FWebMode && !FIsLoading && !FLinesSelfUpdating) FRefresh = true;
}

void TZebCustomMemo::EnsureLines() const {
  if (!FLinesPending) return;
  FLinesPending = false;
  // The lines are filled lazily from const accessors, so the split has to go through a non-const
  // path.
  const_cast<TZebCustomMemo*>(this)->SplitIntoLines(FText);
}

void TZebCustomMemo::SplitIntoLines(const std::string& Text) {
  FLinesPending = false;
  FLinesSelfUpdating = true;
  try {
    FLines->FList.SetText(Text);
  } catch (...) {
    // The flag is reset before the exception is rethrown. If it stayed set, LinesAppended and
    // LinesChanged would stop passing later changes to the browser.
    FLinesSelfUpdating = false;
    throw;
  }
  FLinesSelfUpdating = false;
}

void TZebCustomMemo::InternalSetText(const std::string& Value) {
  if (Value == FText) return;
  SplitIntoLines(Value);
  // FText keeps the value exactly as given, so "a\r\n" stays "a\r\n" even though the lines, joined
  // again, give "a".
  FText = Value;
  if (FWebMode && !FIsLoading) FRefresh = true;
}

void TZebCustomMemo::DoSetRemoteValue(int, const std::string& Value) {
  // Posting the text the server already has raises no change event.
  if (Value == FText) return;
  std::string(Value).swap(FText);  // of its own size, whatever the text before
  // The old lines go now; the new ones are made when asked for.
  FLines->FList = TStringList();
  FLinesPending = true;
  // FRefresh stays off because the browser already shows this text. Only the change handlers run.
  DoOnChangeValue();
}

void TZebCustomMemo::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  if (FWebMode && !FIsLoading) ApplyWordWrap();
}

void TZebCustomMemo::ApplyWordWrap() {
  // Sets the wrap attribute of the input element, SOFT or OFF, once a main control exists.
  if (TExtObject* Main = GetJSMainControl()) SetDomProperty("wrap", FWordWrap ? "SOFT" : "OFF", Main, "inputEl");
}

// --- browser -----------------------------------------------------------------------------------------------

void TZebCustomMemo::LoadCompleted() {
  // The whole text goes out as the initial value config, so any refresh or appended lines recorded
  // while loading are dropped. An empty text sends no value.
  FRefresh = false;
  FAppendedStr.clear();
  if (TExtObject* Main = GetJSMainControl())
    if (!FText.empty()) JSConfig("value", {ZebDataText(FText)}, Main);
  ApplyWordWrap();
  TZebFormControl::LoadCompleted();
}

void TZebCustomMemo::SendAppended(TExtObject* Main, const std::string& TextJS) {
  // Appends the text to the field's value and scrolls to the bottom so the new lines can be seen.
  JSCode("var _d=\x01.inputEl.dom;_d.value+=" + TextJS + ";_d.scrollTop=_d.scrollHeight;", Main);
  // The appended text is the browser's unchanged value from now on.
  SetOriginalValueRaw("_d.value", Main);
}

void TZebCustomMemo::FlushChanges() {
  TExtObject* Main = GetJSMainControl();
  if (Main && FWebMode) {
    // A full refresh takes priority over appended lines, because the full text already contains
    // them.
    if (FRefresh)
      SetOriginalValue(ZebDataText(FText), Main);
    else if (!FAppendedStr.empty())
      SendAppended(Main, StrToJS(FAppendedStr));
  }
  // Cleared even when nothing could be sent, so nothing carries over into the next request.
  FAppendedStr.clear();
  FRefresh = false;
}

void TZebCustomMemo::AfterNotifyAjax() {
  TZebFormControl::AfterNotifyAjax();
  FlushChanges();
}

void TZebCustomMemo::AfterLoadCompleted() {
  TZebFormControl::AfterLoadCompleted();
  // Changes made while loading (in AfterLoadCompleted) are flushed in the same way as those made
  // by an Ajax request.
  FlushChanges();
}

}  // namespace zeb
