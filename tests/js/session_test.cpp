// Session context: response buffer operations, registry, request preparation.
#include <filesystem>
#include <fstream>

#include "js/ext_exception.h"
#include "js/js_encoding.h"
#include "js_test_support.h"

namespace zeb::testing {
namespace {

using Session = SessionTest;

TEST_F(Session, JSNamesCountInHexAndShowWithoutMarkers) {
  std::vector<TExtObject*> objects;
  for (int i = 0; i < 27; ++i) objects.push_back(TExtObject::New());
  // The first object's name, counted from zero.
  EXPECT_EQ(objects[0]->FJSName, std::string("O\x04") + "0\x04");
  // The 27th object is number 26, which is 1A in hex.
  EXPECT_EQ(objects[26]->FJSName, std::string("O\x04") + "1A\x04");
  std::string text = Finished();
  // The finished text keeps neither the name delimiters nor the config marker.
  EXPECT_NE(text.find(" O0=new Object({});O0.nm=\"O0\";"), std::string::npos);
  EXPECT_NE(text.find(" O1A=new Object({});O1A.nm=\"O1A\";"), std::string::npos);
  // The count goes on in the next request of the session.
  StartRequest("");
  auto* next = TExtObject::New();
  // Numbering does not restart in the new request: 27 is 0x1B.
  EXPECT_EQ(next->FJSName, Name("1B"));
  EXPECT_EQ(next->GetJSSeq(), 27);
}

TEST_F(Session, CreationStatementCarriesConfigMarker) {
  auto* obj = TExtObject::New();
  // Shown through Visible, the creation statement ends its config object with the object's marker,
  // and each option is inserted just before that marker.
  EXPECT_EQ(Visible(session.Response), "~/*var*/ O|0|=new Object({/*O|0|*/});O|0|.nm=\"O|0|\";");
  obj->JSCode("a:1", obj->FJSName);
  obj->JSCode("b:2", obj->FJSName);
  // Two options on one object are joined with a comma, and the marker is stripped when finishing.
  EXPECT_EQ(Finished(), " O0=new Object({a:1,b:2});O0.nm=\"O0\";");
}

TEST_F(Session, ConstructorTextsAndLocalObjects) {
  auto* call = new TExtObject();
  // CreateVar takes the given text as the right-hand side instead of "new Object".
  call->CreateVar("(Ext.getBody());");
  auto* local = TExtObject::NewLocal();
  (void)local;
  // A local object is declared with "var", unlike the session objects.
  EXPECT_EQ(Finished(), " O0=(Ext.getBody());O0.nm=\"O0\"; var O1=new Object({});");
}

TEST_F(Session, OptionReferringToLaterObjectMovesItsDeclarationForward) {
  auto* panel = TExtObject::New();
  auto* target = TExtObject::New();
  panel->JSCode("renderTo:" + target->FJSName, panel->FJSName);
  // Panel O0 refers to O1, which is declared after it. The statement creating O1 is moved in front
  // of O0's, while the ".nm" statements stay in creation order.
  EXPECT_EQ(Visible(session.Response),
            "~/*var*/ O|1|=new Object({/*O|1|*/});~/*var*/ O|0|=new Object({renderTo:O|1|/*O|0|*/});"
            "O|0|.nm=\"O|0|\";O|1|.nm=\"O|1|\";");
  EXPECT_EQ(Finished(), " O1=new Object({}); O0=new Object({renderTo:O1});O0.nm=\"O0\";O1.nm=\"O1\";");
}

TEST_F(Session, OptionReferringToEarlierObjectStaysInPlace) {
  auto* target = TExtObject::New();
  auto* panel = TExtObject::New();
  panel->JSCode("renderTo:" + target->FJSName, panel->FJSName);
  // The target is already declared before the panel, so nothing moves.
  EXPECT_EQ(Finished(), " O0=new Object({});O0.nm=\"O0\"; O1=new Object({renderTo:O0});O1.nm=\"O1\";");
}

TEST_F(Session, ConfigOptionForObjectOfEarlierRequestIsRefused) {
  auto* obj = TExtObject::New();
  // A new request begins, so the object belongs to an earlier request whose creation statement was
  // already sent.
  StartRequest("Ajax=1");
  try {
    obj->JSCode("a:1", obj->FJSName);
    FAIL() << "no exception";
  } catch (const EExtException& e) {
    EXPECT_EQ(std::string(e.what()), "Config Option: " + obj->FJSName +
                                         "->a:1<br/>is refering a previous request,<br/>it's not allowed in AJAX "
                                         "request or JS handler.<br/>Use equivalent Public Property or Method instead.");
  }
  // The refusal leaves nothing behind in the response.
  EXPECT_TRUE(session.Response.empty());
}

TEST_F(Session, StatementOnUnregisteredNameNeedsDeclaration) {
  const std::string statement = Name("7") + ".show();";
  try {
    // A statement on a name that is not in the registry is refused for this class name.
    session.JSCode(statement, "TExtPanel");
    FAIL() << "no exception";
  } catch (const EExtException& e) {
    EXPECT_STREQ(e.what(), "Public property or Method: 'TExtPanel.show' requires explicit 'var' declaration.");
  }
  EXPECT_TRUE(session.Response.empty());
  // The same statement is accepted when the class name is TExtQuickTipsSingleton.
  session.JSCode(statement, "TExtQuickTipsSingleton");
  EXPECT_EQ(Finished(), "O7.show();");
  // A command without ';' is refused as well.
  EXPECT_THROW(session.JSCode("a:1"), EExtException);
  try {
    session.JSCode("a:1");
  } catch (const EExtException& e) {
    EXPECT_STREQ(e.what(), "Missing ';' in command: a:1");
  }
}

TEST(RemoveJSComments, Table) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"a/*x*/b", "ab"},          {"/*/b", "b"},         {"a/*b", "a/*b"},
                        {"/**/", ""},               {"x/*a*/y/*b*/z", "xyz"}, {"/*var*/ O0", " O0"},
                        {"a/*b/*c*/d", "ad"},       {"a*/b", "a*/b"},      {"a/*b*/*/c", "a*/c"},
                        {"/*1*//*2*/x/*", "x/*"}};
  for (const auto& c : cases) EXPECT_EQ(TExtThread::RemoveJSComments(c.in), c.out) << c.in;
}

TEST_F(Session, ReturnMarksAreReplacedWhenFinishing) {
  auto* obj = TExtObject::New();
  long long width = obj->JSExpression("Ext.getBody().getWidth()", {});
  // JSExpression returns a numeric mark in place of the value. Finished later swaps that mark for
  // the expression.
  EXPECT_EQ(width, -0x717);
  std::string title = obj->JSString("%s-%s", {std::string("a"), 5});
  // JSString also returns a mark, which finishing replaces with the formatted string as a quoted
  // literal.
  EXPECT_EQ(title, "-$727");
  session.AddJS(obj->FJSName + ".setWidth(" + std::to_string(width) + ")");
  session.AddJS(obj->FJSName + ".setTitle(" + title + ")");
  session.Alert("user typed -$727");  // text never carries a mark
  std::string text = Finished();
  // The alert text is escaped, so '$' becomes "\x24" and the mark's characters never appear there
  // for replacement.
  EXPECT_NE(text.find("alert(\"user typed -\\x24727\");"), std::string::npos);
  EXPECT_NE(text.find("O0.setWidth(Ext.getBody().getWidth());O0.setTitle(\"a-5\");"), std::string::npos);
  // Finishing consumes the registered marks.
  EXPECT_TRUE(session.JSReturns.empty());
}

TEST_F(Session, ReturnMarksThatArePrefixesOfOthersStayApart) {
  auto* obj = TExtObject::New();
  // The mark of this first call is a prefix of the next one, so replacement must match a mark as a
  // whole.
  std::string first = obj->JSString("one", {});  // sequence 1: -$717
  while (session.Sequence < 0x17) TExtObject::New();
  std::string second = obj->JSString("two", {});  // sequence 17: -$7177
  EXPECT_EQ(first, "-$717");
  EXPECT_EQ(second, "-$7177");
  // Drops the creation statement so the finished text holds only the two statements below.
  session.Response.clear();
  session.AddJS("a(" + second + "," + first + ")");
  // Digits that were never registered as a mark pass through unchanged.
  session.AddJS("b(-18150)");
  EXPECT_EQ(Finished(), "a(\"two\",\"one\");b(-18150);");
}

// A number mark is plain digits, which user text may hold as well: the mark
// in code becomes its expression, the same digits in any literal or comment
// stay as they were, and the rest of the reply is unchanged to the byte.
TEST_F(Session, NumberMarksAreReplacedInCodeOnly) {
  auto* obj = TExtObject::New();
  // The mark is a plain negative number, which finishing replaces only where it stands as a number
  // in code.
  const std::string Mark = std::to_string(obj->JSExpression("Ext.getBody().getWidth()", {}));
  ASSERT_EQ(Mark, "-1815");
  const std::string E = "Ext.getBody().getWidth()";
  struct TCase {
    const char* Name;
    std::string Script, Expected;
  };
  // An empty Expected means the script must come out unchanged, because the mark sits in a
  // literal, a regular expression or a comment.
  const std::vector<TCase> Cases = {
      {"code", "O0.setWidth(" + Mark + ");", "O0.setWidth(" + E + ");"},
      {"a text", "O0.setText(" + StrToJS("Price " + Mark) + ");", ""},
      {"a text with quotes", "O0.setText(" + StrToJS("say \"" + Mark + "\" 'ok'") + ");", ""},
      {"a text in single quotes", "O0.setText('" + ConvertSpecialCharsSQ("it's " + Mark) + "');", ""},
      {"a template", "O0.setText(`a ${1} " + Mark + "`);", ""},
      {"a regular expression", "O0.mask=" + StrToJS("\x03" + Mark + "[/]") + ";", ""},
      {"a regular expression after return", "function f(){return /a'" + Mark + "/.test(x)}", ""},
      {"a line comment", "O0.a(); // don't " + Mark + "\nO0.b();", ""},
      {"code after a text and a division", "O0.setText(" + StrToJS(Mark) + ");O0.setWidth(w/2," + Mark + ");",
       "O0.setText(" + StrToJS(Mark) + ");O0.setWidth(w/2," + E + ");"},
      {"code after a regular expression", "O0.mask=/\\d'/g;O0.setWidth(" + Mark + ");",
       "O0.mask=/\\d'/g;O0.setWidth(" + E + ");"},
      {"a longer number", "O0.setWidth(" + Mark + "0);", ""},
  };
  for (const TCase& C : Cases) {
    session.Response.clear();
    // Registered anew in each case, because Finished empties the registered marks.
    session.AddJSReturnMark(Mark, E);
    session.Response.append(C.Script);
    EXPECT_EQ(Finished(), C.Expected.empty() ? C.Script : C.Expected) << C.Name;
  }
}

TEST_F(Session, ConcatRemoveAndAfterCreate) {
  session.AddJS("A.getEl();B.x();A.getEl();");
  // The last occurrence of the first statement loses its ';', and the second statement without its
  // leading object name is joined to it. The joined statement is returned.
  EXPECT_EQ(session.JSConcat("A.getEl();", "X.show();"), "A.getEl().show();");
  EXPECT_EQ(session.Response.str(), "A.getEl();B.x();A.getEl().show();");
  // If the first statement is absent, it is returned unchanged and the response is untouched.
  EXPECT_EQ(session.JSConcat("missing();", "X.show();"), "missing();");
  session.RemoveJS("A.getEl()");
  // Only the last occurrence is removed, leaving the appended ".show();" orphaned.
  EXPECT_EQ(session.Response.str(), "A.getEl();B.x();.show();");
  session.RemoveJS("absent");
  EXPECT_EQ(session.Response.str(), "A.getEl();B.x();.show();");

  session.Response.clear();
  auto* obj = TExtObject::New();
  session.AddJS(EndOfCreationScriptMark());
  session.AddJS(GetEocMark(obj->FJSName));
  // The statement goes in after the object's end-of-creation mark.
  session.AfterCreateJS(obj->FJSName, "after();");
  // No mark exists for this name, so the statement is dropped, as the finished text shows.
  session.AfterCreateJS(Name("99"), "never();");
  EXPECT_EQ(Finished(), " O0=new Object({});O0.nm=\"O0\";after();");
}

TEST_F(Session, RelocateObjectMovesCreationScriptInFront) {
  auto* first = TExtObject::New();
  session.AddJS(EndOfCreationScriptMark());
  session.AddJS(GetEocMark(first->FJSName));
  auto* second = TExtObject::New();
  second->JSCode("x:1", second->FJSName);
  session.AddJS(EndOfCreationScriptMark());
  session.AddJS(GetEocMark(second->FJSName));
  // The second object's creation script, up to its end mark, is moved in front of the first
  // object's.
  session.RelocateObject(second, first);
  EXPECT_EQ(Finished(), " O1=new Object({x:1});O1.nm=\"O1\"; O0=new Object({});O0.nm=\"O0\";");
  // Already in front: nothing happens.
  session.RelocateObject(second, first);
}

TEST_F(Session, MessagesAndAlerts) {
  session.ErrorMessage("Bad <b>thing</b>", "O0.close();");
  session.Alert("It's \"done\"\n");
  // Angle brackets in the message are escaped as \x3C and \x3E, and the callback is wrapped in
  // fn:function(){...}. The alert escapes quotes and the newline.
  EXPECT_EQ(Finished(),
            "Ext.Msg.show({title:\"Error\",msg:\"Bad \\x3Cb\\x3Ething\\x3C/b\\x3E\",icon:Ext.Msg.ERROR,buttons:Ext."
            "Msg.OK,fn:function(){O0.close();}});alert(\"It's \\\"done\\\"\\n\");");
}

TEST_F(Session, StartUpPageRecordings) {
  session.SetLibrary("/ext/ext-all.js");
  session.SetLibrary("/css/app.css", true);
  session.SetLibrary("/x.js", false, true, true);
  session.SetLibrary("<meta name=x>");
  // A ".js" path becomes a script tag, and true as the second argument makes a stylesheet link.
  // The flags in the third and fourth place add async and defer, and text already in tag form
  // passes through. Each entry ends with CRLF.
  EXPECT_EQ(session.Libraries(),
            "<script src=\"/ext/ext-all.js\"></script>\r\n<link rel=stylesheet href=\"/css/app.css\" />\r\n"
            "<script src=\"/x.js\" async defer></script>\r\n<meta name=x>\r\n");
  // With no arguments SetLibrary clears the list.
  session.SetLibrary();
  EXPECT_EQ(session.Libraries(), "");

  session.SetCustomJS("a();");
  session.SetCustomJS("b();");
  session.SetCustomJS("a();");
  // A repeated custom script is kept only once.
  EXPECT_EQ(session.CustomJS(), "a();b();");
  session.SetCustomJS("");
  EXPECT_EQ(session.CustomJS(), "");

  EXPECT_EQ(session.GetStyle(), "");
  session.SetIconCls({"save", "open"});
  session.SetIconCls({"save"});
  // Icon classes already set are not repeated, and each class points at /images/<name>.png.
  EXPECT_EQ(session.GetStyle(),
            "<style>.save{background-image:url(\"/images/save.png\") !important}"
            ".open{background-image:url(\"/images/open.png\") !important}</style>\r\n");
}

TEST_F(Session, IconFilesAreCheckedUnderTheDocumentRoot) {
  // The process id keeps the directory apart from other runs.
  auto root = std::filesystem::temp_directory_path() / ("zeb_js_icons_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "images");
  std::ofstream(root / "images" / "ok.png") << "png";
  request.root = root.string();
  session.SetIconCls({"ok"});
  try {
    session.SetIconCls({"missing"});
    FAIL() << "no exception";
  } catch (const EExtException& e) {
    // The image is looked up as request.root + "/images/" + name + ".png".
    EXPECT_EQ(std::string(e.what()), "Image file: " + root.string() + "/images/missing.png not found");
  }
  // The failed call leaves the class that was accepted earlier in place.
  EXPECT_NE(session.GetStyle().find(".ok{"), std::string::npos);
  std::filesystem::remove_all(root);
}

TEST_F(Session, LanguageFromAcceptLanguage) {
  auto dir = std::filesystem::temp_directory_path() / ("zeb_js_locale_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "locale-de_DE.js") << "";
  struct Case {
    const char* header;
    bool withFiles;
    const char* country;
    const char* language;
  };
  // With locale-de_DE.js present the full "de_DE" is chosen. Without the file, language falls back
  // to the part before the dash. Text that is not a well-formed tag yields empty values.
  const Case cases[] = {{"de-de,en;q=0.5", true, "de-de", "de_DE"},
                        {"de-de,en;q=0.5", false, "de-de", "de"},
                        {"fr", true, "fr", "fr"},
                        {"en-US, en", false, "en-US", "en"},
                        {"", true, "", ""},
                        // Mended: only a well-formed tag is taken.
                        {"\"><script>alert(1)</script>", true, "", ""},
                        {"../../etc-passwd", true, "", ""}};
  for (const auto& c : cases) {
    TestSession fresh;
    fresh.localePath = c.withFiles ? dir.string() + "/" : std::string("/nonexistent/");
    FakeRequest r;
    r.headers["Accept-Language"] = c.header;
    fresh.BeginRequest(&r);
    fresh.BeforeHandleRequest();
    EXPECT_EQ(fresh.FLanguageCountry, c.country) << c.header;
    EXPECT_EQ(fresh.FLanguage, c.language) << c.header;
    fresh.EndRequest();
  }
  std::filesystem::remove_all(dir);
  // Runs the fixture setup again after the fresh sessions, as the other tests here that create a
  // TestSession do.
  SetUp();
}

TEST_F(Session, BrowserFromUserAgent) {
  struct Case {
    const char* agent;
    TBrowser browser;
  };
  const Case cases[] = {
      {"Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1)", TBrowser::brIE},
      {"Mozilla/5.0 (X11; Linux x86_64; rv:120.0) Gecko/20100101 Firefox/120.0", TBrowser::brFirefox},
      {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36",
       TBrowser::brChrome},
      {"Mozilla/5.0 (Macintosh) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.1 Safari/605.1.15",
       TBrowser::brSafari},
      {"Opera/9.80 (X11; Linux x86_64)", TBrowser::brOpera},
      {"Mozilla/5.0 (compatible; Konqueror/4.5)", TBrowser::brKonqueror},
      {"curl/8.0", TBrowser::brUnknown}};
  for (const auto& c : cases) {
    TestSession fresh;
    FakeRequest r;
    r.headers["User-Agent"] = c.agent;
    fresh.BeginRequest(&r);
    fresh.BeforeHandleRequest();
    EXPECT_EQ(fresh.Browser(), c.browser) << c.agent;
    fresh.EndRequest();
  }
  SetUp();
}

TEST_F(Session, AjaxKindOfRequest) {
  EXPECT_FALSE(session.FIsAjax);
  request.headers["X-Requested-With"] = "XMLHttpRequest";
  StartRequest("");
  // The X-Requested-With header with the value XMLHttpRequest marks an XMLHttp request, which also
  // counts as Ajax.
  EXPECT_TRUE(session.FIsXMLHttp);
  EXPECT_TRUE(session.FIsAjax);
  request.headers.clear();
  StartRequest("a=1&IsEvent=1");
  EXPECT_FALSE(session.FIsXMLHttp);
  // Without the header, IsEvent=1 in the query still makes the request Ajax.
  EXPECT_TRUE(session.FIsAjax);
  StartRequest("Ajax=1");
  EXPECT_TRUE(session.FIsAjax);
}

TEST_F(Session, QueryAndHeaders) {
  request.headers["X-Requested-With"] = "raw";
  request.custom["X-Forwarded-For"] = "10.0.0.1";
  StartRequest("a=1&b=x%20y&flag&a=2&C=3");
  // With two values for "a" the first wins. Values are not URL-decoded.
  EXPECT_EQ(session.GetQuery("a"), "1");
  EXPECT_EQ(session.GetQuery("b"), "x%20y");
  // Lookup ignores case, so "c" finds "C=3".
  EXPECT_EQ(session.GetQuery("c"), "3");
  // A key without '=' yields an empty value, the same as an absent key.
  EXPECT_EQ(session.GetQuery("flag"), "");
  EXPECT_EQ(session.GetQuery("none"), "");
  // The CGI-style name "HTTP_X_REQUESTED_WITH" reaches the X-Requested-With header.
  EXPECT_EQ(session.GetRequestHeader("HTTP_X_REQUESTED_WITH"), "raw");
  EXPECT_EQ(session.GetRequestHeader("X_FORWARDED_FOR"), "10.0.0.1");
  request.document = "/files/a.txt";
  // The leading slash of the document path is dropped.
  EXPECT_EQ(session.GetPathInfo(), "files/a.txt");
}

class EventObject : public TExtObject {
 public:
  // Records each event that reaches the object's own HandleEvent.
  std::vector<std::string> events;
  void HandleEvent(const std::string& EventName) override { events.push_back(EventName); }
};

// An interceptor object gets the events of every object that names it; a
// function set later replaces it, and an empty one gives the events back to
// the object.
TEST_F(Session, InterceptorObjectsAndFunctionsTakeTurns) {
  struct Interceptor : IExtEventInterceptor {
    std::vector<std::pair<TExtObject*, std::string>> seen;
    void InterceptEvent(TExtObject* Sender, const std::string& EventName) override {
      seen.emplace_back(Sender, EventName);
    }
  } interceptor;
  auto* first = TExtObject::New<EventObject>();
  auto* second = TExtObject::New<EventObject>();
  first->FHandleEventIntercept.SetInterceptor(&interceptor);
  second->FHandleEventIntercept.SetInterceptor(&interceptor);
  EXPECT_TRUE(static_cast<bool>(first->FHandleEventIntercept));
  // Each request names the target object and event in the query, and HandleEvent dispatches to
  // that object.
  StartRequest("IsEvent=1&Obj=O0&Evt=click");
  session.HandleEvent();
  StartRequest("IsEvent=1&Obj=O1&Evt=change");
  session.HandleEvent();
  const std::vector<std::pair<TExtObject*, std::string>> expected{{first, "click"}, {second, "change"}};
  EXPECT_EQ(interceptor.seen, expected);

  std::vector<std::string> byFunction;
  // Assigning a function replaces the interceptor object, so the interceptor's record stays at two
  // entries.
  second->FHandleEventIntercept = [&](TExtObject*, const std::string& event) { byFunction.push_back(event); };
  session.HandleEvent();
  EXPECT_EQ(byFunction, std::vector<std::string>{"change"});
  EXPECT_EQ(interceptor.seen.size(), 2u);

  // An empty intercept is false and hands events back to the object's own HandleEvent.
  second->FHandleEventIntercept = TExtHandleEventIntercept();
  EXPECT_FALSE(static_cast<bool>(second->FHandleEventIntercept));
  session.HandleEvent();
  EXPECT_EQ(second->events, std::vector<std::string>{"change"});
  EXPECT_TRUE(first->events.empty());
}

TEST_F(Session, EventsFindTheirObject) {
  auto* obj = TExtObject::New<EventObject>();
  StartRequest("IsEvent=1&Obj=O0&Evt=click");
  session.HandleEvent();
  EXPECT_EQ(obj->events, std::vector<std::string>{"click"});

  std::vector<std::string> intercepted;
  obj->FHandleEventIntercept = [&](TExtObject* sender, const std::string& event) {
    EXPECT_EQ(sender, obj);
    intercepted.push_back(event);
  };
  session.HandleEvent();
  EXPECT_EQ(intercepted, std::vector<std::string>{"click"});
  // While the function intercepts, the object's own handler is not called.
  EXPECT_EQ(obj->events.size(), 1u);

  StartRequest("IsEvent=1&Obj=O99&Evt=DATA");
  session.HandleEvent();
  // A DATA event for an unknown object answers with "{[]}" and logs no error.
  EXPECT_EQ(session.Response.str(), "{[]}");
  EXPECT_TRUE(session.errors.empty());

  StartRequest("IsEvent=1&Obj=<img>&Evt=click");
  session.HandleEvent();
  ASSERT_EQ(session.errors.size(), 1u);
  // The unknown name is HTML-escaped in the error text.
  EXPECT_EQ(session.errors[0],
            "Event:click, Object: &lt;img&gt; not found in session list. It could be timed out, refresh page and "
            "try again");
  session.FShowObjectErrors = false;
  // With FShowObjectErrors off, the failing lookup adds no error.
  session.HandleEvent();
  EXPECT_EQ(session.errors.size(), 1u);
  StartRequest("Obj=O0&Evt=click");
  // Without IsEvent=1 the request is no event, so nothing is dispatched.
  session.HandleEvent();
  EXPECT_EQ(obj->events.size(), 1u);
}

TEST_F(Session, RegistryIgnoresIdentDelim) {
  auto* obj = new TExtObject();
  session.AddToGarbage(Name("2A"), obj);
  // Lookup ignores case and the name delimiters, so all three spellings find the object.
  EXPECT_EQ(session.FindObject("O2A"), obj);
  EXPECT_EQ(session.FindObject("o2a"), obj);
  EXPECT_EQ(session.FindObject(Name("2A")), obj);
  session.DeleteFromGarbage("O2A");
  EXPECT_EQ(session.FindObject("O2A"), nullptr);
  // Deleting by name leaves the reference known.
  EXPECT_TRUE(session.ExistsReference("O2A"));
  session.AddToGarbage("O2A", obj);
  session.DeleteFromGarbage(obj, true);
  // Deleting by object with true keeps the reference, while false removes it.
  EXPECT_TRUE(session.ExistsReference("O2A"));
  session.AddToGarbage("O2A", obj);
  session.DeleteFromGarbage(obj, false);
  EXPECT_FALSE(session.ExistsReference("O2A"));
  // The object is no longer registered, so the test frees it itself.
  delete obj;
}

TEST_F(Session, SessionFreesRegisteredObjects) {
  static int destroyed = 0;
  struct Counted : TExtObject {
    ~Counted() override { ++destroyed; }
  };
  destroyed = 0;
  {
    TestSession other;
    FakeRequest r;
    other.BeginRequest(&r);
    auto* list = new TExtObjectList(nullptr, "items");
    // Five objects live in the list, and a sixth is only registered with the session.
    for (int i = 0; i < 5; ++i) list->Add(TExtObject::New<Counted>());
    TExtObject::New<Counted>();
    other.EndRequest();
    delete list;  // its entries go with it; the session frees the rest
  }
  // Six destructions mean each object was freed exactly once, none twice.
  EXPECT_EQ(destroyed, 6);
  SetUp();
}

TEST_F(Session, ThreadScopeSavesAndRestores) {
  TestSession other;
  TZebThreadVarRecord saved;
  // The previous scope is saved into saved before other becomes current.
  SetThreadScope(&other, saved);
  EXPECT_EQ(CurrentSessionThread(), &other);
  EXPECT_EQ(saved.CurrentThread, &session);
  auto* obj = new TExtObject();
  // An object created now attaches to the current scope's session.
  EXPECT_EQ(obj->FAttachedSession, &other);
  delete obj;
  SetThreadScope(saved);
  EXPECT_EQ(CurrentSessionThread(), &session);
  // With no scope set, no session is current and no JS function is in progress.
  SetThreadScope(nullptr);
  EXPECT_EQ(CurrentSessionThread(), nullptr);
  EXPECT_FALSE(InJSFunction());
}

}  // namespace
}  // namespace zeb::testing
