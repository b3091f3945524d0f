// JavaScript object model: names, queue, lists, value encoders and Ajax texts.
#include "js/ext_exception.h"
#include "js/js_encoding.h"
#include "js_test_support.h"

namespace zeb::testing {
namespace {

using ExtObject = SessionTest;

// A minimal class registered through ZEB_EXT_CLASS, which gives the class-name lookup something to
// check. Its JSClassName chooses the constructor written for it.
class TExtPanelish : public TExtFunction {
 public:
  ZEB_EXT_CLASS(TExtPanelish, TExtFunction)
  std::string JSClassName() const override { return "Ext.panel.Panel"; }
};

// Created objects take names O0, O1 in creation order. Each creation writes a new-statement with
// an empty config and then sets nm to the object's own name.
TEST_F(ExtObject, ClassNameDecidesConstructor) {
  auto* panel = TExtObject::New<TExtPanelish>();
  auto* button = TExtObject::NewJSCreate<TExtObject>("Ext.button.Button");
  EXPECT_EQ(button->GetExtClassName(), "Ext.button.Button");
  EXPECT_EQ(Finished(),
            " O0=new Ext.panel.Panel({});O0.nm=\"O0\"; O1=new Ext.button.Button({});O1.nm=\"O1\";");
  // IsParent compares exact registered names: the prefix-less spelling is refused, and for this
  // class the base class names do not match either.
  EXPECT_TRUE(panel->IsParent("TExtPanelish"));
  EXPECT_FALSE(panel->IsParent("TExtFunction"));
  EXPECT_FALSE(panel->IsParent("TExtObject"));
  EXPECT_FALSE(panel->IsParent("ExtPanelish"));
  EXPECT_TRUE(button->IsParent("TExtObject"));
}

// Singletons are named after their class. Internals are named by their owner's path and already
// count as created, and owned values have no name at all. The response is cleared after the owner
// is made, so the final check sees that none of the three wrote anything.
TEST_F(ExtObject, SingletonsInternalsAndValuesWriteNothing) {
  auto* owner = TExtObject::New();
  session.Response.clear();
  auto* singleton = TExtObject::NewSingleton<TExtObject>("Ext.QuickTips");
  auto* internal = TExtObject::NewInternal<TExtObject>(owner, "body");
  auto* value = TExtObject::NewOwner<TExtObject>(owner);
  EXPECT_EQ(singleton->FJSName, "Ext.QuickTips");
  EXPECT_EQ(internal->FJSName, owner->FJSName + ".body");
  EXPECT_TRUE(internal->FCreated);
  EXPECT_TRUE(value->FJSName.empty());
  EXPECT_TRUE(session.Response.empty());
  delete singleton;
  delete internal;
}

// Free writes zebDelete and drops the session reference only for an object that was created on the
// client. Freeing a null pointer does nothing.
TEST_F(ExtObject, FreeOnlyDestroysCreatedObjects) {
  auto* loose = new TExtObject();
  loose->Free(true);  // not created: stays alive
  EXPECT_TRUE(session.Response.empty());
  delete loose;
  auto* obj = TExtObject::New();
  session.Response.clear();
  obj->Free(true);
  // Name gives the delimited form as it appears in response text, while ExistsReference takes the
  // plain name O0.
  EXPECT_EQ(session.Response.str(), "zebDelete(" + Name("0") + ");");
  EXPECT_FALSE(session.ExistsReference("O0"));
  TExtObject::Free(nullptr, true);
}

// With no current session, any call that writes code throws EExtException with this message. The
// session is restored afterwards for the fixture's later calls.
TEST_F(ExtObject, NoSessionIsAnError) {
  SetCurrentSessionThread(nullptr);
  TExtObject loose;
  try {
    loose.CreateVar("X({});");
    FAIL() << "no exception";
  } catch (const EExtException& e) {
    EXPECT_STREQ(e.what(), "Attempt to access nil session reference");
  }
  SetCurrentSessionThread(&session);
}

// GetJSSeq parses the hex between the delimiters, so 1F gives 31. A name not in the generated form
// gives 0.
TEST_F(ExtObject, GetJSSeqReadsTheHexPart) {
  TExtObject obj;
  obj.FJSName = Name("1F");
  EXPECT_EQ(obj.GetJSSeq(), 31);
  obj.FJSName = "Ext.body";
  EXPECT_EQ(obj.GetJSSeq(), 0);
}

// After a getter, the next command is queued behind CommandDelim. After an ordinary command the
// next one replaces it, as plain() and other() show. GetJSCommand returns the last entry, and
// PopJSCommand takes entries from the front until the queue is empty.
TEST_F(ExtObject, CommandQueue) {
  TExtObject obj;
  const std::string a = Name("1") + ".getEl();";
  const std::string b = Name("1") + ".show();";
  obj.SetJSCommand(a);
  obj.SetJSCommand(b);
  EXPECT_EQ(obj.FJSCommand, a + CommandDelim + b);
  EXPECT_EQ(obj.GetJSCommand(), b);
  obj.SetJSCommand("");  // a getter stays queued, the last command goes
  EXPECT_EQ(obj.FJSCommand, a);
  obj.SetJSCommand("");
  EXPECT_EQ(obj.FJSCommand, "");
  obj.SetJSCommand("plain();");
  obj.SetJSCommand("other();");
  EXPECT_EQ(obj.FJSCommand, "other();");
  obj.FJSCommand = a + CommandDelim + b;
  EXPECT_EQ(obj.PopJSCommand(), a);
  EXPECT_EQ(obj.PopJSCommand(), b);
  EXPECT_EQ(obj.PopJSCommand(), "");
}

// The statement is removed from the pending response and returned without its semicolon. Only the
// creation is left in the finished reply.
TEST_F(ExtObject, ExtractTakesTheStatementBackOutOfTheResponse) {
  auto* obj = TExtObject::New();
  obj->JSCode(obj->FJSName + ".getValue();");
  EXPECT_EQ(obj->ExtractJSCommand(), obj->FJSName + ".getValue()");
  EXPECT_EQ(Finished(), " O0=new Object({});O0.nm=\"O0\";");
}

// Init from an object with a pending getter turns that statement into a new variable O1. The
// session knows the name O1 but maps it to no object.
TEST_F(ExtObject, VariableFromPendingCommand) {
  auto* obj = TExtObject::New();
  obj->JSCode(obj->FJSName + ".getValue();");
  auto* holder = new TExtObject();
  holder->Init(obj);
  EXPECT_EQ(Finished(), " O0=new Object({});O0.nm=\"O0\"; O1=O0.getValue();");
  EXPECT_TRUE(session.ExistsReference("O1"));
  EXPECT_EQ(session.FindObject("O1"), nullptr);
  delete holder;
}

// On the first page the children are constructed before their owner and inlined into its items
// array. Their nm assignments follow the owner's.
TEST_F(ExtObject, ListItemsInlineOnFirstPage) {
  auto* owner = TExtObject::New();
  auto* list = new TExtObjectList(owner, "items");
  auto* child = TExtObject::New();
  list->Add(child);
  auto* second = TExtObject::New();
  list->Add(second);
  EXPECT_EQ(Finished(),
            " O2=new Object({}); O3=new Object({}); O0=new Object({items:[O2,O3]});O0.nm=\"O0\";O2.nm=\"O2\";"
            "O3.nm=\"O3\";");
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(child->FOwnerList, list);
  // Deleting a child empties its slot without shifting the others, so index 0 reads null while the
  // count stays 2.
  delete child;
  EXPECT_EQ(list->Objects(0), nullptr);
  delete list;  // frees the remaining entry
  EXPECT_FALSE(session.ExistsReference("O3"));
}

// A child that was never created becomes a config literal: its options are written inside the
// braces in the owner's items.
TEST_F(ExtObject, ListOfConfigLiteralsTakesOptionsInside) {
  auto* owner = TExtObject::New();
  auto* list = new TExtObjectList(owner, "items");
  auto* child = new TExtObject();
  list->Add(child);
  child->JSCode("xtype:\"panel\"", child->FJSName);
  EXPECT_EQ(Finished(), " O0=new Object({items:[{xtype:\"panel\"}]});O0.nm=\"O0\";");
  delete list;
}

// In an event request the owner already exists on the client, so items are not inlined. Uncreated
// children become add or insert calls assigned to new names, and a created object is constructed
// first and then passed to add.
TEST_F(ExtObject, ListAddInAjaxRequest) {
  auto* owner = TExtObject::New();
  StartRequest("IsEvent=1");
  auto* list = new TExtObjectList(owner, "items");
  auto* child = new TExtObject();
  list->Add(child);
  child->JSCode("title:\"a\"", child->FJSName);
  auto* inserted = new TExtObject();
  list->Add(inserted, 2);
  auto* created = TExtObject::New();
  list->Add(created);
  std::string text = Finished();
  EXPECT_EQ(text, " O2=O0.add({title:\"a\"}); O3=O0.insert(2,{}); O4=new Object({});O4.nm=\"O4\";O0.add(O4);");
  delete list;
}

// A list grows as objects are added; each keeps its place, and a forgotten
// one leaves an empty place.
TEST_F(ExtObject, ListKeepsEveryEntryAsItGrows) {
  // 300 entries make the list grow many times, and each entry must stay at its index.
  auto* owner = TExtObject::New();
  auto* list = new TExtObjectList(owner, "items");
  std::vector<TExtObject*> children;
  for (int i = 0; i < 300; ++i) {
    children.push_back(TExtObject::New());
    list->Add(children.back());
  }
  ASSERT_EQ(list->Count(), 300);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(list->Objects(i), children[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(list->Objects(300), nullptr);
  // Indices outside the list, at either end, return null rather than failing.
  EXPECT_EQ(list->Objects(-1), nullptr);
  // Deleting an entry empties only its slot: 257 becomes null while 258 keeps its object.
  delete children[257];
  EXPECT_EQ(list->Objects(257), nullptr);
  EXPECT_EQ(list->Objects(258), children[258]);
  // RemoveJSDelimeter strips the IdentDelim markers so the name matches the form ExistsReference
  // expects.
  const std::string last = RemoveJSDelimeter(children.back()->FJSName);
  EXPECT_TRUE(session.ExistsReference(last));
  delete list;  // frees the remaining entries
  EXPECT_FALSE(session.ExistsReference(last));
}

// An object added twice, to one list or to two, has one entry: freeing it
// clears that entry, and no list frees it again (AddressSanitizer shows the
// read and the second free that the old double entries caused).
TEST_F(ExtObject, AnObjectAddedTwiceHasOneEntry) {
  auto* owner = TExtObject::New();
  auto* first = new TExtObjectList(owner, "items");
  auto* second = new TExtObjectList(owner, "buttons");
  auto* twice = TExtObject::New();
  first->Add(twice);
  // A second Add to the same list creates no new entry, so index 1 stays empty. Deleting the
  // object then clears index 0.
  first->Add(twice);
  EXPECT_EQ(first->Objects(1), nullptr);
  delete twice;
  EXPECT_EQ(first->Objects(0), nullptr);

  auto* moved = TExtObject::New();
  first->Add(moved);
  second->Add(moved);
  // Adding the object to another list moves it: FOwnerList points to the new list and the first
  // list keeps no slot for it.
  EXPECT_EQ(moved->FOwnerList, second);
  for (int i = 0; i < first->Count(); ++i) EXPECT_NE(first->Objects(i), moved) << i;
  const std::string name = RemoveJSDelimeter(moved->FJSName);
  delete first;  // no longer holds it
  EXPECT_TRUE(session.ExistsReference(name));
  delete second;  // frees it
  EXPECT_FALSE(session.ExistsReference(name));
}

// A list with no owner is declared as its own array variable. Each uncreated child inside it is
// built with its FExtClassName.
TEST_F(ExtObject, StandaloneListIsDeclared) {
  auto* list = new TExtObjectList(nullptr, "buttons");
  auto* child = new TExtObject();
  child->FExtClassName = "Ext.button.Button";
  list->Add(child);
  EXPECT_EQ(Finished(), " O0=[new Ext.button.Button({})];");
  delete list;
}

// JSFunction, JSObject and JSArray return value objects whose name is the literal text itself, and
// they write nothing. Only the named JSFunction form is written out, as a declaration.
TEST_F(ExtObject, FunctionsObjectsArrays) {
  auto* obj = TExtObject::New();
  session.Response.clear();
  EXPECT_EQ(obj->JSFunction("a,b", "return a+b;")->FJSName, "function(a,b){return a+b;}");
  EXPECT_EQ(obj->JSFunction("x();")->FJSName, "function(){x();}");
  EXPECT_EQ(obj->JSObject("a:1")->FJSName, "{a:1}");
  // With false the text is kept as given, without braces.
  EXPECT_EQ(obj->JSObject("a", false)->FJSName, "a");
  EXPECT_EQ(obj->JSArray("1,2")->FJSName, "[1,2]");
  obj->JSFunction("named", "p", "return p;");
  EXPECT_EQ(session.Response.str(), "function named(p){return p;};");
}

TEST_F(ExtObject, CapturedFunctionBody) {
  auto* obj = TExtObject::New();
  auto* target = TExtObject::New();
  session.Response.clear();
  auto* function = TExtObject::NewOwner<TExtFunction>(obj);
  // JSCode issued inside the callback is captured rather than written out. InJSFunction is true
  // only while the callback runs.
  function->JSFunction(true, [&] {
    EXPECT_TRUE(InJSFunction());
    target->JSCode(target->FJSName + ".hide();");
  });
  EXPECT_FALSE(InJSFunction());
  EXPECT_EQ(Visible(session.Response), "try{O|1|.hide();}catch(e){};");
  // VarToJSON with true moves the captured block into function text, puts the return before the
  // last statement, and takes the block out of the response.
  EXPECT_EQ(obj->VarToJSON({function, true}), "function(){try{O\x04" "1\x04.hide();return }catch(e){};}");
  EXPECT_TRUE(session.Response.empty());
}

// Strings come out quoted and escaped, chars bare, and currency scaled by four decimals. Variants
// are written according to their type.
TEST_F(ExtObject, VarToJSONTable) {
  auto* obj = TExtObject::New();
  session.Response.clear();
  EXPECT_EQ(obj->VarToJSON({nullptr, false}), "{}");
  EXPECT_EQ(obj->VarToJSON({1, nullptr, false}), "1");
  EXPECT_EQ(obj->VarToJSON({1, "a\"b", true, 2.5, 'x', TJSCurrency{125000}}), "1,\"a\\\"b\",true,2.5,x,12.5");
  EXPECT_EQ(obj->VarToJSON({TJSVariant::Null(), TJSVariant::Of(std::string("s")), TJSVariant::Of(1.5),
                            TJSVariant::Of(true), TJSVariant::Of(7LL)}),
            "null,\"s\",1.5,true,7");
  // Mended: a date variant is written as a client date, not as bare text.
  EXPECT_EQ(obj->VarToJSON({TJSVariant::Of(TJSDateTime{45000.5})}), "_pd_(\"20230315120000\")");
  EXPECT_EQ(obj->VarToJSON({obj, false}), obj->FJSName);
  obj->JSCode(obj->FJSName + ".setValue(%0);");
  // With true, the object's pending statement becomes a function whose %0 is the parameter P0. The
  // statement is consumed, so the response stays empty.
  EXPECT_EQ(obj->VarToJSON({obj, true}), "function(P0){return O\x04" "0\x04.setValue(P0);}");
  EXPECT_TRUE(session.Response.empty());
}

// With true, the arguments are name and value pairs written as name:value. Adding the fourth
// argument true writes name=value joined by &.
TEST_F(ExtObject, ParamsToStringTable) {
  auto* obj = TExtObject::New();
  EXPECT_EQ(obj->ParamsToString({"width", 100, "title", "abc"}, true), "width:100,title:\"abc\"");
  EXPECT_EQ(obj->ParamsToString({"width", 100, "title", "abc"}, true, 0, true), "width=100&title=abc");
  // A name that is not a plain identifier is quoted, and a pair with an empty name is skipped.
  EXPECT_EQ(obj->ParamsToString({"data-x", 1}, true), "\"data-x\":1");
  EXPECT_EQ(obj->ParamsToString({"", 1, "b", false}, true), "b:false");
  // The third argument limits how many values are written: 2 keeps only the first two.
  EXPECT_EQ(obj->ParamsToString({1, 2, 3}, false, 2), "1,2");
  EXPECT_EQ(obj->ParamsToString({1, "x", nullptr, static_cast<const void*>(obj)}), "1,\"x\",null,{}");
  EXPECT_EQ(obj->ParamsToString({"d", TJSVariant::Of(TJSDateTime{45000.25})}, true), "d:_pd_(\"20230315060000\")");
  try {
    obj->ParamsToString({"a", 1, "b"}, true);
    FAIL();
  } catch (const EExtException& e) {
    EXPECT_STREQ(e.what(), "Param count must be even");
  }
  try {
    obj->ParamsToString({1, 1}, true);
    FAIL();
  } catch (const EExtException& e) {
    EXPECT_STREQ(e.what(), "Name parameter must be string");
  }
  // An auto-dispose object is written as its literal text in place of a name.
  auto* disposable = obj->JSObject("a:1");
  disposable->FAutoDispose = true;
  EXPECT_EQ(obj->ParamsToString({"cfg", disposable}, true), "cfg:{a:1}");
}

// %1 and client-side statements are spliced into the URL string as concatenated expressions.
// Numbers, floats, booleans and text go in plainly.
TEST_F(ExtObject, FormatParamsForAjaxUrls) {
  auto* obj = TExtObject::New();
  session.Response.clear();
  EXPECT_EQ(obj->FormatParams("Save", {"x", "%1", "n", 5, "f", 0.5, "b", true, "t", "a b"}),
            "x=\"+%1+\"&n=5&f=0.5&b=true&t=a b");
  auto* statement = obj->JSObject("Ext.getBody().id", false);
  statement->FHasStatement = true;
  EXPECT_EQ(obj->FormatParams("Save", {"id", statement}), "id=\"+Ext.getBody().id+\"");
  obj->JSCode(obj->FJSName + ".getValue();");
  // An object with a pending getter is spliced as that getter expression. Its statement is taken
  // out of the response.
  EXPECT_EQ(obj->FormatParams("Save", {"v", obj}), "v=\"+O\x04" "0\x04.getValue()+\"");
  EXPECT_TRUE(session.Response.empty());
  // A non-string name at the third place stops formatting: the pairs before it are kept and an
  // error box is written to the response.
  EXPECT_EQ(obj->FormatParams("Save", {"a", 1, 7, 2}), "a=1");
  EXPECT_EQ(session.Response.str(),
            "Ext.Msg.show({title:\"Error\",msg:\"Ajax method: Save has an invalid parameter name in place "
            "#3\",icon:Ext.Msg.ERROR,buttons:Ext.Msg.OK});");
}

// An event call writes Ext.xR with the query text, the extra expression appended, the object and
// the event name. The call is also recorded as the object's last command.
TEST_F(ExtObject, AjaxCallTexts) {
  auto* obj = TExtObject::New();
  session.Response.clear();
  obj->Ajax("click", {"x", "%1"}, "A", true);
  EXPECT_EQ(Visible(session.Response), "Ext.xR(\"x=\"+%1+\"\"+A,O|0|,\"click\");");
  EXPECT_EQ(obj->GetJSCommand(), session.Response.str());
  session.Response.clear();
  // With FAsyncCall false, a call that is not an event uses Ext.xReq with the method's URI and
  // false as the final argument.
  obj->FAsyncCall = false;
  obj->Ajax("Save", {}, "", false);
  EXPECT_EQ(Visible(session.Response), "Ext.xReq(\"/zeb/Save\",\"\",O|0|,\"Save\",false);");
  session.Response.clear();
  // AjaxCode puts the raw parameter text first and appends the pairs after &.
  obj->AjaxCode("HandleEvent", "data", "", {"a", 1}, "Raw=1");
  EXPECT_EQ(Visible(session.Response), "Ext.xR(\"Raw=1&a=1\",O|0|,\"data\",false);");
}

TEST_F(ExtObject, PublishedMethodsUrlsAndDownloads) {
  auto* obj = TExtObject::New();
  session.Response.clear();
  // An unpublished method produces an error box instead of a request, and MethodURI returns empty
  // text for it.
  obj->Ajax(TExtMethodRef{"Missing"});
  EXPECT_EQ(session.Response.str(),
            "Ext.Msg.show({title:\"Error\",msg:\"Ajax method not published\",icon:Ext.Msg.ERROR,buttons:Ext.Msg.OK});");
  EXPECT_EQ(obj->MethodURI(TExtMethodRef{"Missing"}), "");
  session.Response.clear();
  // Once published, MethodURI comes from the session (the /zeb/ prefix of TestSession). Pairs are
  // appended as a query string, and an empty list adds nothing.
  session.PublishMethod("Export", [] {});
  EXPECT_EQ(obj->MethodURI(TExtMethodRef{"Export"}), "/zeb/Export");
  EXPECT_EQ(obj->MethodURI(TExtMethodRef{"Export"}, {}), "/zeb/Export");
  EXPECT_EQ(obj->MethodURI(TExtMethodRef{"Export"}, {"f", "csv"}), "/zeb/Export?f=csv");
  auto* download = obj->RequestDownload(TExtMethodRef{"Export"}, {"f", "csv"});
  EXPECT_EQ(download->FJSName, "function(){Download.src=\"/zeb/Export?f=csv\";}");
  // AjaxParamsText writes an Ext.Ajax.request whose params start with Ajax:1 followed by the given
  // text.
  obj->AjaxParamsText(TExtMethodRef{"Export"}, "a:1");
  EXPECT_EQ(session.Response.str(),
            "Ext.Ajax.request({url:\"/zeb/Export\",params:{Ajax:1,a:1},success:AjaxSuccess,failure:AjaxFailure});");
}

TEST_F(ExtObject, ChainingOnAPendingGetter) {
  auto* obj = TExtObject::New();
  session.Response.clear();
  // The second argument names the class of the receiver. Together with a pending getter, the
  // leading "X." of the next command is replaced by the getter call, so both calls form one
  // chained statement.
  obj->JSCode(obj->FJSName + ".getEl();", "TExtPanelish");
  obj->JSCode("X.addCls(\"a\");", "TExtElement");
  EXPECT_EQ(Visible(session.Response), "O|0|.getEl().addCls(\"a\");");
  EXPECT_EQ(Visible(obj->GetJSCommand()), "O|0|.getEl().addCls(\"a\");");
}

// A getter whose statement went out with an earlier reply is called again
// for the method chained on it; the method is never dropped.
TEST_F(ExtObject, AChainOnAGetterOfAnEarlierReplyCallsTheGetterAgain) {
  // A getter whose statement already left with an earlier reply is re-emitted in front of the
  // chained call. Each further chained call extends the same statement.
  auto* obj = TExtObject::New();
  session.Response.clear();
  obj->JSCode(obj->FJSName + ".getEl();", "TExtPanelish");
  session.Response.clear();  // the next request
  obj->JSCode("X.addCls(\"a\");", "TExtElement");
  EXPECT_EQ(Visible(session.Response), "O|0|.getEl().addCls(\"a\");");
  obj->JSCode("X.removeCls(\"b\");", "TExtElement");
  EXPECT_EQ(Visible(session.Response), "O|0|.getEl().addCls(\"a\").removeCls(\"b\");");
}

}  // namespace
}  // namespace zeb::testing
