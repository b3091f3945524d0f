// The memo: its lines at creation, the browser updated once per request (the
// appended lines alone, or the whole text), the text the browser posts,
// word wrap, and the HTML memo's own calls.

#include <functional>

#include "controls/controls_fixture.h"
#include "controls/zeb_html_memo.h"
#include "controls/zeb_memo.h"
#include "controls/zeb_value_control_classes.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace {

class Memo : public testing::ControlsTest {
 protected:
  // Defaults to TZebMemo so the HTML memo test can reuse it. Its width 185 and height 89 are also
  // the sizes StoredDescription expects from a description that gives only Left and Top.
  template <class T = TZebMemo>
  T* MakeMemo() {
    auto* M = Make<T>("Memo1");
    M->SetBounds(72, 95, 185, 89);
    return M;
  }
};

// The four lines join with CRLF in Text, so the empty third line shows up as "\r\n\r\n". In the
// reply the same lines join with "\n", and "</script>" and every "\r" are kept out of it.
TEST_F(Memo, LinesAtCreation) {
  TZebMemo* M = MakeMemo();
  M->Lines().Add("first \"quoted\"");
  M->Lines().Add("</script>\xE2\x80\xA8");
  M->Lines().Add("");
  M->Lines().Add("last");
  EXPECT_EQ(M->Text(), "first \"quoted\"\r\n</script>\xE2\x80\xA8\r\n\r\nlast");
  const std::string Reply = EndRequest();
  const std::string Lit = Literal(Reply, NameOf(M));
  EXPECT_TRUE(Has(Reply, NameOf(M) + "=new Ext.form.field.TextArea("));
  EXPECT_FALSE(Has(Reply, "</script>"));
  EXPECT_FALSE(Has(Reply, "\r"));
  EXPECT_TRUE(Has(Reply, NameOf(M) + ".setElProp(\"wrap\",\"SOFT\",2,null,false,\"inputEl\")")) << Reply;
  // No append: the lines went with the config.
  EXPECT_FALSE(Has(Reply, "_d.value"));
  // The config literal is evaluated back into its value. When EvalJSON answers "<no node>", this
  // comparison is skipped.
  const std::string Json = EvalJSON(Lit + ".value");
  if (Json != "<no node>") {
    EXPECT_EQ(Json, "\"first \\\"quoted\\\"\\n</script>\xE2\x80\xA8\\n\\nlast\"");
  }
}

// CRLF, a lone LF and a lone CR each end a line, so "a\r\nb\nc\rd" gives four lines ending with
// "d". Text still returns the string exactly as it was set.
TEST_F(Memo, TextSplitsIntoLines) {
  TZebMemo* M = MakeMemo();
  M->SetText("a\r\nb\nc\rd");
  ASSERT_EQ(M->Lines().Count(), 4);
  EXPECT_EQ(M->Lines()[3], "d");
  EXPECT_EQ(M->Text(), "a\r\nb\nc\rd");
  EndRequest();
}

// Name labels the case in SCOPED_TRACE. Present and Absent are substrings that the reply must
// contain or must lack.
struct TMemoChangeCase {
  const char* Name;
  std::function<void(TZebMemo&)> Change;
  std::vector<std::string> Present;  // "@" stands for the memo's name
  std::vector<std::string> Absent;
};

// Each case starts from a memo that already holds "start" and has been rendered. Its change is
// then made on a later AJAX request, so it must go out as an update rather than as config.
TEST_F(Memo, OneUpdatePerRequest) {
  const std::vector<TMemoChangeCase> Cases = {
      {"three added lines: one append, each line on a line of its own",
       [](TZebMemo& M) {
         M.Lines().Add("one");
         M.Lines().Add("two");
         M.Lines().Add("three");
       },
       {"var _d=@.inputEl.dom;_d.value+=\"\\rone\\rtwo\\rthree\";_d.scrollTop=_d.scrollHeight;", "_sfv_(@,0,_d.value)"},
       {"_sfv_(@,0,\""}},
      {"added then deleted: the whole text",
       [](TZebMemo& M) {
         M.Lines().Add("one");
         M.Lines().Delete(0);
       },
       {"_sfv_(@,0,\"one\")"},
       {"_d.value"}},
      {"a line replaced", [](TZebMemo& M) { M.Lines().Put(0, "START"); }, {"_sfv_(@,0,\"START\")"}, {"_d.value"}},
      {"a line inserted", [](TZebMemo& M) { M.Lines().Insert(0, "zero"); },
       {"_sfv_(@,0,\"zero\\nstart\")"}, {}},
      {"cleared", [](TZebMemo& M) { M.Lines().Clear(); }, {"_sfv_(@,0)"}, {"_d.value"}},
      {"text set", [](TZebMemo& M) { M.SetText("new \"text\"\r\nhere"); }, {"_sfv_(@,0,\"new \\\"text\\\"\\nhere\")"}, {}},
      {"the same text costs nothing", [](TZebMemo& M) { M.SetText(M.Text()); }, {}, {"_sfv_", "_d.value"}},
      {"lines assigned",
       [](TZebMemo& M) {
         TStringList L;
         L.Add("x");
         L.Add("y");
         M.SetLines(L);
       },
       {"_sfv_(@,0,\"x\\ny\")"},
       {}},
      {"an appended line with quotes and a script end",
       [](TZebMemo& M) { M.Lines().Add("say \"</script>\""); },
       {"_d.value+=\"\\rsay \\\"\\x3C/script\\x3E\\\"\""},
       {"</script>"}},
      {"word wrap off", [](TZebMemo& M) { M.SetWordWrap(false); },
       {"@.setElProp(\"wrap\",\"OFF\",2,null,false,\"inputEl\")"}, {"_sfv_"}},
  };
  for (const TMemoChangeCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // TearDown then SetUp gives each case a fresh form, so no case sees another case's memo or
    // pending changes.
    TearDown();
    SetUp();
    TZebMemo* M = MakeMemo();
    M->Lines().Add("start");
    EndRequest();
    // From here on, changes are updates to a control the browser already has.
    NextAjaxRequest();
    Case.Change(*M);
    const std::string Reply = EndRequest();
    const std::string Name = NameOf(M);
    for (std::string P : Case.Present) {
      P = ReplaceAll(P, "@", Name);
      EXPECT_TRUE(Has(Reply, P)) << P << " in " << Reply;
    }
    for (const std::string& A : Case.Absent) EXPECT_FALSE(Has(Reply, A)) << A << " in " << Reply;
    // Whatever the change, one reply holds at most one _sfv_ call.
    EXPECT_LE(Count(Reply, "_sfv_("), 1) << Reply;
  }
}

// The text is posted by the browser without a trailing line end. A later Add must still start its
// own line in the browser.
TEST_F(Memo, AppendAfterATypedTextWithoutLineEnd) {
  TZebMemo* M = MakeMemo();
  EndRequest();
  NextAjaxRequest();
  // The user typed two lines, the last without a line end.
  Post(M, "typed\nline");
  EXPECT_EQ(M->Lines().Count(), 2);
  EndRequest();
  NextAjaxRequest();
  M->Lines().Add("added");
  const std::string Reply = EndRequest();
  // The added line starts on a line of its own.
  EXPECT_TRUE(Has(Reply, "_d.value+=\"\\radded\"")) << Reply;
  EXPECT_EQ(M->Lines().Count(), 3);
}

// Text posted from the browser becomes the memo's lines and fires OnChangeValue once. It is not
// sent back with _sfv_; the reply carries only _rsov_ for the memo.
TEST_F(Memo, TextFromTheBrowserIsNotEchoed) {
  TZebMemo* M = MakeMemo();
  M->Lines().Add("old");
  int Changes = 0;
  M->OnChangeValue = [&Changes](TObject*) { ++Changes; };
  EndRequest();
  NextAjaxRequest();
  Post(M, "one\ntwo \"x\"\nthree");
  EXPECT_EQ(M->Text(), "one\ntwo \"x\"\nthree");
  ASSERT_EQ(M->Lines().Count(), 3);
  EXPECT_EQ(M->Lines()[1], "two \"x\"");
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(M->NeedsRefresh());
  const std::string Reply = EndRequest();
  EXPECT_FALSE(Has(Reply, "_sfv_")) << Reply;
  EXPECT_TRUE(Has(Reply, "_rsov_(" + NameOf(M) + ",0)")) << Reply;
}

// Before the first EndRequest, add, delete and add again simply leave the lines as ["b"]. That
// value goes in the creation literal, and no update call is sent.
TEST_F(Memo, LinesChangedBeforeTheFirstRenderGoWithTheConfig) {
  TZebMemo* M = MakeMemo();
  M->Lines().Add("a");
  M->Lines().Delete(0);
  M->Lines().Add("b");
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Literal(Reply, NameOf(M)), "value:\"b\"")) << Reply;
  EXPECT_FALSE(Has(Reply, "_sfv_"));
  EXPECT_FALSE(Has(Reply, "_d.value"));
}

// The HTML memo is created as an HtmlEditor. Its toolbar and border are switched by calls in the
// reply, it has no "wrap" property, and its colour reads back as clWhite.
TEST_F(Memo, HtmlMemo) {
  auto* M = MakeMemo<TZebHTMLMemo>();
  M->SetShowToolbar(false);
  M->SetBorderStyle(ubsNone);
  M->SetText("<b>bold</b>");
  std::string Reply = EndRequest();
  const std::string Name = NameOf(M);
  EXPECT_TRUE(Has(Reply, Name + "=new Ext.form.field.HtmlEditor("));
  EXPECT_TRUE(Has(Reply, Name + ".toolbar.hide();"));
  EXPECT_TRUE(Has(Reply, Name + ".inputCmp.setBorder(false);"));
  EXPECT_FALSE(Has(Reply, "\"wrap\""));
  EXPECT_EQ(M->Color(), clWhite);
  NextAjaxRequest();
  M->SetShowToolbar(true);
  // An appended line goes to the hidden textarea with its markup escaped. pushValue then carries
  // it to the editor, and both the textarea and the iframe body are scrolled to the bottom.
  M->Lines().Add("<i>more</i>");
  Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, Name + ".toolbar.show();"));
  EXPECT_TRUE(Has(Reply, "var _dom=" + Name + ".textareaEl.dom;_dom.value+=\"\\r\\x3Ci\\x3Emore\\x3C/i\\x3E\";"
                         "_dom.scrollTop=_dom.scrollHeight;" + Name + ".pushValue();var _ifrb=" + Name +
                             ".iframeEl.dom.contentWindow.document.body;_ifrb.scrollTop=_ifrb.scrollHeight;"))
      << Reply;
}

TEST_F(Memo, StoredDescription) {
  // This registers the value control classes so the loader can build TZebMemo from its class name
  // in the description.
  RegisterZebValueControlClasses();
  LoadComponentFromText(*Form,
                        "object HostForm: THostForm\n"
                        "  object ZebMemo1: TZebMemo\n"
                        "    Left = 72\n"
                        "    Top = 95\n"
                        "    Lines.Strings = (\n"
                        "      'ZebMemo1'\n"
                        "      'second')\n"
                        "    WordWrap = False\n"
                        "    ScrollBars = ssVertical\n"
                        "  end\n"
                        "end\n");
  auto* M = dynamic_cast<TZebMemo*>(Form->Control("ZebMemo1"));
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->Width(), 185);
  EXPECT_EQ(M->Height(), 89);
  EXPECT_EQ(M->Lines().Count(), 2);
  EXPECT_EQ(M->ScrollBars(), ssVertical);
  const std::string Reply = EndRequest();
  // Exactly the stored lines: no empty line after the last one.
  EXPECT_TRUE(Has(Literal(Reply, NameOf(M)), "value:\"ZebMemo1\\nsecond\"")) << Reply;
  EXPECT_EQ(M->Text(), "ZebMemo1\r\nsecond");
  EXPECT_TRUE(Has(Reply, "\"wrap\",\"OFF\""));
}

}  // namespace
}  // namespace zeb
