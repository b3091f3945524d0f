// The edit: its creation config, the calls its later changes write, the text
// the browser posts, input masks, triggers and the end-of-line key. Every
// reply is parsed by node (the fixture's EndRequest).

#include <functional>

#include "controls/controls_fixture.h"
#include "controls/zeb_edit.h"
#include "controls/zeb_value_control_classes.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace {

class Edit : public testing::ControlsTest {
 protected:
  // Creates the edit through the fixture and places it at left 20, top 30, width 121, height 22.
  // The width and height equal the constructor's own defaults, which NewEditSize checks.
  TZebEdit* MakeEdit() {
    auto* E = Make<TZebEdit>("Edit1");
    E->SetBounds(20, 30, 121, 22);
    return E;
  }
};

// One creation case. Setup runs on a fresh edit before the first reply; then each Present string
// must occur in the edit's creation literal and each Absent string must not.
struct TEditConfigCase {
  const char* Name;
  std::function<void(TZebEdit&)> Setup;
  std::vector<std::string> Present;  // in the creation literal
  // Absent entries are plain substrings, so a short key such as "value:" rules out that member
  // whatever its value.
  std::vector<std::string> Absent;
};

TEST_F(Edit, CreationConfig) {
  const std::vector<TEditConfigCase> Cases = {
      {"plain text", [](TZebEdit& E) { E.SetText("hello"); }, {"value:\"hello\""}, {"inputType", "maxLength"}},
      {"empty text sends no value", [](TZebEdit&) {}, {}, {"value:"}},
      {"password char", [](TZebEdit& E) { E.SetPasswordChar(U'*'); }, {"inputType:\"password\""}, {}},
      {"input type wins over the password char",
       [](TZebEdit& E) {
         // The password char is set first, then an input type. The literal must carry the email
         // type and no trace of the word password.
         E.SetPasswordChar(U'*');
         E.SetInputType("email");
       },
       {"inputType:\"email\""},
       {"password"}},
      {"max length", [](TZebEdit& E) { E.SetMaxLength(10); }, {"maxLength:10", "enforceMaxLength:true"}, {}},
      {"max length 0 sends nothing", [](TZebEdit& E) { E.SetMaxLength(0); }, {}, {"maxLength", "enforceMaxLength"}},
      {"upper case converts and styles",
       [](TZebEdit& E) {
         // The text is set before the case, yet the expected value is ABC, so the conversion also
         // applies to text already stored. Since browser conversion is off here, no zebCase member
         // may appear.
         E.SetText("abc");
         E.SetCharCase(ecUpperCase);
       },
       {"value:\"ABC\"", "text-transform:uppercase"},
       {"zebCase"}},
      {"lower case with the browser's conversion",
       [](TZebEdit& E) {
         // With the browser's conversion on, zebCase "low" is sent alongside the style. The text
         // is set after the case, and äbc shows that the lowering covers non-ASCII letters too.
         E.SetUseJSCharCase(true);
         E.SetCharCase(ecLowerCase);
         E.SetText("ÄBC");
       },
       {"value:\"äbc\"", "text-transform:lowercase", "zebCase:\"low\""},
       {}},
      {"read-only", [](TZebEdit& E) { E.SetReadOnly(true); }, {"readOnly:true"}, {"editable"}},
      {"read-only as not editable",
       [](TZebEdit& E) {
         // In the not-editable mode, read-only is sent as editable:false, and no readOnly member
         // appears.
         E.SetReadOnlyMode(urmNotEditable);
         E.SetReadOnly(true);
       },
       {"editable:false"},
       {"readOnly"}},
      {"empty text is encoded", [](TZebEdit& E) { E.SetEmptyText("Type \"here\" </script>"); },
       {"emptyText:\"Type \\\"here\\\" \\x3C/script\\x3E\""}, {"</script>"}},
      {"mask with the default mask character",
       [](TZebEdit& E) { E.InputMask().SetMask("99-99"); },
       {"zebInpMaskObj:{mask:\"99-99\"}"},
       {"placeholder"}},
      {"mask with its own mask character",
       [](TZebEdit& E) {
         // With the default mask char, the previous case sends no placeholder. A char of # differs
         // from it, so here it is sent as placeholder.
         E.InputMask().SetMask("aa-99");
         E.InputMask().SetMaskChar("#");
       },
       {"zebInpMaskObj:{mask:\"aa-99\",placeholder:\"#\"}"},
       {}},
      {"masked text goes through the value transfer",
       [](TZebEdit& E) {
         // With a mask set, the text stays out of the literal.
         // MaskedTextIsSentByValueTransferAtCreation checks that it arrives through _sfv_ instead.
         E.InputMask().SetMask("99-99");
         E.SetText("12-34");
       },
       {},
       {"value:"}},
      {"field label", [](TZebEdit& E) { E.SetFieldLabel("Name"); }, {"fieldLabel:\"Name\""}, {}},
  };
  for (const TEditConfigCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // TearDown then SetUp resets the fixture for each case, so an earlier case leaves no control
    // or pending reply behind.
    TearDown();
    SetUp();
    TZebEdit* E = MakeEdit();
    Case.Setup(*E);
    const std::string Reply = EndRequest();
    const std::string Lit = Literal(Reply, NameOf(E));
    EXPECT_NE(Lit, "<none>") << Reply;
    for (const std::string& P : Case.Present) EXPECT_TRUE(Has(Lit, P)) << P << " in " << Lit;
    for (const std::string& A : Case.Absent) EXPECT_FALSE(Has(Lit, A)) << A << " in " << Lit;
  }
}

// Together with the masked creation case, this shows where the masked text goes: a _sfv_ call with
// index 0 carrying the text exactly as set.
TEST_F(Edit, MaskedTextIsSentByValueTransferAtCreation) {
  TZebEdit* E = MakeEdit();
  E->InputMask().SetMask("99-99");
  E->SetText("12-34");
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, "_sfv_(" + NameOf(E) + ",0,\"12-34\")")) << Reply;
}

TEST_F(Edit, TextValuesSurviveTheEncoding) {
  // What the browser gets is exactly the server's text.
  for (const std::string& Text : {std::string("say \"hi\" </script><b>"), std::string("line\xE2\x80\xA8sep\xE2\x80\xA9"),
                                 std::string("back\\slash 'single' $-$7x /* c */"), std::string("tab\tend")}) {
    SCOPED_TRACE(Text);
    TearDown();
    SetUp();
    TZebEdit* E = MakeEdit();
    E->SetText(Text);
    const std::string Reply = EndRequest();
    // Neither a closing script tag nor the raw separator bytes may appear anywhere in the reply,
    // whichever member they would land in.
    EXPECT_FALSE(Has(Reply, "</script>"));
    EXPECT_FALSE(Has(Reply, "\xE2\x80\xA8"));
    const std::string Lit = Literal(Reply, NameOf(E));
    const std::size_t At = Lit.find("value:");
    ASSERT_NE(At, std::string::npos) << Lit;
    // The literal's value member, evaluated by node.
    const std::string Json = EvalJSON(Lit + ".value");
    // When node is unavailable, EvalJSON yields "<no node>", and only the substring checks above
    // apply.
    if (Json != "<no node>") {
      // Builds the JSON string expected back from node. A quote or backslash gets a backslash in
      // front, a tab becomes \t, and every other byte is kept. For example, say "hi" becomes "say
      // \"hi\"".
      std::string Expected = "\"";
      for (char C : Text) {
        if (C == '"' || C == '\\') Expected += '\\';
        if (C == '\t')
          Expected += "\\t";
        else
          Expected += C;
      }
      EXPECT_EQ(Json, Expected + "\"");
    }
  }
}

struct TChangeCase {
  const char* Name;
  std::function<void(TZebEdit&)> Change;
  // "@" is replaced only in Present; Absent entries are matched as written.
  std::vector<std::string> Present;  // in the reply; "@" stands for the twin's name
  std::vector<std::string> Absent;
};

TEST_F(Edit, ChangesAfterLoading) {
  const std::vector<TChangeCase> Cases = {
      {"text set twice: sent once, the last one",
       [](TZebEdit& E) {
         // Two sets within one request must produce a single call carrying the last text, and
         // "first" must not appear at all.
         E.SetText("first");
         E.SetText("second");
       },
       {"_sfv_(@,0,\"second\")"},
       {"first"}},
      {"the same text costs nothing", [](TZebEdit& E) { E.SetText("start"); }, {}, {"_sfv_"}},
      {"set away and back: no change left",
       [](TZebEdit& E) {
         // Setting start directly sends no _sfv_. Going away and back within one request still
         // sends one _sfv_ with start.
         E.SetText("other");
         E.SetText("start");
       },
       {"_sfv_(@,0,\"start\")"},
       {}},
      {"empty text", [](TZebEdit& E) { E.SetText(""); }, {"_sfv_(@,0)"}, {}},
      {"max length", [](TZebEdit& E) { E.SetMaxLength(8); },
       {"@.setElProp(\"maxLength\",\"8\",2,null,false,\"inputEl\")", "@.maxLength=8"}, {}},
      {"input type", [](TZebEdit& E) { E.SetInputType("number"); }, {"@.setInputType(\"number\")"}, {}},
      {"password char on", [](TZebEdit& E) { E.SetPasswordChar(U'*'); },
       {"@.setElProp(\"type\",\"password\",2,null,false,\"inputEl\")"}, {}},
      {"upper case", [](TZebEdit& E) { E.SetCharCase(ecUpperCase); },
       {"@.setFieldStyle(\"textTransform:uppercase\")", "_sfv_(@,0,\"START\")"}, {"zebCase"}},
      {"read-only", [](TZebEdit& E) { E.SetReadOnly(true); }, {"@.setReadOnly(true)"}, {}},
      {"empty text", [](TZebEdit& E) { E.SetEmptyText("none"); }, {"@.setEmptyText(\"none\")"}, {}},
      {"select all", [](TZebEdit& E) { E.SelectAll(); }, {"Ext.defer(function(){@.selectText();},10,@)"}, {}},
      {"field label", [](TZebEdit& E) { E.SetFieldLabel("Label"); }, {"@.setFieldLabel(\"Label\")"}, {}},
  };
  for (const TChangeCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TearDown();
    SetUp();
    TZebEdit* E = MakeEdit();
    // Each case starts from a loaded edit holding start. The first EndRequest sends the creation
    // and NextAjaxRequest opens a later request, so Change is seen as an update, not as part of
    // creation.
    E->SetText("start");
    EndRequest();
    NextAjaxRequest();
    Case.Change(*E);
    const std::string Reply = EndRequest();
    const std::string Name = NameOf(E);
    for (std::string P : Case.Present) {
      // The @ placeholder is replaced by the edit's generated name, which is known only after
      // creation.
      P = ReplaceAll(P, "@", Name);
      EXPECT_TRUE(Has(Reply, P)) << P << " in " << Reply;
    }
    for (const std::string& A : Case.Absent) EXPECT_FALSE(Has(Reply, A)) << A << " in " << Reply;
    // No change may produce more than one value transfer, however many setters it calls.
    EXPECT_LE(Count(Reply, "_sfv_("), 1) << Reply;
  }
}

// Changing from one nonzero char to another sends no type change. Only a switch to or from 0 does;
// going back to 0 sends type text.
TEST_F(Edit, PasswordCharSwitchesTypeOnlyBetweenZeroAndNonZero) {
  TZebEdit* E = MakeEdit();
  E->SetPasswordChar(U'*');
  EndRequest();
  NextAjaxRequest();
  E->SetPasswordChar(U'#');
  EXPECT_FALSE(Has(EndRequest(), "setElProp(\"type\""));
  NextAjaxRequest();
  E->SetPasswordChar(0);
  EXPECT_TRUE(Has(EndRequest(), "setElProp(\"type\",\"text\""));
}

TEST_F(Edit, MaxLengthZeroAfterLoadingLiftsTheLimit) {
  TZebEdit* E = MakeEdit();
  E->SetMaxLength(4);
  EndRequest();
  NextAjaxRequest();
  E->SetMaxLength(0);
  const std::string Reply = EndRequest();
  // A DOM maxLength of 0 would refuse every key: the attribute goes instead.
  EXPECT_TRUE(Has(Reply, "setElProp(\"maxLength\",null,2")) << Reply;
  // Besides dropping the attribute, the field's own maxLength becomes Number.MAX_VALUE rather than
  // 0.
  EXPECT_TRUE(Has(Reply, ".maxLength=Number.MAX_VALUE")) << Reply;
}

TEST_F(Edit, TextFromTheBrowser) {
  struct TCase {
    TEditCharCase Case;
    std::string Posted, Stored;
  };
  for (const TCase& C : std::vector<TCase>{{ecUpperCase, "abc", "ABC"},
                                           {ecLowerCase, "ÄÖÜ Straße", "äöü straße"},
                                           {ecNormal, "MiXed", "MiXed"},
                                           {ecNormal, "", ""}}) {
    SCOPED_TRACE(C.Posted);
    TearDown();
    SetUp();
    TZebEdit* E = MakeEdit();
    E->SetText("before");
    // The case is set after the text and before loading, so each posted text is converted on the
    // server. For example, abc is stored as ABC, and ÄÖÜ Straße as äöü straße.
    E->SetCharCase(C.Case);
    int Changes = 0;
    // Each post must fire exactly one change event, including the empty one and the ecNormal post
    // stored unchanged, since each differs from before.
    E->OnChangeValue = [&Changes](TObject*) { ++Changes; };
    EndRequest();
    NextAjaxRequest();
    Post(E, C.Posted);
    EXPECT_EQ(E->Text(), C.Stored);
    EXPECT_EQ(Changes, 1);
    const std::string Reply = EndRequest();
    // Taken as the browser's unchanged value, never echoed.
    EXPECT_TRUE(Has(Reply, "_rsov_(" + NameOf(E) + ",0)")) << Reply;
    EXPECT_FALSE(Has(Reply, "_sfv_")) << Reply;
  }
}

// In both states, read-only and disabled, a posted value is ignored and the text stays kept.
TEST_F(Edit, ReadOnlyOrDisabledEditKeepsItsText) {
  TZebEdit* E = MakeEdit();
  E->SetText("kept");
  EndRequest();
  for (const auto& Setup : std::vector<std::function<void()>>{[E] { E->SetReadOnly(true); },
                                                              [E] {
                                                                // Read-only is cleared first, so the second pass
                                                                // tests the disabled state alone.
                                                                E->SetReadOnly(false);
                                                                E->SetEnabled(false);
                                                              }}) {
    NextAjaxRequest();
    Setup();
    Post(E, "changed");
    EXPECT_EQ(E->Text(), "kept");
    EndRequest();
  }
}

TEST_F(Edit, PostedFormatMarksDoNotGoBackAsCode) {
  TZebEdit* E = MakeEdit();
  EndRequest();
  NextAjaxRequest();
  // Characters 1 and 3 would be escapes and placeholders of the value encoding.
  const std::string Posted = "a\x01\"b%\x02" "0c\x03";
  Post(E, Posted);
  EXPECT_EQ(E->Text(), Posted) << "stored as sent";
  EndRequest();
  NextAjaxRequest();
  // Appending forces a server-side value transfer. The expected call holds none of the three
  // control characters, has its quote escaped, and keeps % and 0 as plain text.
  E->SetText(E->Text() + "!");
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, "_sfv_(" + NameOf(E) + ",0,\"a\\\"b%0c!\")")) << Reply;
}

TEST_F(Edit, MaskedTextAsTheApplicationReadsIt) {
  struct TCase {
    std::string Mask, MaskChar;
    bool Unmask, RemoveBlanks, RemoveMaskChar;
    std::string Shown, Read;
  };
  // Example traces with 99-99 and 12-3_. Without unmasking, the mask char becomes a blank, giving
  // 12-3 and a space. Unmasking also drops the literal dash, giving 123 and a blank. RemoveBlanks
  // then drops that blank. With RemoveMaskChar off, the _ stays instead.
  const std::vector<TCase> Cases = {
      {"99-99", "_", false, false, true, "12-3_", "12-3 "},
      {"99-99", "_", true, false, true, "12-3_", "123 "},
      {"99-99", "_", true, true, true, "12-3_", "123"},
      {"99-99", "_", true, false, false, "12-3_", "123_"},
      {"(999) aaa", "#", true, true, true, "(12#) xy#", "12xy"},
      {"9-9", "_", true, false, true, "1-2345", "12345"},  // text beyond the mask is kept
      {"", "_", true, true, true, "a-b _", "a-b _"},        // no mask: as stored
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Mask + " " + C.Shown);
    TZebInputMask M;
    M.SetMask(C.Mask);
    M.SetMaskChar(C.MaskChar);
    M.SetUnmaskText(C.Unmask);
    M.SetRemoveWhiteSpace(C.RemoveBlanks);
    M.SetRemoveMaskChar(C.RemoveMaskChar);
    // Each case uses a standalone mask object, so the rules are checked apart from any edit.
    EXPECT_EQ(M.Unmask(C.Shown), C.Read);
  }
  TZebEdit* E = MakeEdit();
  E->InputMask().SetMask("99-99");
  E->InputMask().SetUnmaskText(true);
  // With UnmaskText on, Text returns the unmasked 1234 while RawText keeps the text as set.
  E->SetText("12-34");
  EXPECT_EQ(E->Text(), "1234");
  EXPECT_EQ(E->RawText(), "12-34");
  EndRequest();
}

TEST_F(Edit, Triggers) {
  TZebEdit* E = MakeEdit();
  // The first trigger sets an icon, a hint and a weight, and keeps click handling in the browser
  // through onTriggerClick.
  TZebEditTrigger& Search = E->Triggers().Add();
  Search.SetIconCls("x-form-search-trigger");
  Search.SetHint("Find \"it\"");
  Search.SetWeight(2);
  TZebEditTrigger& Hidden = E->Triggers().Add();
  Hidden.SetVisible(false);
  TZebEditTrigger& Own = E->Triggers().Add();
  // With HandleClicks set, the trigger's handler posts a trgclick ajax request with its button id
  // instead of calling onTriggerClick.
  Own.SetHandleClicks(true);
  Own.SetButtonId(7);
  Own.SetHideOnReadOnly(false);
  std::vector<int> Clicked;
  E->OnTriggerEvent = [&Clicked](TObject*, int Id) { Clicked.push_back(Id); };
  const std::string Reply = EndRequest();
  const std::string Name = NameOf(E);
  const std::string Lit = Literal(Reply, Name);
  EXPECT_TRUE(Has(Lit, "t1:{cls:\"x-form-search-trigger\",tooltip:\"Find \\\"it\\\"\",weight:2,focusOnMousedown:true,"
                       "scope:\"this\",handler:function(){" + Name + ".onTriggerClick();},id:\"" + Name +
                           "_id-trigger-t1\"}"))
      << Lit;
  // Only visible triggers are numbered.
  EXPECT_TRUE(Has(Lit, "t2:{handler:function(){ajaxRequest(" + Name + ",\"trgclick\", {id:7})},hideOnReadOnly:false,"
                       "id:\"" + Name + "_id-trigger-t2\"}"))
      << Lit;
  // The hidden trigger gets no entry, so only t1 and t2 exist.
  EXPECT_FALSE(Has(Lit, "t3:"));
  // Triggers without an explicit id report 0 and 1, their positions in the collection, whether
  // visible or not. Only the third carries the 7 set above.
  EXPECT_EQ(Search.ButtonId(), 0);
  EXPECT_EQ(Hidden.ButtonId(), 1);
  // The browser's trgclick event with the id.
  TZebStrings Params;
  Params.Add("id=7");
  // Dispatching trgclick with the posted id=7 must reach OnTriggerEvent with 7 as the id.
  E->JSEventHandler("trgclick", Params);
  EXPECT_EQ(Clicked, std::vector<int>{7});
}

TEST_F(Edit, OnlyTheEndOfLineKeyReachesTheServer) {
  for (TZebCharEOLEventType Type : {ceKeyPress, ceKeyDown}) {
    TearDown();
    SetUp();
    TZebEdit* E = MakeEdit();
    E->SetCharEOL(U'\r');
    E->SetCharEOLEventType(Type);
    // Both key handlers are assigned, yet the end-of-line filter must appear once: only in the
    // listener of the chosen event type.
    E->OnKeyPress = [](TObject*, char32_t&) {};
    E->OnKeyDown = [](TObject*, int&, TZebShiftState) {};
    const std::string Reply = EndRequest();
    // 0x000D is the code of '\r', the CharEOL set above.
    const std::string Filter = "if(P1.getCharCode()!=0x000D)return;";
    EXPECT_EQ(Count(Reply, Filter), 1) << Reply;
    // The filter opens the listener of the chosen key event.
    const std::size_t At = Reply.find(Filter);
    ASSERT_NE(At, std::string::npos);
    // Cuts the reply from the filter up to the next "});", taken as the end of that listener, then
    // checks which event name it carries.
    const std::string Listener = Reply.substr(At, Reply.find("});", At) - At);
    EXPECT_TRUE(Has(Listener, Type == ceKeyPress ? "\"keypress\")" : "\"keydown\")")) << Listener;
  }
}

TEST_F(Edit, StoredDescriptionSetsPublishedProperties) {
  // Registers the value control classes so that the stored description can create a TZebEdit by
  // its class name.
  RegisterZebValueControlClasses();
  LoadComponentFromText(*Form,
                        "object HostForm: THostForm\n"
                        "  object ZebEdit1: TZebEdit\n"
                        "    Left = 72\n"
                        "    Top = 39\n"
                        "    Width = 121\n"
                        "    Text = 'ZebEdit1'\n"
                        "    PasswordChar = '*'\n"
                        "    CharCase = ecUpperCase\n"
                        "    MaxLength = 12\n"
                        "    CharEOL = #13\n"
                        "    CharEOLEventType = ceKeyDown\n"
                        "    InputType = 'text'\n"
                        "    EmptyText = 'none'\n"
                        "    FieldLabel = 'Edit'\n"
                        "    FieldLabelWidth = 60\n"
                        "    FieldLabelAlign = laTop\n"
                        "    ReadOnlyMode = urmNotEditable\n"
                        "    InputMask.Mask = '999'\n"
                        "    InputMask.MaskChar = '#'\n"
                        "    Triggers = <\n"
                        "      item\n"
                        "        IconCls = 'x-form-clear-trigger'\n"
                        "        HandleClicks = True\n"
                        "      end>\n"
                        "  end\n"
                        "end\n");
  auto* E = dynamic_cast<TZebEdit*>(Form->Control("ZebEdit1"));
  ASSERT_NE(E, nullptr);
  // RawText is upper case even though Text comes before CharCase in the description.
  EXPECT_EQ(E->RawText(), "ZEBEDIT1");
  EXPECT_EQ(E->PasswordChar(), U'*');
  EXPECT_EQ(E->CharCase(), ecUpperCase);
  EXPECT_EQ(E->MaxLength(), 12);
  EXPECT_EQ(E->CharEOL(), U'\r');
  EXPECT_EQ(E->CharEOLEventType(), ceKeyDown);
  EXPECT_EQ(E->LabelWidth(), 60);
  EXPECT_EQ(E->LabelAlign(), laTop);
  EXPECT_EQ(E->ReadOnlyMode(), urmNotEditable);
  EXPECT_EQ(E->InputMask().MaskChar(), "#");
  ASSERT_EQ(E->Triggers().Count(), 1);
  EXPECT_TRUE(E->Triggers()[0].HandleClicks());
  // The character property is read back as text, the form the description stores it in.
  EXPECT_EQ(GetPropertyText(*E, "PasswordChar"), "*");
  // Properties loaded from the description must also reach the creation literal, including the
  // mask's placeholder and the single trigger as t1.
  const std::string Lit = Literal(EndRequest(), NameOf(E));
  for (const char* Option : {"fieldLabel:\"Edit\"", "labelWidth:60", "labelAlign:\"top\"", "maxLength:12",
                             "inputType:\"text\"", "zebInpMaskObj:{mask:\"999\",placeholder:\"#\"}", "triggers:{t1:"})
    EXPECT_TRUE(Has(Lit, Option)) << Option << " in " << Lit;
}

TEST_F(Edit, NewEditSize) {
  // Constructed directly with the form as owner, bypassing MakeEdit's SetBounds, so these are the
  // constructor's own values.
  auto* E = new TZebEdit(Form);
  EXPECT_EQ(E->Width(), 121);
  EXPECT_EQ(E->Height(), 22);
  EXPECT_EQ(E->BorderStyle(), ubsDefault);
}

}  // namespace
}  // namespace zeb
