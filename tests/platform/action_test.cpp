// Actions, action links and action lists: which clients follow a change,
// what executing and updating run, and how the objects let go of each other.

#include <gtest/gtest.h>

#include <memory>

#include "platform/action_link.h"
#include "platform/action_list.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace {

// A client that shows a caption and follows it while it equals the action's.
struct TCaptionClient : TObject {
  // The text the client shows; the link overwrites it only while it still matches the action's
  // caption.
  std::string Caption;
  // Counts OnChange calls from the handler the test installs.
  int Changes = 0;
};

// Narrows the base link so only a client whose caption equals the action's follows caption
// changes; other properties still go through the base behaviour.
class TCaptionLink : public TActionLink {
 public:
  explicit TCaptionLink(TCaptionClient* C) : TActionLink(C), Client(C) {}
  // For Same to follow a change from "Open" to "Open file", this comparison must see the action's
  // caption from before the new value is stored.
  bool IsCaptionLinked() const override {
    return TActionLink::IsCaptionLinked() && Client->Caption == CustomAction()->Caption();
  }
  void SetCaption(const std::string& Value) override {
    if (IsCaptionLinked()) Client->Caption = Value;
  }
  // The same object passed to the base constructor, kept with its own type so Caption can be read
  // and written.
  TCaptionClient* Client;
};

// Only L1 has an OnChange handler, so Changes counts how often the action reports a change to a
// linked client.
TEST(Action, LinkedClientsFollowAndOthersKeepTheirValue) {
  TAction A;
  A.SetCaption("Open");
  TCaptionClient Same, Own;
  Same.Caption = "Open";
  Own.Caption = "Mine";
  TCaptionLink L1(&Same), L2(&Own);
  L1.OnChange = [&](TObject*) { ++Same.Changes; };
  L1.SetAction(&A);
  L2.SetAction(&A);
  EXPECT_EQ(A.ClientCount(), 2);
  A.SetCaption("Open file");
  EXPECT_EQ(Same.Caption, "Open file");
  EXPECT_EQ(Own.Caption, "Mine");
  EXPECT_EQ(Same.Changes, 1) << "OnChange after the change";
  // Setting the caption it already has makes no change, so no client is told.
  A.SetCaption("Open file");
  EXPECT_EQ(Same.Changes, 1) << "an unchanged value tells nobody";
  A.SetEnabled(false);
  EXPECT_EQ(Same.Changes, 2) << "every property change is a change";
}

// Each setter must store its value, report exactly one change, and report none when the same value
// is set again.
TEST(Action, SettersTable) {
  struct Case {
    const char* What;
    std::function<void(TCustomAction&)> Set;
    std::function<bool(const TCustomAction&)> Check;
  };
  const std::vector<Case> Cases = {
      {"caption", [](TCustomAction& A) { A.SetCaption("x"); }, [](const TCustomAction& A) { return A.Caption() == "x"; }},
      {"checked", [](TCustomAction& A) { A.SetChecked(true); }, [](const TCustomAction& A) { return A.Checked(); }},
      {"enabled", [](TCustomAction& A) { A.SetEnabled(false); }, [](const TCustomAction& A) { return !A.Enabled(); }},
      {"hint", [](TCustomAction& A) { A.SetHint("h"); }, [](const TCustomAction& A) { return A.Hint() == "h"; }},
      {"image index", [](TCustomAction& A) { A.SetImageIndex(3); }, [](const TCustomAction& A) { return A.ImageIndex() == 3; }},
      {"shortcut", [](TCustomAction& A) { A.SetShortCut(scCtrl | 'S'); },
       [](const TCustomAction& A) { return A.ShortCut() == (scCtrl | 'S'); }},
      {"visible", [](TCustomAction& A) { A.SetVisible(false); }, [](const TCustomAction& A) { return !A.Visible(); }},
  };
  for (const Case& C : Cases) {
    // A fresh action per case keeps one case's change count out of the next.
    TAction A;
    int Changes = 0;
    A.OnChange = [&](TObject*) { ++Changes; };
    C.Set(A);
    EXPECT_TRUE(C.Check(A)) << C.What;
    EXPECT_EQ(Changes, 1) << C.What;
    C.Set(A);
    EXPECT_EQ(Changes, 1) << C.What << " again";
  }
}

TEST(Action, ExecuteAndUpdateRunTheHandlers) {
  TAction A;
  // A link with no client can still execute and update through its action.
  TBasicActionLink Link(nullptr);
  EXPECT_FALSE(Link.Execute()) << "no action";
  Link.SetAction(&A);
  EXPECT_FALSE(Link.Execute()) << "no handler: nothing done";
  EXPECT_FALSE(Link.Update());
  TComponent Button;
  TComponent* During = nullptr;
  int Updates = 0;
  // ActionComponent holds the component passed to Execute only while the handler runs, and is back
  // to null afterwards.
  A.OnExecute = [&](TObject* Sender) { During = static_cast<TBasicAction*>(Sender)->ActionComponent(); };
  A.OnUpdate = [&](TObject*) { ++Updates; };
  EXPECT_TRUE(Link.Execute(&Button));
  EXPECT_EQ(During, &Button);
  EXPECT_EQ(A.ActionComponent(), nullptr) << "only while it runs";
  EXPECT_TRUE(Link.Update());
  EXPECT_EQ(Updates, 1);
  // A handler that replaces itself keeps running to its end.
  A.OnExecute = [&](TObject*) { A.OnExecute = nullptr; ++Updates; };
  EXPECT_TRUE(A.Execute());
  EXPECT_EQ(Updates, 2);
}

// Destroying either side first must unregister it from the other, so neither is left pointing at
// freed memory.
TEST(Action, LinksAndActionsLetGoOfEachOther) {
  auto A = std::make_unique<TAction>();
  auto Link = std::make_unique<TActionLink>(nullptr);
  Link->SetAction(A.get());
  A.reset();
  EXPECT_EQ(Link->Action(), nullptr) << "a freed action leaves its links";
  EXPECT_FALSE(Link->Execute());
  A = std::make_unique<TAction>();
  Link->SetAction(A.get());
  Link.reset();
  EXPECT_EQ(A->ClientCount(), 0) << "a freed link leaves its action";
  // A link that drops itself while the action tells its clients.
  TAction B;
  auto L1 = std::make_unique<TActionLink>(nullptr);
  TActionLink L2(nullptr);
  int Seen = 0;
  L1->SetAction(&B);
  L2.SetAction(&B);
  // L1 destroys its own link while the action walks its clients; L2 must still be told once and
  // the action left with one client.
  L1->OnChange = [&](TObject*) { L1.reset(); };
  L2.OnChange = [&](TObject*) { ++Seen; };
  B.SetCaption("x");
  EXPECT_EQ(L1, nullptr);
  EXPECT_EQ(Seen, 1);
  EXPECT_EQ(B.ClientCount(), 1);
}

// Freeing the image list, an action or the list itself clears the references the others hold to
// it.
TEST(ActionList, MembershipImagesAndStoredDescriptions) {
  TComponent Form;
  auto* List = new TActionList(&Form);
  auto* A = new TAction(&Form);
  A->SetActionList(List);
  ASSERT_EQ(List->ActionCount(), 1);
  EXPECT_EQ(List->Actions(0), A);
  auto* Images = new TComponent(&Form);
  List->SetImages(Images);
  delete Images;
  EXPECT_EQ(List->Images(), nullptr) << "a freed image list is cleared";
  delete A;
  EXPECT_EQ(List->ActionCount(), 0) << "a freed action leaves its list";
  auto* B = new TAction(&Form);
  B->SetActionList(List);
  delete List;
  EXPECT_EQ(B->ActionList(), nullptr) << "a freed list leaves its actions";

  TComponent Module;
  // The stored text nests the action inside the action list, and loading must make that list the
  // action's ActionList.
  LoadComponentFromText(Module,
                        "object Module: TComponent\n"
                        "  object Actions: TActionList\n"
                        "    object Save: TAction\n"
                        "      Caption = '&Save'\n"
                        "      Hint = 'Save the file'\n"
                        "      ImageIndex = 2\n"
                        "      ShortCut = 16467\n"
                        "      Enabled = False\n"
                        "      Category = 'File'\n"
                        "    end\n"
                        "  end\n"
                        "end\n");
  auto* Save = Module.FindComponentAs<TAction>("Save");
  ASSERT_NE(Save, nullptr);
  EXPECT_EQ(Save->ActionList(), Module.FindComponent("Actions"));
  EXPECT_EQ(Save->Caption(), "&Save");
  EXPECT_EQ(Save->ImageIndex(), 2);
  // The plain stored integer must read back as the same value as scCtrl | 'S'.
  EXPECT_EQ(Save->ShortCut(), scCtrl | 'S');
  EXPECT_FALSE(Save->Enabled());
  EXPECT_EQ(Save->Category(), "File");
}

// Modifiers come first, joined by '+', before the key name; zero and a key with no name give an
// empty text even with a modifier.
TEST(Action, ShortCutTexts) {
  const std::vector<std::pair<TShortCut, std::string>> Cases = {
      {0, ""},
      {'A', "A"},
      {scCtrl | 'S', "Ctrl+S"},
      {scCtrl | scShift | 'Z', "Ctrl+Shift+Z"},
      {scAlt | 0x73, "Alt+F4"},
      {0x2E, "Del"},
      {scShift | 0x0D, "Shift+Enter"},
      {0x60 + 5, "Num 5"},
      {scCtrl | 0xFF, ""},
  };
  for (const auto& [Key, Text] : Cases) EXPECT_EQ(ShortCutToText(Key), Text) << Key;
}

// Comparison ignores case and single ampersands, but a doubled ampersand is a literal one, so
// "A&&B" and "A&B" differ.
TEST(Action, SameCaption) {
  const std::vector<std::tuple<std::string, std::string, bool>> Cases = {
      {"Save", "Save", true},   {"&Save", "Save", true},      {"save", "SAVE", true},
      {"Save &As", "Save As", true}, {"A&&B", "A&&B", true}, {"A&&B", "A&B", false}, {"A&B", "AB", true},
      {"Save", "Saved", false}, {"", "", true},
  };
  for (const auto& [A, B, Same] : Cases) EXPECT_EQ(SameCaption(A, B), Same) << A << " / " << B;
}

}  // namespace
}  // namespace zeb
