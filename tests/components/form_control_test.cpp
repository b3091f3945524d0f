// Value controls: the options written while loading, the statements later,
// the browser events and their server handlers, the edited-state cycle.

#include <functional>

#include "components/container_fixture.h"

namespace zeb {
namespace {

using host::THostEdit;

// Adds nothing to ContainerTest. Each test makes its own edits and drives the requests itself.
class FormControls : public testing::ContainerTest {};

TEST_F(FormControls, OptionsWhileLoading) {
  struct Case {
    const char* Name;
    std::function<void(THostEdit&)> Set;
    std::vector<std::string> Expected;  // in the literal
    std::vector<std::string> Absent;
  };
  // Expected entries must appear in the control's config literal and Absent ones must not, so the
  // defaults write none of the label, read-only, buffer or empty-text options. The label's < and >
  // come out as \x3C and \x3E, so a closing script tag in it cannot end the page's script.
  const std::vector<Case> Cases = {
      {"defaults", [](THostEdit&) {}, {"name:\"T\"", "enableKeyEvents:true"},
       {"labelAlign", "labelWidth", "labelSeparator", "readOnly", "checkChangeBuffer", "emptyText"}},
      {"label", [](THostEdit& E) { E.SetFieldLabel("Name </script>"); }, {"fieldLabel:\"Name \\x3C/script\\x3E\""}, {}},
      {"label top, wide, dash", [](THostEdit& E) {
         E.SetLabelAlign(laTop);
         E.SetLabelWidth(150);
         E.SetFieldLabelSeparator(" -");
       },
       {"labelAlign:\"top\"", "labelWidth:150", "labelSeparator:\" -\""}, {}},
      {"read-only", [](THostEdit& E) { E.SetReadOnly(true); }, {"readOnly:true"}, {}},
      {"forced read-only", [](THostEdit& E) { E.SetForceReadonly(true); }, {"readOnly:true"}, {}},
      {"empty text", [](THostEdit& E) { E.SetEmptyText("type here"); }, {"emptyText:\"type here\""}, {}},
      {"web name", [](THostEdit& E) { E.SetWebName("user"); }, {"name:\"user\""}, {"name:\"T\""}},
      {"select, drop, buffer, cls", [](THostEdit& E) {
         E.SetSelectOnFocus(true);
         E.SetAllowTextDrop(true);
         E.SetCheckChangeDelay(300);
         E.SetFieldCls("big");
       },
       {"selectOnFocus:true", "allowTextDrop:true", "checkChangeBuffer:300", "fieldCls:\"big\""}, {}},
      {"tab index", [](THostEdit& E) { E.SetWebTabIndex(4); }, {"tabIndex:4"}, {}},
  };
  for (const Case& C : Cases) {
    // Each case creates a fresh Edit1 and deletes it afterwards, so the component name can be
    // reused on the next pass.
    auto* E = Make<THostEdit>("Edit1");
    C.Set(*E);
    const std::string T = E->GetThisJSName();
    // Literal picks the config literal of twin T out of the loading reply, so the checks cannot
    // match text belonging to another object.
    const std::string Lit = Literal(EndRequest(), T);
    for (std::string X : C.Expected) {
      // The placeholder is replaced by the JS name, because an edit with no web name posts under
      // its twin's name.
      if (X == "name:\"T\"") X = "name:\"" + T + "\"";
      EXPECT_TRUE(Has(Lit, X)) << C.Name << ": " << X << " in " << Lit;
    }
    for (std::string X : C.Absent) {
      if (X == "name:\"T\"") X = "name:\"" + T + "\"";
      EXPECT_FALSE(Has(Lit, X)) << C.Name << ": " << X << " in " << Lit;
    }
    delete E;
    NextAjaxRequest();
  }
}

TEST_F(FormControls, StatementsAfterLoading) {
  struct Case {
    const char* Name;
    std::function<void(THostEdit&)> Set;
    std::string Expected;  // T stands for the twin
  };
  // Label align has no Ext 6.2 setter, so the helper _sla_ is written instead. Label width writes
  // nothing on desktop. Setting read-only false on a fresh edit is no change and writes nothing.
  // Setting empty text after "x" writes _sfv_ without a value argument.
  const std::vector<Case> Cases = {
      {"label", [](THostEdit& E) { E.SetFieldLabel("L"); }, "T.setFieldLabel(\"L\");"},
      {"label align (Ext 6.2 has no setter)", [](THostEdit& E) { E.SetLabelAlign(laRight); }, "_sla_(T,\"right\");"},
      {"label width (desktop: nothing)", [](THostEdit& E) { E.SetLabelWidth(10); }, ""},
      {"read-only", [](THostEdit& E) { E.SetReadOnly(true); }, "T.setReadOnly(true);"},
      {"read-only twice", [](THostEdit& E) { E.SetReadOnly(false); }, ""},
      {"empty text", [](THostEdit& E) { E.SetEmptyText("e"); }, "T.setEmptyText(\"e\");"},
      {"web name", [](THostEdit& E) { E.SetWebName("n"); }, "T.name=\"n\";"},
      {"text set by the server", [](THostEdit& E) { E.SetText("v\"1"); }, "_sfv_(T,0,\"v\\\"1\");"},
      {"empty text set by the server", [](THostEdit& E) { E.SetText("x"); E.SetText(""); }, "_sfv_(T,0,\"x\");_sfv_(T,0);"},
      {"previous value reset", [](THostEdit& E) { E.ResetPrevValue(); }, "T.originalValue=undefined;"},
      {"dragging on", [](THostEdit& E) { E.Draggable().SetEnabled(true); }, ""},
  };
  for (const Case& C : Cases) {
    auto* E = Make<THostEdit>("Edit1");
    // The loading request is ended first, so only the statements from C.Set land in the next
    // reply.
    EndRequest();
    const std::string T = E->GetThisJSName();
    NextAjaxRequest();
    C.Set(*E);
    const std::string Reply = EndRequest();
    // Dragging is checked apart from the table. The first enable writes the draggable setup and an
    // enddrag listener, and later toggles write only _sdrg_ with the new flag.
    if (std::string(C.Name) == "dragging on") {
      EXPECT_TRUE(Has(Reply, T + ".draggable={};")) << Reply;
      EXPECT_TRUE(Has(Reply, T + ".initDraggable();")) << Reply;
      EXPECT_TRUE(Has(Reply, "\"enddrag\"")) << "the end of a drag is reported: " << Reply;
      NextAjaxRequest();
      E->Draggable().SetEnabled(false);
      EXPECT_EQ(EndRequest(), "_sdrg_(" + T + ",false);");
      NextAjaxRequest();
      E->Draggable().SetEnabled(true);
      EXPECT_EQ(EndRequest(), "_sdrg_(" + T + ",true);");
    } else {
      // The word boundaries replace T only where it stands alone, so capital T letters inside
      // other words stay as they are.
      EXPECT_EQ(Reply, std::regex_replace(C.Expected, std::regex("\\bT\\b"), T)) << C.Name;
    }
    delete E;
    NextAjaxRequest();
  }
}

TEST_F(FormControls, EventsAreWiredForHandlersAndPersistentEvents) {
  struct Case {
    const char* Name;
    std::function<void(THostEdit&)> Set;
    std::string Event;   // the browser event listened to
    std::string Params;  // the parameters posted
  };
  // Each case sets either a handler or a persistent event. Either must make the reply register a
  // listener for the browser event and build the posted parameters shown.
  const std::vector<Case> Cases = {
      {"change", [](THostEdit& E) { E.OnChange = [](TObject*) {}; }, "change",
       "\"This=\"+P0.nm+\"&newValue=\"+_xl_(P1)+\"&oldValue=\"+_xl_(P2)"},
      {"persistent change", [](THostEdit& E) { E.SetPersistentEvents({evChanged}); }, "change", "newValue"},
      {"key press", [](THostEdit& E) { E.OnKeyPress = [](TObject*, char32_t&) {}; }, "keypress", "_gkp_(P0, P1)"},
      {"key down", [](THostEdit& E) { E.OnKeyDown = [](TObject*, int&, TZebShiftState) {}; }, "keydown",
       "_pss_(P0, P1)"},
      {"key up", [](THostEdit& E) { E.SetPersistentEvents({evKeyUp}); }, "keyup", "_gkc_(P0, P1)"},
      {"enter", [](THostEdit& E) { E.OnEnter = [](TObject*) {}; }, "focus", "this="},
      {"exit", [](THostEdit& E) { E.OnExit = [](TObject*) {}; }, "blur", "this="},
      {"edited", [](THostEdit& E) { E.OnEdited = [](TObject*) {}; }, "edited", "This="},
      {"input click", [](THostEdit& E) { E.OnInputClick = [](TObject*) {}; }, "click", "el_name=inputEl"},
  };
  for (const Case& C : Cases) {
    auto* E = Make<THostEdit>("Edit1");
    C.Set(*E);
    const std::string Reply = EndRequest();
    // A listener registration ends with the quoted event name as its last argument.
    EXPECT_TRUE(Has(Reply, ",\"" + C.Event + "\")")) << C.Name << ": " << Reply;
    EXPECT_TRUE(Has(Reply, C.Params)) << C.Name << ": " << Reply;
    delete E;
    NextAjaxRequest();
  }
}

TEST_F(FormControls, ClearingAHandlerKeepsAPersistentEvent) {
  auto* E = Make<THostEdit>("Edit1");
  E->OnChange = [](TObject*) {};
  E->OnExit = [](TObject*) {};
  E->SetPersistentEvents({evChanged});
  EndRequest();
  NextAjaxRequest();
  // With the handlers cleared, the persistent change event keeps its listener untouched. The blur
  // listener loses its only reason and is removed, so "blur" appears in the reply and "change"
  // does not.
  E->OnChange = nullptr;
  E->OnExit = nullptr;
  const std::string Reply = EndRequest();
  EXPECT_FALSE(Has(Reply, "\"change\"")) << "the change listener stays: " << Reply;
  EXPECT_TRUE(Has(Reply, "\"blur\"")) << "the blur listener goes: " << Reply;
}

TEST_F(FormControls, KeyAndChangeHandlersGetTheBrowsersValues) {
  auto* E = Make<THostEdit>("Edit1");
  std::vector<std::string> Log;
  E->OnKeyPress = [&](TObject*, char32_t& K) { Log.push_back("press:" + std::to_string(K)); };
  E->OnKeyDown = [&](TObject*, int& K, TZebShiftState S) {
    Log.push_back("down:" + std::to_string(K) + (S.Contains(ussShift) ? "+shift" : "") + (S.Contains(ussCtrl) ? "+ctrl" : ""));
  };
  E->OnChange = [&](TObject*) { Log.push_back("change"); };
  EndRequest();
  NextAjaxRequest();
  TZebStrings P;
  // The handler reports only the first character of "char": U+00E9 is 233, and the trailing x is
  // ignored. Empty parameters give 0.
  P.Add("char=\xC3\xA9x");
  E->H_JSOnKeyPress(nullptr, "keypress", P);
  TZebStrings Empty;
  E->H_JSOnKeyPress(nullptr, "keypress", Empty);
  TZebStrings D;
  D.Add("key=65");
  // ss=5 reaches the handler as shift plus ctrl. Later, a key that is not a number gives 0, while
  // ss=-1 still reports both flags, the only two that the log checks.
  D.Add("ss=5");
  E->H_JSOnKeyDown(nullptr, "keydown", D);
  TZebStrings Bad;
  Bad.Add("key=notanumber");
  Bad.Add("ss=-1");
  E->H_JSOnKeyDown(nullptr, "keydown", Bad);
  E->H_JSOnChange(nullptr, "change", Empty);
  EXPECT_EQ(Log, (std::vector<std::string>{"press:233", "press:0", "down:65+shift+ctrl", "down:0+shift+ctrl", "change"}));
  // IsKeyEvent holds only while a key handler runs, so it is false once the handlers have
  // returned.
  EXPECT_FALSE(E->IsKeyEvent()) << "only while the key event runs";
}

TEST_F(FormControls, EditedStateIsResetInTheBrowserTwoRequestsLater) {
  auto* E = Make<THostEdit>("Edit1");
  E->OnEdited = [](TObject*) {};
  EndRequest();
  const std::string T = E->GetThisJSName();
  NextAjaxRequest();
  TZebStrings P;
  E->H_JSOnEdited(nullptr, "edited", P);
  // The edited state goes to 1 on the event and to 2 when that request ends. The next reply then
  // sends _rfes_ to reset the browser, and the state returns to 0.
  EXPECT_EQ(E->EditedState(), 1);
  EndRequest();
  EXPECT_EQ(E->EditedState(), 2);
  NextAjaxRequest();
  EXPECT_EQ(EndRequest(), "_rfes_(" + T + ");");
  EXPECT_EQ(E->EditedState(), 0);
}

}  // namespace
}  // namespace zeb
