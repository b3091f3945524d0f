// The field values every Ajax event posts ("_fp_"): how they reach the value
// controls of the form, the state prefix and its errors, change detection,
// the read-only and disabled rules, and hostile values.

#include <functional>
#include <map>

#include "components/container_fixture.h"
#include "platform/http_util.h"

namespace zeb {
namespace {

using host::THostEdit;
using host::THostPanel;

// The "_fp_" parameter as the client script writes it: every name=value
// with the value encoded twice, joined by an encoded "&", the session id last.
std::string PostedBlock(const std::vector<std::pair<std::string, std::string>>& Lines, bool SessionId = true) {
  // Worked example: {{"A", "1"}} gives "A=1%26_S_ID=ABCDEFGHIJ12345", because digits and letters
  // pass through both encodings unchanged.
  std::string Block;
  for (const auto& [Name, Value] : Lines) {
    // The separator goes before every line but the first. It is already encoded, so decoding the
    // block once leaves the values still encoded once.
    if (!Block.empty()) Block += "%26";
    Block += HttpPercentEncode(Name) + "=" + HttpPercentEncode(HttpPercentEncode(Value));
  }
  // With no lines, the session id stands alone without a leading separator. With no lines and
  // SessionId false, the block is empty.
  if (SessionId) Block += (Block.empty() ? "" : "%26") + std::string("_S_ID=ABCDEFGHIJ12345");
  return Block;
}

class FieldValues : public testing::ContainerTest {
 protected:
  void SetUp() override {
    ContainerTest::SetUp();
    Panel = Make<THostPanel>("Panel1");
    // A, B and C sit inside Panel1, so posts must reach values through a nested container. D
    // checks a control placed directly on the form.
    for (const char* Name : {"A", "B", "C"}) Edits[Name] = Make<THostEdit>(Name, Panel);
    Edits["D"] = Make<THostEdit>("D");  // directly on the form
    for (auto& [Name, E] : Edits) {
      // Each change handler appends its key, so Order records the order in which changes fired. N
      // keeps the lambda's own copy of the key.
      E->OnChangeValue = [this, N = Name](TObject*) { Order.push_back(N); };
    }
    // Ends the loading request and opens an Ajax one, so every post in these tests is handled as
    // an Ajax event.
    EndRequest();
    NextAjaxRequest();
  }
  // The posted name of an edit ("A" -> its input's JS name); other names stay.
  std::string NameOf(const std::string& Key) {
    auto It = Edits.find(Key);
    // Names that are not keys of Edits pass through unchanged, which lets tests post unknown
    // names, names from another form or a custom web name.
    return It == Edits.end() ? Key : It->second->GetFormControlWebName(0);
  }
  // Posts the lines (keys of Edits stand for their inputs' names); returns
  // the error message, or "" when none was raised.
  std::string Post(const std::vector<std::pair<std::string, std::string>>& Lines, bool SessionId = true) {
    std::vector<std::pair<std::string, std::string>> Named;
    for (const auto& [Key, Value] : Lines) Named.emplace_back(NameOf(Key), Value);
    // The exception is turned into its message so that a table case can compare it. Values
    // assigned before the throw stay assigned, as the "no second state mark" case shows for B.
    try {
      Form->WebForm()->AssignFieldValues(PostedBlock(Named, SessionId));
    } catch (const std::exception& E) {
      return E.what();
    }
    return "";
  }
  THostPanel* Panel = nullptr;
  std::map<std::string, THostEdit*> Edits;
  std::vector<std::string> Order;  // edits whose value changed, in order
};

// Marker characters as the cases use them: \x02 fences a state prefix, \x03 surrounds an event
// value, and \x04 wraps a real value.
const std::string C2 = "\x02", C3 = "\x03", C4 = "\x04";

TEST_F(FieldValues, ProtocolCases) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Lines;
    bool SessionId;
    std::map<std::string, std::vector<std::string>> Received;  // what each edit got, in order
    std::vector<std::string> Order;                              // changed edits in order
    std::string Error;
  };
  // Duplicate names keep the first value. An event value is delivered after all plain values, so
  // the A, B, D post changes in the order B, D, A. A prefix error rejects A while B, posted later,
  // still receives its value. A lone \x03 counts as a plain value.
  const std::vector<Case> Cases = {
      {"only the session id", {}, true, {}, {}, ""},
      {"nothing at all", {}, false, {}, {}, ""},
      {"plain values", {{"B", "world"}, {"A", "hello"}}, true, {{"A", {"hello"}}, {"B", {"world"}}}, {"A", "B"}, ""},
      {"a name twice: the first one", {{"A", "first"}, {"A", "second"}}, true, {{"A", {"first"}}}, {"A"}, ""},
      {"event value after all plain values",
       {{"A", C3 + "b" + C3 + "true" + C3}, {"B", "x"}, {"D", "y"}},
       true,
       {{"A", {C3 + "b" + C3 + "true" + C3}}, {"B", {"x"}}, {"D", {"y"}}},
       {"B", "D", "A"},
       ""},
      {"event value behind a state prefix", {{"A", C2 + "3" + C2 + C2 + C3 + "ev" + C3}, {"B", "x"}}, true,
       {{"A", {C3 + "ev" + C3}}, {"B", {"x"}}}, {"B", "A"}, ""},
      {"one event mark alone is a plain value", {{"A", C3}, {"B", "x"}}, true, {{"A", {C3}}, {"B", {"x"}}}, {"A", "B"},
       ""},
      {"submit state prefix", {{"A", C2 + "1A" + C2 + "st" + C2 + "hello"}}, true, {{"A", {"hello"}}}, {"A"}, ""},
      {"no second state mark", {{"A", C2 + "1Ahello"}, {"B", "kept"}}, true, {{"B", {"kept"}}}, {"B"},
       "Invalid Response Format: 2"},
      {"state not hexadecimal", {{"A", C2 + "xyz" + C2 + "st" + C2 + "v"}}, true, {}, {},
       "Invalid Response Format: 0"},
      {"empty state", {{"A", C2 + C2 + "st" + C2 + "v"}}, true, {}, {}, "Invalid Response Format: 0"},
      {"no third state mark", {{"A", C2 + "1A" + C2 + "st"}}, true, {}, {}, "Invalid Response Format: 1"},
      {"a real value", {{"A", C4 + "id7" + C4}}, true, {{"A", {"id7"}}}, {"A"}, ""},
      {"unknown names are ignored", {{"nosuch", "x"}, {"O999", "y"}, {"", "z"}, {"B", "b"}}, true, {{"B", {"b"}}},
       {"B"}, ""},
  };
  for (const Case& C : Cases) {
    // Received and Order are cleared before each case so that one case's deliveries cannot leak
    // into the next.
    for (auto& [Name, E] : Edits) E->Received.clear();
    Order.clear();
    EXPECT_EQ(Post(C.Lines, C.SessionId), C.Error) << C.Name;
    for (auto& [Name, E] : Edits) {
      auto It = C.Received.find(Name);
      EXPECT_EQ(E->Received, It == C.Received.end() ? std::vector<std::string>{} : It->second)
          << C.Name << ": edit " << Name;
    }
    EXPECT_EQ(Order, C.Order) << C.Name;
    // Back to empty texts for the next case.
    for (auto& [Name, E] : Edits) {
      // Empty text together with ResetPrevValue makes a later case posting the same text still
      // count as a change.
      E->SetText("");
      E->ResetPrevValue();
    }
    // The reply that the reset produces is discarded, and a fresh Ajax request starts the next
    // case clean.
    EndRequest();
    NextAjaxRequest();
  }
}

TEST_F(FieldValues, SubmitStateAndStateTextAreKeptAndTheBrowserIsToldTheValueIsUnchanged) {
  THostEdit* A = Edits["A"];
  // The hexadecimal state "1A" becomes submit state 26, "st" becomes the state value and "hello"
  // becomes the text.
  EXPECT_EQ(Post({{"A", C2 + "1A" + C2 + "st" + C2 + "hello"}}), "");
  EXPECT_EQ(A->SubmitState(), 26);
  EXPECT_EQ(A->GetStateValue(), "st");
  EXPECT_EQ(A->Text(), "hello");
  const std::string Reply = EndRequest();
  // The reply resets the browser's original value via _rsov_ with the submit state. It carries no
  // _sfv_, because the text came from the browser.
  EXPECT_TRUE(Has(Reply, "_rsov_(" + A->GetThisJSName() + ",26);")) << Reply;
  EXPECT_FALSE(Has(Reply, "_sfv_(")) << "the value is not sent back: " << Reply;
}

TEST_F(FieldValues, AMalformedPrefixStillResetsTheUnchangedValue) {
  THostEdit* A = Edits["A"];
  // Without the second mark, parsing fails with error 2 and nothing is delivered. The reply still
  // resets the unchanged value, with state 0.
  EXPECT_EQ(Post({{"A", C2 + "1A"}}), "Invalid Response Format: 2");
  EXPECT_TRUE(A->Received.empty());
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, "_rsov_(" + A->GetThisJSName() + ",0);")) << Reply;
}

TEST_F(FieldValues, TheSameValueTwiceIsNoChange) {
  THostEdit* A = Edits["A"];
  // The first "same" differs from the empty start and counts as a change. The second equals the
  // previous value and does not. PrevValue then follows the last posted value.
  Post({{"A", "same"}});
  EXPECT_TRUE(A->IsChanged());
  Post({{"A", "same"}});
  EXPECT_FALSE(A->IsChanged());
  Post({{"A", "other"}});
  EXPECT_TRUE(A->IsChanged());
  EXPECT_EQ(A->PrevValue(), "other");
}

TEST_F(FieldValues, ReadOnlyAndDisabledInputsDropTheirValueAHiddenOneTakesIt) {
  struct Case {
    const char* Name;
    std::function<void(THostEdit&)> Set;
    bool Takes;
    bool HandlesChange;
  };
  // Read-only and forced read-only inputs ignore the posted value but keep their change handling.
  // Disabled drops both. Hidden keeps the value but not change handling. Every one still handles
  // "data".
  const std::vector<Case> Cases = {
      {"read-only", [](THostEdit& E) { E.SetReadOnly(true); }, false, true},
      {"forced read-only", [](THostEdit& E) { E.SetForceReadonly(true); }, false, true},
      {"disabled", [](THostEdit& E) { E.SetEnabled(false); }, false, false},
      {"hidden", [](THostEdit& E) { E.SetVisible(false); }, true, false},
      {"plain", [](THostEdit&) {}, true, true},
  };
  for (const Case& C : Cases) {
    // Each case gets a fresh edit named E0 to E4 from its index in Cases, and key "X" points Post
    // at it.
    auto* E = Make<THostEdit>(std::string("E") + std::to_string(&C - Cases.data()), Panel);
    Edits["X"] = E;
    EndRequest();
    NextAjaxRequest();
    C.Set(*E);
    EXPECT_EQ(Post({{"X", "posted"}}), "") << C.Name;
    EXPECT_EQ(E->Text(), C.Takes ? "posted" : "") << C.Name;
    EXPECT_EQ(E->CanHandleEvent("change"), C.HandlesChange) << C.Name;
    EXPECT_TRUE(E->CanHandleEvent("data")) << C.Name;
    EndRequest();
    NextAjaxRequest();
  }
}

TEST_F(FieldValues, AControlOfAnotherFormGetsNothing) {
  // The second form has its own web form. The name of its edit is posted to this form, which must
  // deliver nothing to it while still serving A.
  auto* Other = new host::THostForm(nullptr);
  Other->CreateWebForm();
  auto* Foreign = new THostEdit(Other);
  Foreign->SetParent(Other->WebForm());
  Foreign->CompleteCreation();
  EXPECT_EQ(Post({{Foreign->GetFormControlWebName(0), "intruder"}, {"A", "own"}}), "");
  EXPECT_TRUE(Foreign->Received.empty());
  EXPECT_EQ(Edits["A"]->Text(), "own");
  delete Other;
}

TEST_F(FieldValues, AWebNameIsThePostedName) {
  THostEdit* A = Edits["A"];
  // After SetWebName, "email" is not a key of Edits, so NameOf posts it as given.
  A->SetWebName("email");
  EXPECT_EQ(Post({{"email", "me@example.org"}}), "");
  EXPECT_EQ(A->Text(), "me@example.org");
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, A->GetThisJSName() + ".name=\"email\";")) << Reply;
}

TEST_F(FieldValues, HostileValuesAreStoredAsSentAndEncodedWhenSentBack) {
  // The values cover quotes and backslashes, a closing script tag, line and paragraph separators,
  // control characters with a NUL, percent and plus signs, a value over a mebibyte and multibyte
  // UTF-8.
  const std::vector<std::string> Values = {
      "\"quoted\" 'single' \\back",
      "</script><script>alert(1)</script>",
      "line\xE2\x80\xA8separator\xE2\x80\xA9para",
      // 13 control and text characters and a NUL (the length keeps the NUL).
      std::string("ctl\x01\x05\x06\x07\x08\x0B\x0C\x0E\x1F\x7F\x00", 14) + "end",
      "100% & a=b %41 %2541 +plus",
      std::string(1 << 20, 'x') + "</script>",
      "\xF0\x9F\x98\x80 emoji, ü, \xE4\xB8\xAD",
  };
  THostEdit* A = Edits["A"];
  for (const std::string& V : Values) {
    EXPECT_EQ(Post({{"A", V}}), "");
    // The text must equal the value byte for byte. Because std::string compares by length, an
    // embedded NUL is compared too.
    EXPECT_EQ(A->Text(), V) << V.substr(0, 40);
    EndRequest();
    NextAjaxRequest();
    // The server sets it again: the value goes back through the encoder.
    A->SetText("");
    A->SetText(V);
    const std::string Reply = EndRequest();
    // Neither the raw closing tag nor a raw U+2028 may reach the reply, since either could end the
    // script or break a JavaScript string.
    EXPECT_FALSE(Has(Reply, "</script>")) << V.substr(0, 40);
    EXPECT_FALSE(Has(Reply, "\xE2\x80\xA8")) << V.substr(0, 40);
    EXPECT_TRUE(Has(Reply, "_sfv_(" + A->GetThisJSName() + ",0,\"")) << Reply.substr(0, 200);
    NextAjaxRequest();
  }
}

}  // namespace
}  // namespace zeb
