// Button items (the header tool buttons of a control and other button rows):
// the twins InsertButtons writes, what later item changes send, where clicks
// go; and controls that follow an action. Every reply is parsed by node.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <vector>

#include "components/support/host_form_test.h"
#include "components/support/host_events.h"
#include "components/zeb_button_items.h"
#include "components/zeb_control.h"
#include "js/js_test_support.h"
#include "platform/action_list.h"
#include "platform/stored_reader.h"
#include "support/node_runner.h"

namespace zeb {
namespace {

using host::THostBox;
using host::THostButton;
using host::THostForm;
using host::THostImageList;
using host::THostToolPanel;

class ButtonItems : public host::THostFormTest {
 protected:
  // Registers the host event scenarios, then runs the base fixture's SetUp; every test in this
  // fixture starts after both.
  void SetUp() override {
    host::RegisterEventScenarios();
    THostFormTest::SetUp();
  }
  // The config literal of a twin: from "T=new Class(" to the matching ");".
  static std::string Creation(const std::string& Reply, const std::string& JSName) {
    const std::size_t P = Reply.find(JSName + "=new ");
    if (P == std::string::npos) return "<none>";
    return Reply.substr(P, Reply.find(");", P) + 2 - P);
  }
  static std::string Name(TExtObject* Twin) { return Twin ? RemoveJSDelimeter(Twin->FJSName) : "<none>"; }
};

// One test covers the whole first render of a tool row: the config of each tool twin, tool twins
// written before the panel, the panel's tools array, the _cdo_ registration under the panel's
// name, and click listeners.
TEST_F(ButtonItems, ToolButtonsAreCreatedBeforeTheirPanelAndListedInItsTools) {
  auto* Panel = Make<THostToolPanel>("Panel1");
  Panel->SetCaption("Tools");
  TZebButtonItems& Tools = Panel->ToolButtons();
  // A panel's tool row writes its items into the "tools" config property as Ext.panel.Tool
  // objects.
  EXPECT_EQ(Tools.ItemsProperty, "tools");
  EXPECT_EQ(Tools.ButtonClass, "Ext.panel.Tool");
  TZebCustomButtonItem& T0 = Tools.AddItem();
  T0.SetToolType("refresh");
  T0.SetHint("Refresh \"now\"");
  TZebCustomButtonItem& T1 = Tools.AddItem();
  T1.SetCaption("Go");
  T1.SetVisible(false);
  // Without SetButtonId an item's id is its index in the row at creation, and DisplayName joins
  // the class name and that id.
  EXPECT_EQ(T0.ButtonId(), 0);
  EXPECT_EQ(T1.ButtonId(), 1);
  EXPECT_EQ(T1.DisplayName(), "TZebToolItem-1");
  // An empty OnToolClick is enough to make the items post clicks, as the check for T1's
  // .on("click", shows further down.
  Panel->OnToolClick = [](TObject*) {};
  const std::string P = Panel->GetThisJSName();
  const std::string Reply = EndRequest();
  const std::string N0 = Name(T0.JSItem()), N1 = Name(T1.JSItem());
  // The hint becomes tooltip with its quotes escaped, ToolType becomes type, and an item without a
  // caption still gets text "&nbsp"; T1 shows hidden:true for SetVisible(false).
  EXPECT_EQ(Creation(Reply, N0),
            N0 + "=new Ext.panel.Tool({id:\"" + N0 + "_id\",buttonId:0,tooltip:\"Refresh \\\"now\\\"\",text:\"&nbsp\","
                 "type:\"refresh\"});");
  EXPECT_EQ(Creation(Reply, N1),
            N1 + "=new Ext.panel.Tool({id:\"" + N1 + "_id\",buttonId:1,text:\"Go\",hidden:true});");
  // The tool twins must exist before the panel's creation, because the panel's config refers to
  // them by name in its tools array.
  EXPECT_LT(Reply.find(N1 + "=new "), Reply.find(P + "=new ")) << "declared before the panel: " << Reply;
  EXPECT_NE(Creation(Reply, P).find("tools:[" + N0 + "," + N1 + "]"), std::string::npos) << Reply;
  // The item twin is registered under its host's name "Panel1" with the item's name "ButtonItem0"
  // and the form's name.
  EXPECT_NE(Reply.find("_cdo_(\"Panel1\"," + N0 + ",\"ButtonItem0\",\"HostForm\");"), std::string::npos) << Reply;
  EXPECT_NE(Reply.find(N1 + ".on(\"click\","), std::string::npos) << Reply;
  EXPECT_EQ(Tools.FindButtonByID(1), &T1);
}

TEST_F(ButtonItems, WithoutAHandlerOrAnActionClicksPostNothing) {
  auto* Panel = Make<THostToolPanel>("Panel1");
  TZebCustomButtonItem& T0 = Panel->ToolButtons().AddItem();
  const std::string Reply = EndRequest();
  EXPECT_EQ(Reply.find(Name(T0.JSItem()) + ".on("), std::string::npos) << Reply;
}

TEST_F(ButtonItems, ConfigOptionsTable) {
  auto* Images = new THostImageList(Form);
  // IconClasses is indexed by ImageIndex: only index 1 holds a class, while indexes 0 and 2 are
  // empty.
  Images->IconClasses = {"", "x-fa fa-save", ""};
  auto* Files = new THostImageList(Form);
  Files->Urls = {"/files/a.png", "/files/b.png"};
  struct Case {
    const char* What;
    std::function<void(TZebCustomButtonItem&, TZebButtonItems&, THostToolPanel&)> Set;
    std::string Options;  // after buttonId:0,
  };
  // Only an item with no image index and no icon gets text "&nbsp". A bare icon name becomes
  // "pictos pictos-<name>", while "x-fa fa-star" is written as given. An index that has no list,
  // or whose list holds no class or URL for it, yields no options at all.
  const std::vector<Case> Cases = {
      {"nothing at all", [](auto&, auto&, auto&) {}, "text:\"&nbsp\""},
      {"icon font name", [](auto& I, auto&, auto&) { I.SetIconCls("home"); }, "iconCls:\"pictos pictos-home\""},
      {"icon class text", [](auto& I, auto&, auto&) { I.SetIconCls("x-fa fa-star"); }, "iconCls:\"x-fa fa-star\""},
      {"image list class", [&](auto& I, auto&, auto& P) { P.Images = Images; I.SetImageIndex(1); },
       "iconCls:\"x-fa fa-save\""},
      {"image list class and extra class", [&](auto& I, auto& L, auto& P) {
         // The row's IconClsEx is appended to the list's class after a space, giving "x-fa fa-save
         // x-zeb-action-cls".
         P.Images = Images;
         I.SetImageIndex(1);
         L.IconClsEx = "x-zeb-action-cls";
       }, "iconCls:\"x-fa fa-save x-zeb-action-cls\""},
      {"image list without a class for the index", [&](auto& I, auto&, auto& P) { P.Images = Images; I.SetImageIndex(2); },
       ""},
      {"image file", [&](auto& I, auto&, auto& P) { P.Images = Files; I.SetImageIndex(1); }, "icon:\"/files/b.png\""},
      {"image index without a list", [](auto& I, auto&, auto&) { I.SetImageIndex(0); }, ""},
      {"ui, pressed, weight, width", [](auto& I, auto& L, auto&) {
         // The options come out in the order ui, pressed, weight, width whatever the order of the
         // setters; the weight comes from the row's ItemWeight, not from the item.
         I.SetUI("footer");
         I.SetPressed(true);
         I.SetWidth(40);
         L.ItemWeight = 5;
       }, "text:\"&nbsp\",ui:\"footer\",pressed:true,weight:5,width:40"},
      {"caption and hint", [](auto& I, auto&, auto&) {
         // The tooltip is written before the text, and "</script>" in the caption is written with
         // \x3C and \x3E so it cannot end a script element.
         I.SetCaption("Save </script>");
         I.SetHint("h");
       }, "tooltip:\"h\",text:\"Save \\x3C/script\\x3E\""},
  };
  for (const Case& C : Cases) {
    // Each case gets its own panel name, P0, P1 and so on, taken from the case's index in the
    // vector.
    auto* Panel = Make<THostToolPanel>("P" + std::to_string(&C - Cases.data()));
    TZebCustomButtonItem& Item = Panel->ToolButtons().AddItem();
    C.Set(Item, Panel->ToolButtons(), *Panel);
    const std::string Reply = EndRequest();
    const std::string N = Name(Item.JSItem());
    EXPECT_EQ(Creation(Reply, N), N + "=new Ext.panel.Tool({id:\"" + N + "_id\",buttonId:0" +
                                      (C.Options.empty() ? "" : "," + C.Options) + "});")
        << C.What;
    // Each case ends its request and opens a new one, so the next case's panel and twin are
    // created in a reply of their own.
    NextAjaxRequest();
  }
}

TEST_F(ButtonItems, ChangesAfterRenderingReachTheTwin) {
  auto* Panel = Make<THostToolPanel>("Panel1");
  auto* Files = new THostImageList(Form);
  Files->Urls = {"/a.png", "/b.png"};
  // Index 1 has a URL and no class, and index 2 has a class and no URL, so the two SetImageIndex
  // calls below test one path each.
  Files->IconClasses = {"", "", "x-fa fa-cog"};
  Panel->Images = Files;
  TZebCustomButtonItem& T0 = Panel->ToolButtons().AddItem();
  T0.SetVisible(false);
  EndRequest();
  const std::string N = Name(T0.JSItem());
  // After the render, setters on the item no longer change a config; they send update calls, each
  // guarded by an if on the twin's method.
  NextAjaxRequest();
  T0.SetVisible(true);
  T0.SetCaption("Now");
  // Setting the same caption a second time adds nothing: the expected reply holds a single
  // setText.
  T0.SetCaption("Now");
  T0.SetImageIndex(1);
  // Both index changes are sent: index 1 becomes setIcon with its URL and index 2 becomes
  // setIconCls with its class.
  T0.SetImageIndex(2);
  // A hint change after rendering is not sent, since the expected reply has no tooltip call.
  T0.SetHint("not sent");
  EXPECT_EQ(EndRequest(), "if(" + N + ".setHidden)" + N + ".setHidden(false);if(" + N + ".setText)" + N +
                              ".setText(\"Now\");if(" + N + ".setIcon)" + N + ".setIcon(\"/b.png\");if(" + N +
                              ".setIconCls)" + N + ".setIconCls(\"x-fa fa-cog\");");
  // An item added after its host rendered has no twin and sends nothing.
  NextAjaxRequest();
  // An item added after its host rendered has no twin, so its setters send nothing.
  TZebCustomButtonItem& Late = Panel->ToolButtons().AddItem();
  Late.SetCaption("x");
  Late.SetVisible(false);
  EXPECT_EQ(Late.JSItem(), nullptr);
  EXPECT_EQ(EndRequest(), "");
  // An item removed on its own takes its twin out of the page.
  NextAjaxRequest();
  // Deleting the only rendered item sends exactly one destroy call for its twin.
  Panel->ToolButtons().Delete(0);
  EXPECT_EQ(EndRequest(), N + ".destroy();");
}

TEST_F(ButtonItems, OtherRowsAddTheirItemsToTheTarget) {
  EndRequest();
  NextAjaxRequest();
  auto Row = TZebButtonItems::Create<TZebToolItem>(Form->WebForm());
  // A row other than a panel's tools can use a different class for its buttons.
  Row->ButtonClass = "Ext.button.Button";
  Row->AddItem().SetCaption("One");
  // A separator item is written as an Ext.toolbar.Spacer, whatever the row's ButtonClass.
  Row->AddItem().SetSeparator(true);
  auto Native = TZebButtonItems::Create<TZebToolItem>(Form->WebForm());
  // With NativeObjects set, items are created as plain "new Object" configs.
  Native->NativeObjects = true;
  Native->AddItem().SetCaption("Two");
  TExtObject* Target = Form->WebForm()->GetJSControl();
  const std::string T = Name(Target);
  // InsertButtons with a target adds each twin to it with T.add(N), the separator and the native
  // item included.
  Row->InsertButtons(Target, nullptr, "", false);
  Native->InsertButtons(Target, nullptr, "", false);
  const std::string Reply = EndRequest();
  const std::string One = Name(Row->Item(0).JSItem()), Sep = Name(Row->Item(1).JSItem());
  const std::string Two = Name(Native->Item(0).JSItem());
  EXPECT_NE(Creation(Reply, One).find("=new Ext.button.Button({"), std::string::npos) << Reply;
  EXPECT_NE(Creation(Reply, Sep).find("=new Ext.toolbar.Spacer({"), std::string::npos) << Reply;
  EXPECT_NE(Creation(Reply, Two).find("=new Object({"), std::string::npos) << Reply;
  for (const std::string& N : {One, Sep, Two})
    EXPECT_NE(Reply.find(T + ".add(" + N + ");"), std::string::npos) << N << " in " << Reply;
  // Here the first argument of _cdo_ is the item twin's name followed by _C, not a control name
  // like "Panel1".
  EXPECT_NE(Reply.find("_cdo_(\"" + One + "_C\"," + One + ",\"ButtonItem0\",\"HostForm\");"), std::string::npos) << Reply;
}

TEST_F(ButtonItems, TheHostIsFoundUpTheOwnerChain) {
  auto* Panel = Make<THostToolPanel>("Panel1");
  EndRequest();
  NextAjaxRequest();
  auto* Column = new TComponent(Panel);  // an object owned by the host, like a grid column
  // The row's owner is a plain component; the host is reached through that component's owner, the
  // panel.
  auto Row = TZebButtonItems::Create<TZebToolItem>(Column);
  Row->AddItem();
  // Registration names "Panel1" even though the row's direct owner is Column.
  Row->InsertButtons(Panel->GetJSControl(), nullptr, "", false);
  const std::string Reply = EndRequest();
  EXPECT_NE(Reply.find("_cdo_(\"Panel1\"," + Name(Row->Item(0).JSItem()) + ",\"ButtonItem0\""), std::string::npos)
      << Reply;
}

// Implements IZebJSInterface but not IZebCommon, with both hooks left empty, so it passes the
// first interface check and fails the second.
class TJSOnly : public TComponent, public IZebJSInterface {
 public:
  void JSHackObject(TExtObject*, const std::string&) override {}
  void JSHackObjectNoOwner(TExtObject*, const std::string&) override {}
};

TEST_F(ButtonItems, OwnersThatCannotHostRaise) {
  TComponent Plain;
  TJSOnly Half;
  const std::vector<std::pair<TPersistent*, std::string>> Cases = {
      {&Plain, "TZebButtonItems: Owner does not support <IZebJSInterface>"},
      {nullptr, "TZebButtonItems: Owner does not support <IZebJSInterface>"},
      {&Half, "TZebButtonItems: Owner does not support <IZebCommon>"},
  };
  for (const auto& [Owner, Message] : Cases) {
    auto Row = TZebButtonItems::Create<TZebToolItem>(Owner);
    Row->AddItem();
    // InsertButtons must throw; if it returns, the case is reported as a failure carrying the
    // expected message.
    try {
      Row->InsertButtons(nullptr, nullptr, "click", false);
      ADD_FAILURE() << Message;
    } catch (const std::exception& E) {
      EXPECT_EQ(std::string(E.what()), Message);
    }
    // When the owner check throws, no twin has been created for the item.
    EXPECT_EQ(Row->Item(0).JSItem(), nullptr) << "nothing created";
  }
}

TEST_F(ButtonItems, FindButtonByIDTakesTheFirst) {
  auto Row = TZebButtonItems::Create<TZebToolItem>(Form->WebForm());
  // Duplicate ids are allowed, and FindButtonByID returns the item with the lowest index.
  Row->AddItem().SetButtonId(7);
  Row->AddItem().SetButtonId(7);
  Row->AddItem();
  EXPECT_EQ(Row->FindButtonByID(7), &Row->Item(0));
  EXPECT_EQ(Row->FindButtonByID(2), &Row->Item(2)) << "the default id is the index at creation";
  // No item has id 1, because item 1 took 7, so the lookup gives nullptr.
  EXPECT_EQ(Row->FindButtonByID(1), nullptr);
}

// --- items and actions ------------------------------------------------------------------------------

TEST_F(ButtonItems, ItemsFollowTheirAction) {
  TAction Act(Form);
  Act.SetCaption("Act");
  Act.SetImageIndex(2);
  // The panel is made inside a lambda that returns only the item, so the test works on the item
  // alone.
  TZebCustomButtonItem& Own = [&]() -> TZebCustomButtonItem& {
    auto* Panel = Make<THostToolPanel>("Panel1");
    return Panel->ToolButtons().AddItem();
  }();
  Own.SetCaption("Own");
  // Linking an action that is not loading overwrites the item's own caption and takes the action's
  // image index.
  Own.SetAction(&Act);
  EXPECT_EQ(Own.Caption(), "Act") << "the action is not loading: taken over";
  EXPECT_EQ(Own.ImageIndex(), 2);
  Act.SetVisible(false);
  EXPECT_FALSE(Own.Visible());
  // Enabled and hint changes of the action do not reach the item: its hint stays empty.
  Act.SetEnabled(false);
  Act.SetHint("not followed");
  EXPECT_EQ(Own.Hint(), "");
  // Unlinking removes the item from the action's clients, so later action changes no longer reach
  // it.
  Own.SetAction(nullptr);
  Act.SetCaption("Gone");
  EXPECT_EQ(Own.Caption(), "Act") << "no link, no change";
  EXPECT_EQ(Act.ClientCount(), 0);
}

TEST_F(ButtonItems, LoadedActionsLeaveTheItemsOwnValues) {
  LoadComponentFromText(*Form,
                        "object HostForm: THostForm\n"
                        "  object Act: TAction\n"
                        "    Caption = 'From action'\n"
                        "    ImageIndex = 4\n"
                        "    Visible = False\n"
                        "  end\n"
                        "  object Panel1: THostToolPanel\n"
                        "    ToolButtons = <\n"
                        "      item\n"
                        "        Action = Act\n"
                        "        ImageIndex = 1\n"
                        "        ToolType = 'gear'\n"
                        "        Hint = 'Gear'\n"
                        "      end\n"
                        "      item\n"
                        "        ButtonId = 9\n"
                        "        Visible = False\n"
                        "      end>\n"
                        "  end\n"
                        "end\n");
  auto* Panel = dynamic_cast<THostToolPanel*>(Form->Control("Panel1"));
  ASSERT_NE(Panel, nullptr);
  ASSERT_EQ(Panel->ToolButtons().Count(), 2);
  TZebCustomButtonItem& I0 = Panel->ToolButtons().Item(0);
  EXPECT_EQ(I0.Action(), Form->FindComponent("Act"));
  // When loaded from stored text, only values left at their default follow the action: the empty
  // caption and the default Visible. The item's own ImageIndex 1 is kept over the action's 4.
  EXPECT_EQ(I0.Caption(), "From action") << "empty caption: the action's";
  EXPECT_EQ(I0.ImageIndex(), 1) << "its own index stays";
  EXPECT_FALSE(I0.Visible()) << "visible is a default: the action's";
  EXPECT_EQ(I0.ToolType(), "gear");
  EXPECT_EQ(Panel->ToolButtons().Item(1).ButtonId(), 9);
  EXPECT_FALSE(Panel->ToolButtons().Item(1).Visible());
  const std::string Reply = EndRequest();
  // An item with an action gets a click listener, even though the panel has no OnToolClick.
  EXPECT_NE(Reply.find(Name(I0.JSItem()) + ".on(\"click\""), std::string::npos) << "the action handles clicks: " << Reply;
  EXPECT_TRUE(Panel->ToolButtons().HasAction());
}

// --- controls and actions ---------------------------------------------------------------------------

TEST_F(ButtonItems, ControlsFollowTheirAction) {
  // The action is made on the heap so that the test can delete it while the button still links to
  // it.
  auto* Act = new TAction(Form);
  Act->SetCaption("Save");
  Act->SetHint("Save it");
  auto* B = Make<THostButton>("Button1");
  B->SetAction(Act);
  EXPECT_TRUE(B->HasAction());
  EXPECT_EQ(B->Caption(), "Save");
  EXPECT_EQ(B->Hint(), "Save it");
  const std::string N = B->GetThisJSName();
  const std::string Reply = EndRequest();
  EXPECT_NE(Creation(Reply, N).find("text:\"Save\""), std::string::npos) << Reply;
  EXPECT_NE(Reply.find(N + ".on(\"click\","), std::string::npos) << "an action makes the control clickable: " << Reply;
  NextAjaxRequest();
  Act->SetCaption("Saved");
  Act->SetEnabled(false);
  Act->SetVisible(false);
  // Three action changes after rendering become three calls, in this order: setText, setDisabled,
  // hide.
  EXPECT_EQ(EndRequest(), N + ".setText(\"Saved\");" + N + ".setDisabled(true);" + N + ".hide();");
  // A shown hint names the action's shortcut.
  Act->SetShortCut(scCtrl | 'S');
  // DoShowHint appends the action's shortcut in parentheses, and false as the second argument
  // leaves it out.
  EXPECT_EQ(B->ActionLink()->DoShowHint("Save it"), "Save it (Ctrl+S)");
  EXPECT_EQ(B->ActionLink()->DoShowHint("Save it", false), "Save it");
  NextAjaxRequest();
  // Freeing the action unlinks the control, so HasAction and Action both clear.
  delete Act;
  EXPECT_FALSE(B->HasAction()) << "a freed action leaves the control";
  EXPECT_EQ(B->Action(), nullptr);
  // Once neither OnClick nor an action remains, the click listener is taken off with .un.
  B->OnClick = nullptr;
  EXPECT_NE(EndRequest().find(N + ".un(\"click\","), std::string::npos);
}

// A control with an ImageIndex property takes the action's index over.
class TIndexedButton : public THostButton, public IZebImageIndex {
 public:
  using THostButton::THostButton;
  int GetImageIndex() const override { return Index; }
  void SetImageIndex(int Value) override { Index = Value; }
  // Starts at -1 until an action sets it.
  int Index = -1;
};

TEST_F(ButtonItems, ImageIndexFollowsOnlyWhereTheControlHasOne) {
  TAction Act(Form);
  Act.SetImageIndex(3);
  auto* Indexed = Make<TIndexedButton>("Indexed");
  Indexed->SetAction(&Act);
  EXPECT_EQ(Indexed->Index, 3);
  Act.SetImageIndex(5);
  EXPECT_EQ(Indexed->Index, 5);
  // Setting the index directly does not stop the link: the action's next change overwrites it.
  Indexed->Index = 1;  // its own value from now on, until the next change of the action
  Act.SetImageIndex(6);
  EXPECT_EQ(Indexed->Index, 6) << "every change of the action is taken over";
  auto* Plain = Make<THostButton>("Plain");
  Plain->SetAction(&Act);
  // A control without IZebImageIndex gets no image-index link from its action.
  EXPECT_FALSE(Plain->ActionLink()->IsImageIndexLinked());
}

TEST_F(ButtonItems, HelpAndPopupMenuFollowTheActionWhileEqual) {
  TAction Act(Form);
  auto* Menu = new TComponent(Form);
  auto* B = Make<THostButton>("Button1");
  B->SetAction(&Act);
  struct Step {
    const char* What;
    std::function<void()> Do;
    int Context;
    const char* Keyword;
    THelpType Type;
  };
  const std::vector<Step> Steps = {
      {"context", [&] { Act.SetHelpContext(42); }, 42, "", htContext},
      {"keyword and type", [&] { Act.SetHelpType(htKeyword); Act.SetHelpKeyword("saving"); }, 42, "saving", htKeyword},
      {"the control's own context", [&] { B->SetHelpContext(7); }, 7, "saving", htKeyword},
      {"not followed any more", [&] { Act.SetHelpKeyword("other"); Act.SetHelpContext(43); }, 7, "saving", htKeyword},
  };
  for (const Step& S : Steps) {
    S.Do();
    EXPECT_EQ(B->HelpContext(), S.Context) << S.What;
    EXPECT_EQ(B->HelpKeyword(), S.Keyword) << S.What;
    EXPECT_EQ(B->HelpType(), S.Type) << S.What;
  }
  Act.SetPopupMenu(Menu);
  EXPECT_EQ(B->PopupMenu(), Menu);
  // Freeing the menu clears it from the action and from the control.
  delete Menu;
  EXPECT_EQ(Act.PopupMenu(), nullptr) << "a freed menu leaves the action";
  EXPECT_EQ(B->PopupMenu(), nullptr) << "and the control";
}

TEST_F(ButtonItems, ActionsLoadedWithTheFormKeepTheControlsOwnValues) {
  LoadComponentFromText(*Form,
                        "object HostForm: THostForm\n"
                        "  object Act: TAction\n"
                        "    Caption = 'Theirs'\n"
                        "    Hint = 'Action hint'\n"
                        "    Enabled = False\n"
                        "  end\n"
                        "  object Button1: THostButton\n"
                        "    Caption = 'Mine'\n"
                        "    Action = Act\n"
                        "  end\n"
                        "  object Plain: THostButton\n"
                        "    Caption = 'Plain'\n"
                        "    Hint = 'Own hint'\n"
                        "    Action = Act\n"
                        "  end\n"
                        "end\n");
  auto* Mine = Form->Control("Button1");
  auto* Plain = Form->Control("Plain");
  EXPECT_EQ(Mine->Caption(), "Mine");
  // The control's own caption stays, while its empty hint and its Enabled take the action's
  // values.
  EXPECT_EQ(Mine->Hint(), "Action hint");
  EXPECT_FALSE(Mine->Enabled());
  // A caption equal to the control's name counts as a default and is replaced, but an own hint is
  // kept.
  EXPECT_EQ(Plain->Caption(), "Theirs") << "a caption equal to the name is a default";
  EXPECT_EQ(Plain->Hint(), "Own hint");
}

TEST_F(ButtonItems, ClicksRunOnClickOrTheAction) {
  struct Case {
    const char* What;
    bool OnClick, Action, Execute;
    std::vector<std::string> Log;
  };
  const std::vector<Case> Cases = {
      {"only OnClick", true, false, false, {"click"}},
      {"only an action", false, true, true, {"execute"}},
      {"both: the control's own handler", true, true, true, {"click"}},
      {"an action without a handler", false, true, false, {}},
  };
  for (const Case& C : Cases) {
    std::vector<std::string> Log;
    TAction Act(Form);
    if (C.Execute) Act.OnExecute = [&](TObject*) { Log.push_back("execute"); };
    auto* B = Make<THostButton>("B");
    if (C.OnClick) B->OnClick = [&](TObject*) { Log.push_back("click"); };
    if (C.Action) B->SetAction(&Act);
    B->DoClick();
    EXPECT_EQ(Log, C.Log) << C.What;
    // Each case frees its button so the next case can make another one named "B".
    delete B;
  }
}

TEST_F(ButtonItems, UpdatesRunInEveryRequest) {
  auto* Act = new TAction(Form);
  bool Locked = false;
  int Updates = 0;
  // OnUpdate runs once at the end of each request, and whatever it changes is sent in that
  // request's reply.
  Act->OnUpdate = [&](TObject*) {
    ++Updates;
    Act->SetEnabled(!Locked);
  };
  auto* B = Make<THostButton>("Button1");
  B->SetAction(Act);
  EndRequest();
  EXPECT_EQ(Updates, 1);
  const std::string N = B->GetThisJSName();
  NextAjaxRequest();
  Locked = true;
  // Only the change made by the update is sent, as a single setDisabled call.
  EXPECT_EQ(EndRequest(), N + ".setDisabled(true);");
  EXPECT_EQ(Updates, 2);
}

}  // namespace
}  // namespace zeb

