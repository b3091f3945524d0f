// The combo box: its store and config at creation, the store calls that
// item changes become, the selection and text in both directions, name/value
// mode, character case and the list events.

#include <functional>

#include "components/zeb_images.h"
#include "controls/controls_fixture.h"
#include "controls/zeb_combo_box.h"
#include "controls/zeb_value_control_classes.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace {

// An image list with an icon class for image 0 and a file for image 1.
class TFakeImages : public TComponent, public IZebImageList {
  ZEB_PUBLISHED_CLASS(TFakeImages)
 public:
  explicit TFakeImages(TComponent* AOwner) : TComponent(AOwner) {}
  // Image 0 has an icon class and the others have none, so an item with image 0 gets iconStr in
  // its store row.
  std::string ImageIconCls(int Index) override { return Index == 0 ? "x-fa fa-star" : ""; }
  // Image 1 has a URL containing double quotes, which shows how they are escaped in the store
  // data.
  std::string ImageUrl(int Index) override { return Index == 1 ? "/files/pic \"1\".png" : ""; }
  // These sizes reach the combo's hasIcon option and the list template as 24px and 20px.
  int Width = 24, Height = 20;
};

const TPublishedClass& TFakeImages::StaticPublished() {
  // The published table adds Width and Height as integer properties on top of TComponent's table.
  // As a function-local static it is built once, on first use.
  static const TPublishedClass Table = TPublishedBuilder<TFakeImages>(TComponent::StaticPublished())
                                           .Int("Width", &TFakeImages::Width, &TFakeImages::Width)
                                           .Int("Height", &TFakeImages::Height, &TFakeImages::Height)
                                           .Build();
  return Table;
}

class ComboBox : public testing::ControlsTest {
 protected:
  // With Template false the combo has no items and no text, as the hostile-text test needs.
  // Otherwise it gets three items and a text that matches none of them.
  TZebComboBox* MakeCombo(bool Template = true) {
    auto* C = Make<TZebComboBox>("Combo1");
    C->SetBounds(72, 190, 145, 22);
    if (Template) {
      for (const char* T : {"ALi", "Veli", "Selami"}) C->Items().Add(T);
      C->SetText("ZebComboBox2");
    }
    return C;
  }
  // The store's script name without its delimiter, as it appears in replies and in the Obj
  // parameter of its data URL.
  static std::string StoreName(TZebComboBox* C) { return RemoveJSDelimeter(C->Store()->FJSName); }
};

TEST_F(ComboBox, TemplateComboAtCreation) {
  TZebComboBox* C = MakeCombo();
  const std::string Reply = EndRequest();
  const std::string Name = NameOf(C), Store = StoreName(C);
  const std::string Lit = Literal(Reply, Name);
  const std::string StoreLit = Literal(Reply, Store);
  // Each store row is [id, text, icon object]. Ids are strings counted from 0, and an item without
  // an icon has {}.
  EXPECT_TRUE(Has(StoreLit, "data:[[\"0\",\"ALi\",{}],[\"1\",\"Veli\",{}],[\"2\",\"Selami\",{}]]")) << StoreLit;
  EXPECT_TRUE(Has(StoreLit, "fields:[\"id\",\"val\"]"));
  EXPECT_TRUE(Has(StoreLit, "autoDestroy:true"));
  EXPECT_TRUE(Has(StoreLit, "storeId:\"" + Store + "_id\""));
  // The store's ajax proxy posts data events for this store to HandleEvent, with a session id
  // appended, and times out after 15000 ms.
  EXPECT_TRUE(Has(StoreLit, "proxy:{type:\"ajax\",url:\"/zeb/HandleEvent?IsEvent=1&Obj=" + Store +
                                "&Evt=data&\"+_S_ID,reader:{type:\"json\",responseType:\"\"},timeout:15000}"))
      << StoreLit;
  for (const char* Option : {"value:\"ZebComboBox2\"", "editable:true", "queryMode:\"local\"", "minChars:1",
                             "displayField:\"val\"", "valueField:\"val\""})
    EXPECT_TRUE(Has(Lit, Option)) << Option << " in " << Lit;
  EXPECT_TRUE(Has(Lit, "store:" + Store));
  // These options are expected to be left out when the combo keeps their defaults.
  for (const char* Option : {"queryDelay", "zebNameValue", "forceSelection", "anyMatch", "hideTrigger", "queryCaching"})
    EXPECT_FALSE(Has(Lit, Option)) << Option;
  // The store exists before the field that names it.
  EXPECT_LT(Reply.find(Store + "=new Ext.data.Store("), Reply.find(Name + "=new Ext.form.field.ComboBox("));
  // The text matches no item, so no item is selected.
  EXPECT_EQ(C->ItemIndex(), -1);
  EXPECT_EQ(C->Text(), "ZebComboBox2");
}

struct TComboConfigCase {
  const char* Name;
  std::function<void(TZebComboBox&)> Setup;
  // The strings expected in the field's literal. Absent lists strings that must not appear there.
  std::vector<std::string> Present;  // in the field's literal
  std::vector<std::string> Absent;
};

// Style decides editable: a drop-down list is not editable, while csSimple is. In name/value mode
// the value is the selected item's id, with valueField "id". Without a selection, or in remote
// mode, the value is the text instead. Upper case with UseJSCharCase changes both the value and
// the field's text transform. An empty text leaves value out.
TEST_F(ComboBox, CreationConfig) {
  const std::vector<TComboConfigCase> Cases = {
      {"drop-down list is not editable", [](TZebComboBox& C) { C.SetStyle(csDropDownList); }, {"editable:false"}, {}},
      {"simple is editable", [](TZebComboBox& C) { C.SetStyle(csSimple); }, {"editable:true"}, {}},
      {"a selected item", [](TZebComboBox& C) { C.SetItemIndex(1); }, {"value:\"Veli\""}, {}},
      {"name/value: the item's id",
       [](TZebComboBox& C) {
         C.SetMode(umNameValue);
         C.SetItemIndex(2);
       },
       {"value:2", "valueField:\"id\"", "zebNameValue:true"},
       {}},
      {"name/value without a selection: the text",
       [](TZebComboBox& C) { C.SetMode(umNameValue); },
       {"value:\"ZebComboBox2\""},
       {}},
      {"name/value in remote mode: the text",
       [](TZebComboBox& C) {
         C.SetMode(umNameValue);
         C.SetRemoteQuery(true);
         C.SetItemIndex(2);
       },
       {"value:\"Selami\"", "queryMode:\"remote\"", "queryDelay:500"},
       {}},
      {"options", [](TZebComboBox& C) {
         C.SetForceSelection(true);
         C.SetCaseSensitive(true);
         C.SetHideTrigger(true);
         C.SetRemoteQueryCache(false);
         C.SetAnyMatch(true);
         C.SetMatchFieldWidth(false);
         C.SetMinQueryLength(3);
       },
       {"forceSelection:true", "caseSensitive:true", "hideTrigger:true", "queryCaching:false", "anyMatch:true",
        "matchFieldWidth:false", "minChars:3"},
       {}},
      {"upper case", [](TZebComboBox& C) {
         C.SetUseJSCharCase(true);
         C.SetCharCase(ecUpperCase);
       },
       {"value:\"ZEBCOMBOBOX2\"", "zebCase:\"up\"", "text-transform:uppercase"},
       {}},
      {"triggers hide the picker",
       [](TZebComboBox& C) { C.Triggers().Add().SetIconCls("x-form-clear-trigger"); },
       {"triggers:{t1:{cls:\"x-form-clear-trigger\""},
       {}},
      {"empty text and label",
       [](TZebComboBox& C) {
         C.SetText("");
         C.SetEmptyText("Choose...");
       },
       {"emptyText:\"Choose...\""},
       {"value:"}},
  };
  for (const TComboConfigCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TearDown();
    SetUp();
    TZebComboBox* C = MakeCombo();
    Case.Setup(*C);
    const std::string Reply = EndRequest();
    const std::string Lit = Literal(Reply, NameOf(C));
    for (const std::string& P : Case.Present) EXPECT_TRUE(Has(Lit, P)) << P << " in " << Lit;
    for (const std::string& A : Case.Absent) EXPECT_FALSE(Has(Lit, A)) << A << " in " << Lit;
    // Only the triggers case hides the built-in picker trigger, and that call comes after the
    // field's constructor rather than in its literal.
    if (std::string(Case.Name) == "triggers hide the picker") {
      EXPECT_TRUE(Has(Reply, NameOf(C) + ".getPickerTrigger().hide();")) << Reply;
    }
  }
}

// IconItems pair with items by position. Image 0 gives iconStr, image 1 gives an escaped iconUrl,
// and the third entry has no image, so its icon is {}. The field gets hasIcon and a list template
// that renders either a span or an img.
TEST_F(ComboBox, ItemIcons) {
  TZebComboBox* C = MakeCombo();
  auto* Images = new TFakeImages(Form);
  C->SetImages(Images);
  C->IconItems().Add().SetImageIndex(0);
  C->IconItems().Add().SetImageIndex(1);
  C->IconItems().Add();
  std::string Reply = EndRequest();
  const std::string StoreLit = Literal(Reply, StoreName(C));
  EXPECT_TRUE(Has(StoreLit, "fields:[\"id\",\"val\",\"icon\"]")) << StoreLit;
  EXPECT_TRUE(Has(StoreLit, "data:[[\"0\",\"ALi\",{iconStr:\"x-fa fa-star\"}],"
                            "[\"1\",\"Veli\",{iconUrl:\"/files/pic \\\"1\\\".png\"}],[\"2\",\"Selami\",{}]]"))
      << StoreLit;
  const std::string Lit = Literal(Reply, NameOf(C));
  EXPECT_TRUE(Has(Lit, "hasIcon:{width:\"24px\",height:\"20px\"}")) << Lit;
  EXPECT_TRUE(Has(Lit, "listConfig:{getInnerTpl:function(){return '<tpl if=\"icon.iconStr\"><div><span style=\"font-size:20px;\" "
                       "class=\"{icon.iconStr}\"></span>&nbsp;&nbsp;{val}</div><tpl else><div><img style=\"margin-top:3px;"
                       "width:24px;height:20px;\" src=\"{icon.iconUrl}\"/>&nbsp;&nbsp;{val}</div></tpl>';}}"))
      << Lit;
  // A later item carries its icon object too; the image list going away leaves no dangling reference.
  NextAjaxRequest();
  // Adding an item together with its icon item sends an add with an empty icon object. When the
  // icon is then set, the whole data is resent with setData.
  C->Items().Add("Fourth");
  C->IconItems().Add().SetImageIndex(0);
  Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, ".add({id:\"3\",val:\"Fourth\",icon:{}})")) << Reply;
  EXPECT_TRUE(Has(Reply, ".setData([")) << "the image changed: " << Reply;
  // Deleting the image list is expected to clear the combo's Images reference.
  delete Images;
  EXPECT_EQ(C->Images(), nullptr);
}

TEST_F(ComboBox, RemoteModeStartsWithAnEmptyStore) {
  TZebComboBox* C = MakeCombo();
  C->SetRemoteQuery(true);
  const std::string Reply = EndRequest();
  // In remote mode the store starts empty, even though the combo has three items.
  EXPECT_TRUE(Has(Literal(Reply, StoreName(C)), "data:[]"));
}

// Quotes, backslashes, "</script>" and the multi-byte sequence in the second text must not appear
// raw in the reply. A blank-only text becomes "&nbsp;", and the two control characters are dropped
// from their texts.
TEST_F(ComboBox, HostileItemTexts) {
  TZebComboBox* C = MakeCombo(false);
  const std::vector<std::string> Texts = {"say \"</script>\"", "line\xE2\x80\xA8sep", "back\\slash", "  ", "%\x02" "0.x",
                                          "\x03/x/"};
  for (const std::string& T : Texts) C->Items().Add(T);
  const std::string Reply = EndRequest();
  EXPECT_FALSE(Has(Reply, "</script>"));
  EXPECT_FALSE(Has(Reply, "\xE2\x80\xA8"));
  const std::string StoreLit = Literal(Reply, StoreName(C));
  // Evaluating the store literal gives back each row's text. The escaped reply still reads as the
  // original text, apart from the blank and control-character cases.
  const std::string Json = EvalJSON(StoreLit + ".data.map(function(r){return r[1];})");
  if (Json != "<no node>") {
    EXPECT_EQ(Json, "[\"say \\\"</script>\\\"\",\"line\xE2\x80\xA8sep\",\"back\\\\slash\",\"&nbsp;\",\"%0.x\",\"/x/\"]");
  }
}

struct TMirrorCase {
  const char* Name;
  std::function<void(TZebComboBox&)> Change;
  // In these strings, "@" stands for the store's name and "#" for the field's; Fill swaps them in.
  std::vector<std::string> Present;  // "@" stands for the store, "#" for the field
  std::vector<std::string> Absent;
};

// Each list operation becomes one store call. New items get the next unused id, so the item
// inserted at position 1 has id "3". An exchange sets the val of both rows. An update block, or
// sorting, sends a single setData holding the final rows with their original ids. No change sends
// no store call and no value.
TEST_F(ComboBox, ItemChangesBecomeStoreCalls) {
  const std::vector<TMirrorCase> Cases = {
      {"add", [](TZebComboBox& C) { C.Items().Add("New \"one\""); }, {"@.add({id:\"3\",val:\"New \\\"one\\\"\"})"}, {"setData"}},
      {"insert", [](TZebComboBox& C) { C.Items().Insert(1, "Mid"); }, {"@.insert(1,{id:\"3\",val:\"Mid\"})"}, {}},
      {"replace", [](TZebComboBox& C) { C.Items().Put(2, "Sel"); }, {"@.getAt(2).set(\"val\",\"Sel\")"}, {}},
      {"delete", [](TZebComboBox& C) { C.Items().Delete(0); }, {"@.removeAt(0)"}, {}},
      {"clear", [](TZebComboBox& C) { C.Clear(); }, {"@.removeAll(false)"}, {}},
      {"exchange", [](TZebComboBox& C) { C.Items().Exchange(0, 2); },
       {"@.getAt(0).set(\"val\",\"Selami\")", "@.getAt(2).set(\"val\",\"ALi\")"}, {}},
      {"blank item", [](TZebComboBox& C) { C.Items().Add(" "); }, {"@.add({id:\"3\",val:\"&nbsp;\"})"}, {}},
      {"update block: one setData",
       [](TZebComboBox& C) {
         C.Items().BeginUpdate();
         C.Items().Add("x");
         C.Items().Delete(0);
         C.Items().EndUpdate();
       },
       {"@.setData([[\"1\",\"Veli\",{}],[\"2\",\"Selami\",{}],[\"3\",\"x\",{}]])"},
       {".add(", ".removeAt("}},
      {"sorted: one setData", [](TZebComboBox& C) { C.SetSorted(true); },
       {"@.setData([[\"0\",\"ALi\",{}],[\"2\",\"Selami\",{}],[\"1\",\"Veli\",{}]])"}, {}},
      {"refresh", [](TZebComboBox& C) { C.RefreshData(); }, {"@.setData(["}, {}},
      {"nothing changed", [](TZebComboBox&) {}, {}, {"@.", "_sfv_"}},
  };
  for (const TMirrorCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TearDown();
    SetUp();
    TZebComboBox* C = MakeCombo();
    EndRequest();
    NextAjaxRequest();
    Case.Change(*C);
    const std::string Reply = EndRequest();
    auto Fill = [&](std::string P) { return ReplaceAll(ReplaceAll(P, "@", StoreName(C)), "#", NameOf(C)); };
    for (const std::string& P : Case.Present) EXPECT_TRUE(Has(Reply, Fill(P))) << Fill(P) << " in " << Reply;
    for (const std::string& A : Case.Absent) EXPECT_FALSE(Has(Reply, Fill(A))) << Fill(A) << " in " << Reply;
  }
}

// Deleting an item above the selection moves the index down and sends the value once. Deleting the
// selected item leaves no selection, an empty text and an _sfv_ call with no value.
TEST_F(ComboBox, SelectionFollowsTheListChanges) {
  TZebComboBox* C = MakeCombo();
  C->SetItemIndex(1);
  EndRequest();
  NextAjaxRequest();
  C->Items().Delete(0);
  EXPECT_EQ(C->ItemIndex(), 0) << "Veli moved up";
  EXPECT_EQ(C->Text(), "Veli");
  std::string Reply = EndRequest();
  EXPECT_EQ(Count(Reply, "_sfv_("), 1) << Reply;
  NextAjaxRequest();
  C->Items().Delete(0);
  EXPECT_EQ(C->ItemIndex(), -1) << "the selected item went";
  EXPECT_EQ(C->Text(), "");
  Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, "_sfv_(" + NameOf(C) + ",0)")) << Reply;
}

TEST_F(ComboBox, ItemIndexAndText) {
  struct TCase {
    const char* Name;
    int Start;         // item index before
    int Set;           // the index set
    int Index;         // afterwards
    std::string Text;  // afterwards
  };
  // An index below -1 counts as none. An index past the end is ignored, so index 2 is kept. With
  // no earlier selection, an index past the end still empties the text.
  const std::vector<TCase> Cases = {
      {"an item", -1, 1, 1, "Veli"},
      {"none", 1, -1, -1, ""},
      {"below -1 is none", 1, -5, -1, ""},
      {"past the end keeps the index", 2, 3, 2, "Selami"},
      {"past the end without a selection empties the text", -1, 7, -1, ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TearDown();
    SetUp();
    TZebComboBox* C = MakeCombo();
    if (Case.Start >= 0) C->SetItemIndex(Case.Start);
    EndRequest();
    NextAjaxRequest();
    C->SetItemIndex(Case.Set);
    EXPECT_EQ(C->ItemIndex(), Case.Index);
    EXPECT_EQ(C->Text(), Case.Text);
    const std::string Reply = EndRequest();
    // A SetItemIndex call is expected to add at most one value call to the reply.
    EXPECT_LE(Count(Reply, "_sfv_("), 1) << Reply;
  }
}

TEST_F(ComboBox, TextSetOnTheServer) {
  TZebComboBox* C = MakeCombo();
  EndRequest();
  NextAjaxRequest();
  // Text is matched to items without regard to case, so "veli" selects item 1.
  C->SetText("veli");
  EXPECT_EQ(C->ItemIndex(), 1) << "found as the list finds texts";
  // The CR LF pair becomes one space and the trailing tab is dropped, so the text becomes "Free
  // text". That text matches no item and clears the selection. Only the final value reaches the
  // reply.
  C->SetText("Free\r\ntext\t");
  EXPECT_EQ(C->Text(), "Free text");
  EXPECT_EQ(C->ItemIndex(), -1);
  std::string Reply = EndRequest();
  EXPECT_EQ(Count(Reply, "_sfv_("), 1);
  EXPECT_TRUE(Has(Reply, "_sfv_(" + NameOf(C) + ",0,\"Free text\")")) << Reply;
  NextAjaxRequest();
  C->SetText("Free text");
  EXPECT_FALSE(Has(EndRequest(), "_sfv_")) << "the same text costs nothing";
  // Other styles read the selected item's text.
  C->SetStyle(csDropDownList);
  EXPECT_EQ(C->Text(), "");
  C->SetItemIndex(2);
  EXPECT_EQ(C->Text(), "Selami");
}

// In name/value mode the reply carries the item's id, not its index. After item 0 is deleted,
// Selami sits at index 1 but keeps id 2, and originalValue is reset. A post naming id 1 selects
// Veli, now at index 0.
TEST_F(ComboBox, NameValueModeSendsAndTakesIds) {
  TZebComboBox* C = MakeCombo();
  C->SetMode(umNameValue);
  EndRequest();
  NextAjaxRequest();
  C->SetItemIndex(2);
  std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, "_sfv_(" + NameOf(C) + ",0,2)")) << Reply;
  // After a deletion ids and indexes differ: the id names the item.
  NextAjaxRequest();
  C->Items().Delete(0);
  EXPECT_EQ(C->ItemIndex(), 1);
  Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, "_sfv_(" + NameOf(C) + ",0,2)")) << Reply;
  EXPECT_TRUE(Has(Reply, NameOf(C) + ".originalValue=undefined")) << Reply;
  NextAjaxRequest();
  Post(C, "\x04" "1\x04");
  EXPECT_EQ(C->ItemIndex(), 0);
  EXPECT_EQ(C->Text(), "Veli");
  EndRequest();
  // Hostile or stale ids select nothing.
  for (const std::string& Posted : {std::string("\x04" "abc\x04"), std::string("\x04" "99\x04"),
                                    std::string("\x04" "-1\x04"), std::string("\x04" "0\x04"),
                                    std::string("\x04" "1e3\x04")}) {
    // Each round first selects index 0, so a rejected id is seen as the selection being lost. Id 0
    // belongs to the deleted item, and ids 99, -1, non-numbers and "1e3" name no item.
    NextAjaxRequest();
    C->SetItemIndex(0);
    Post(C, Posted);
    EXPECT_EQ(C->ItemIndex(), -1) << Posted;
    EXPECT_EQ(C->Text(), "") << Posted;
    EndRequest();
  }
}

// The posted text is upper-cased by CharCase and then matched to Selami. It fires one change and
// is not sent back to the browser.
TEST_F(ComboBox, TextFromTheBrowser) {
  TZebComboBox* C = MakeCombo();
  C->SetCharCase(ecUpperCase);
  int Changes = 0;
  C->OnChangeValue = [&Changes](TObject*) { ++Changes; };
  EndRequest();
  NextAjaxRequest();
  Post(C, "selami");
  EXPECT_EQ(C->Text(), "SELAMI");
  EXPECT_EQ(C->ItemIndex(), 2);
  EXPECT_EQ(Changes, 1);
  const std::string Reply = EndRequest();
  EXPECT_FALSE(Has(Reply, "_sfv_")) << Reply;
}

TEST_F(ComboBox, CharCaseAndStyleAfterLoading) {
  TZebComboBox* C = MakeCombo();
  C->SetCharCase(ecUpperCase);
  C->SetUseJSCharCase(true);
  EndRequest();
  NextAjaxRequest();
  // Switching from upper case to normal sends no style or zebCase call. Lower case sends both.
  // Changing the style after creation sends setEditable.
  C->SetCharCase(ecNormal);
  std::string Reply = EndRequest();
  EXPECT_FALSE(Has(Reply, "setFieldStyle")) << Reply;
  EXPECT_FALSE(Has(Reply, "zebCase")) << Reply;
  NextAjaxRequest();
  C->SetCharCase(ecLowerCase);
  C->SetStyle(csDropDownList);
  Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, NameOf(C) + ".setFieldStyle(\"textTransform:lowercase\")")) << Reply;
  EXPECT_TRUE(Has(Reply, NameOf(C) + ".zebCase=\"low\"")) << Reply;
  EXPECT_TRUE(Has(Reply, NameOf(C) + ".setEditable(false)")) << Reply;
}

// A list listener is registered only while its handler is set. The keyup registration's parameters
// include the typed text through _asst_(P0), which the expected text places before the event name.
// Setting OnDropDown and OnCloseUp later adds expand and collapse listeners, and clearing OnSelect
// sends un for select.
TEST_F(ComboBox, ListEventsAndKeyEvents) {
  TZebComboBox* C = MakeCombo();
  std::vector<std::string> Runs;
  C->OnSelect = [&Runs](TObject*) { Runs.push_back("select"); };
  C->OnKeyUp = [](TObject*, int&, TZebShiftState) {};
  std::string Reply = EndRequest();
  const std::string Name = NameOf(C);
  EXPECT_TRUE(Has(Reply, Name + ".on(\"select\","));
  EXPECT_FALSE(Has(Reply, Name + ".on(\"expand\","));
  // Key events carry the typed text.
  const std::size_t Key = Reply.find("\"keyup\");");
  ASSERT_NE(Key, std::string::npos) << Reply;
  EXPECT_TRUE(Has(Reply.substr(0, Key), "+_asst_(P0)")) << Reply;
  NextAjaxRequest();
  C->OnDropDown = [&Runs](TObject*) { Runs.push_back("expand"); };
  C->OnCloseUp = [&Runs](TObject*) { Runs.push_back("collapse"); };
  C->OnSelect = nullptr;
  Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, Name + ".on(\"expand\","));
  EXPECT_TRUE(Has(Reply, Name + ".on(\"collapse\","));
  EXPECT_TRUE(Has(Reply, Name + ".un(\"select\","));
}

TEST_F(ComboBox, StoredDescription) {
  RegisterZebValueControlClasses();
  LoadComponentFromText(*Form,
                        "object HostForm: THostForm\n"
                        "  object ZebComboBox2: TZebComboBox\n"
                        "    Left = 72\n"
                        "    Top = 190\n"
                        "    ItemIndex = 1\n"
                        "    Text = 'Veli'\n"
                        "    Style = csDropDownList\n"
                        "    Mode = umNameValue\n"
                        "    RemoteQueryDelay = 250\n"
                        "    AnyMatch = True\n"
                        "    Items.Strings = (\n"
                        "      'ALi'\n"
                        "      'Veli'\n"
                        "      'Selami')\n"
                        "  end\n"
                        "end\n");
  // ItemIndex is stored before Items.Strings, yet index 1 is expected to hold once reading ends.
  // Width comes out as 145 without being stored. In name/value mode the literal carries id 1 as
  // the value.
  auto* C = dynamic_cast<TZebComboBox*>(Form->Control("ZebComboBox2"));
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->Width(), 145);
  EXPECT_EQ(C->ItemIndex(), 1) << "the index named before the items applies after reading";
  EXPECT_EQ(C->Text(), "Veli");
  EXPECT_EQ(C->RemoteQueryDelay(), 250);
  const std::string Lit = Literal(EndRequest(), NameOf(C));
  for (const char* Option : {"value:1", "editable:false", "anyMatch:true", "zebNameValue:true"})
    EXPECT_TRUE(Has(Lit, Option)) << Option << " in " << Lit;
}

}  // namespace
}  // namespace zeb
