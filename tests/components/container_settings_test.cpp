// Settings that reach a container's own twin and a value control's input
// twins: padding of the container, the state text on every input, the
// direction of the input and the body, the label's font.

#include <functional>

#include "components/container_fixture.h"
#include "components/zeb_font.h"

namespace zeb {
namespace {

using host::THostBox;
using host::THostEdit;
using host::THostPanel;

// A value control with a second input twin ("to"), as a date range has.
class TwoInputEdit : public THostEdit {
 public:
  explicit TwoInputEdit(TComponent* AOwner) : THostEdit(AOwner) {}
  // The base classes are configured first, then a second input twin keyed "to" is registered as a
  // plain Ext text field, so the control carries two twins for the tests to address.
  void ConfigJSClasses(bool First) override {
    THostEdit::ConfigJSClasses(First);
    FJSObjectList.SetJSClasses("to", "Ext.form.field.Text");
  }
  // Only the "to" twin is created here; the base WebCreate is not called from this override.
  void WebCreate() override { FJSObjectList.JSCreateControl("to"); }
  // Reports two form controls, and GetFormControl maps index 0 to the main twin and every other
  // index to the "to" twin, so GetFormControlJSName(1) names the "to" twin.
  int GetFormControlCount() override { return 2; }
  TExtObject* GetFormControl(int Index) override {
    return Index == 0 ? GetJSControl() : FJSObjectList.GetObjects("to");
  }
};

class ContainerSettings : public testing::ContainerTest {};

// Each case builds a fresh Panel1, applies one layout setter, ends the request and searches only
// the panel's creation literal; the find is case-sensitive, so the absent text padding:" in the
// "body padding" case does not match inside bodyPadding:"8", whose P is upper case.
TEST_F(ContainerSettings, PaddingReachesTheContainersOwnTwin) {
  struct Case {
    const char* Name;
    std::function<void(TZebLayoutConfig&)> Set;
    std::vector<std::string> Expected;  // in the panel's literal
    std::vector<std::string> Absent;
  };
  const std::vector<Case> Cases = {
      {"none", [](TZebLayoutConfig&) {}, {}, {"padding:", "bodyPadding:"}},
      {"padding", [](TZebLayoutConfig& L) { L.SetPadding("5 10"); }, {"padding:\"5 10\""}, {"bodyPadding:"}},
      {"body padding", [](TZebLayoutConfig& L) { L.SetBodyPadding("8"); }, {"bodyPadding:\"8\""}, {"padding:\""}},
      {"both", [](TZebLayoutConfig& L) { L.SetPadding("4"); L.SetBodyPadding("12 6"); },
       {"padding:\"4\"", "bodyPadding:\"12 6\""}, {}},
  };
  for (const Case& C : Cases) {
    auto* P = Make<THostPanel>("Panel1");
    C.Set(P->LayoutConfig());
    const std::string Lit = Literal(EndRequest(), P->GetThisJSName());
    for (const std::string& E : C.Expected) EXPECT_TRUE(Has(Lit, E)) << C.Name << ": " << E << " in " << Lit;
    for (const std::string& A : C.Absent) EXPECT_FALSE(Has(Lit, A)) << C.Name << ": " << A << " in " << Lit;
    // The panel is deleted and a new Ajax request begins, so the next case starts with a new
    // Panel1 and its own creation literal.
    delete P;
    NextAjaxRequest();
  }
  // A control that holds no children takes no padding of its own.
  auto* B = Make<THostBox>("Box1");
  // The box gets padding like the panels did, yet its literal must not contain the lower-case key
  // at all.
  B->LayoutConfig().SetPadding("7");
  EXPECT_FALSE(Has(Literal(EndRequest(), B->GetThisJSName()), "padding")) << "a plain control";
}

// The test expects the state text to be written as a stateValue assignment on both twins, first in
// the creating request and again after it changes in a later Ajax request.
TEST_F(ContainerSettings, StateTextReachesEveryInputTwin) {
  auto* E = new TwoInputEdit(Form);
  E->SetName("Range1");
  E->SetParent(Form->WebForm());
  E->CompleteCreation();
  E->SetKeepState(true);
  E->SetStateValue("s1");
  std::string Reply = EndRequest();
  const std::string Main = E->GetThisJSName();
  // Index 1 resolves through GetFormControl to the "to" twin, so this is the name of the second
  // input.
  const std::string To = E->GetFormControlJSName(1);
  EXPECT_TRUE(Has(Reply, Main + ".stateValue=\"s1\";")) << Reply;
  EXPECT_TRUE(Has(Reply, To + ".stateValue=\"s1\";")) << Reply;
  NextAjaxRequest();
  E->SetStateValue("s2");
  Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, Main + ".stateValue=\"s2\";")) << Reply;
  EXPECT_TRUE(Has(Reply, To + ".stateValue=\"s2\";")) << Reply;
}

// Each case builds Edit1 in a left-to-right or right-to-left setting and lists direction
// statements that must or must not appear; a setting equal to the control's own direction writes
// nothing, as in "right to left as the control", while left to right inside a right-to-left
// control writes ltr for both the input and the body.
TEST_F(ContainerSettings, DirectionOfTheInputAndTheBody) {
  struct Case {
    const char* Name;
    bool FormRTL;
    std::function<void(THostEdit&)> Set;
    std::vector<std::string> Expected;  // T: the twin
    std::vector<std::string> Absent;
  };
  const std::vector<Case> Cases = {
      {"nothing set", false, [](THostEdit&) {}, {}, {"\"direction\""}},
      {"input right to left", false, [](THostEdit& E) { E.SetInputRTL(true); },
       {"T.setElProp(\"direction\",\"rtl\",3,null,false,\"inputEl\");"}, {"bodyEl"}},
      {"body right to left", false, [](THostEdit& E) { E.SetBodyRTL(true); },
       {"T.setElProp(\"direction\",\"rtl\",3,null,false,\"bodyEl\");"}, {"inputEl"}},
      {"a right-to-left control, nothing set", true, [](THostEdit&) {}, {}, {"\"direction\""}},
      {"left to right in a right-to-left control", true, [](THostEdit& E) { E.SetInputRTL(false); E.SetBodyRTL(false); },
       {"T.setElProp(\"direction\",\"ltr\",3,null,false,\"inputEl\");",
        "T.setElProp(\"direction\",\"ltr\",3,null,false,\"bodyEl\");"}, {}},
      {"right to left as the control", true, [](THostEdit& E) { E.SetInputRTL(true); E.SetBodyRTL(true); },
       {}, {"\"direction\""}},
  };
  for (const Case& C : Cases) {
    auto* E = Make<THostEdit>("Edit1");
    if (C.FormRTL) E->SetBiDiMode(bdRightToLeft);
    // In the right-to-left cases the edit does not follow its parent's mode, so its own
    // bdRightToLeft setting stays in force.
    E->SetParentBiDiMode(!C.FormRTL);
    C.Set(*E);
    const std::string Reply = EndRequest();
    const std::string T = E->GetThisJSName();
    for (std::string X : C.Expected) {
      // The word boundaries make only a standalone T become the twin's name, so a T inside a
      // longer word is left as it is.
      X = std::regex_replace(X, std::regex("\\bT\\b"), T);
      EXPECT_TRUE(Has(Reply, X)) << C.Name << ": " << X << " in " << Reply;
    }
    for (const std::string& A : C.Absent) EXPECT_FALSE(Has(Reply, A)) << C.Name << ": " << A << " in " << Reply;
    delete E;
    NextAjaxRequest();
  }
  // After loading a change is sent at once, either way.
  auto* E = Make<THostEdit>("Edit2");
  EndRequest();
  const std::string T = E->GetThisJSName();
  NextAjaxRequest();
  E->SetInputRTL(true);
  EXPECT_EQ(EndRequest(), T + ".setElProp(\"direction\",\"rtl\",3,null,false,\"inputEl\");");
  NextAjaxRequest();
  E->SetInputRTL(false);
  EXPECT_EQ(EndRequest(), T + ".setElProp(\"direction\",\"ltr\",3,null,false,\"inputEl\");");
  NextAjaxRequest();
  // The input is already ltr from the previous request and the body was never changed, so setting
  // both to false writes nothing.
  E->SetInputRTL(false);
  E->SetBodyRTL(false);
  EXPECT_EQ(EndRequest(), "") << "what the elements show already";
}

// The bold style must reach the label selector in two setElProp calls that differ only in their
// numeric argument; the [^}]* parts accept any other properties in the style object.
TEST_F(ContainerSettings, LabelFontSetsTheRuleAndTheLabelAsItIs) {
  auto* E = Make<THostEdit>("Edit1");
  E->SetFieldLabel("Name");
  E->FieldLabelFont().SetStyle(TFontStyles{fsBold});
  const std::string Reply = EndRequest();
  const std::string T = E->GetThisJSName();
  EXPECT_TRUE(std::regex_search(Reply, std::regex(T + R"(\.setElProp\(\{[^}]*bold[^}]*\},null,1,"\.x-form-item-label"\);)")))
      << Reply;
  EXPECT_TRUE(std::regex_search(Reply, std::regex(T + R"(\.setElProp\(\{[^}]*bold[^}]*\},null,5,"\.x-form-item-label"\);)")))
      << Reply;
}

}  // namespace
}  // namespace zeb
