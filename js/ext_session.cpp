/*
 * Implements the per-session context that server objects write into while a request is handled.
 * TIdExtSession holds the current request, splits its raw query into name=value lines and wraps
 * the JS name registry that maps names to objects. TExtThread adds the editing of the reply
 * buffer, language and browser detection, event dispatch and the start-up page recordings. A
 * request runs BeginRequest, BeforeHandleRequest, then writes through JSCode, AddJS and the
 * relocation methods, then FinishResponse and EndRequest. The JSDelim and IdentDelim markers in
 * Response let those methods find declarations and config options, so they stay in the text until
 * FinishResponse strips them.
 */
#include "js/ext_session.h"

#include <algorithm>
#include <filesystem>

#include "js/ext_exception.h"
#include "js/ext_object.h"
#include "js/js_encoding.h"
#include "js/js_markers.h"
#include "js/js_return_marks.h"
#include "js/thread_scope.h"
#include "platform/http_util.h"

namespace zeb {

namespace {

const std::string kQuote = "\"";
const std::string kCRLF = "\r\n";

// The text of a list of "name=value" lines for Name (first line, any case), and
// whether it was found.
bool LineValue(const std::vector<std::string>& Lines, std::string_view Name, std::string& Value) {
  // The first matching line wins, so a repeated parameter such as "a=1&a=2" yields "1".
  for (const auto& line : Lines) {
    std::size_t eq = line.find('=');
    std::string_view name = eq == std::string::npos ? std::string_view(line) : std::string_view(line).substr(0, eq);
    if (HttpParamNameIs(name, Name)) {
      // A line without "=" (such as "flag") counts as found with an empty value, so GetQuery
      // cannot tell it from an absent parameter.
      Value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
      return true;
    }
  }
  return false;
}

// A language tag as browsers send it: letters, then "-" separated letters or digits.
bool IsLanguageTag(std::string_view Tag) {
  // Every part must be 1 to 8 characters: "en-US" passes, while "en--US" fails at the second dash,
  // "en-" fails at the end and "1en" fails at its first character.
  if (Tag.empty() || Tag.size() > 35) return false;
  std::size_t partLength = 0;
  bool first = true;
  for (char c : Tag) {
    if (c == '-') {
      if (partLength == 0) return false;
      partLength = 0;
      first = false;
      continue;
    }
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    // Digits are accepted only after the first dash, so "de-1996" passes but "96-de" does not.
    if (!(letter || (digit && !first))) return false;
    if (++partLength > 8) return false;
  }
  return partLength > 0;
}

// Escapes only "<", ">" and "&", which is enough for text between tags, as in the error message of
// HandleEvent.
std::string HtmlText(std::string_view S) {
  std::string out;
  for (char c : S) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// TIdExtSession ----------------------------------------------------------------

TIdExtSession::TIdExtSession() = default;

TIdExtSession::TIdExtSession(void* Owner, std::string SessionId, std::string RemoteHost)
    : FSessionId(std::move(SessionId)), FRemoteHost(std::move(RemoteHost)) {
  FOwner = Owner;
}

TIdExtSession::~TIdExtSession() { FreeGarbage(); }

std::string TIdExtSession::GetPathInfo() {
  // With no request there is no path; otherwise one leading "/" goes, so "/app/x" becomes "app/x".
  if (!FCurrentRequest) return "";
  std::string document = FCurrentRequest->Document();
  if (!document.empty() && document[0] == '/') document.erase(0, 1);
  return document;
}

std::string TIdExtSession::GetRequestHeader(const std::string& Name) {
  if (!FCurrentRequest) return "";
  // CGI-style names are mapped to header names: "HTTP_USER_AGENT" becomes "USER-AGENT" and
  // "SCRIPT_NAME" becomes "SCRIPT-NAME". The client's headers are tried before the ones set by the
  // server.
  std::string name = StartsWith(Name, "HTTP_") ? Name.substr(5) : Name;
  for (auto& c : name)
    if (c == '_') c = '-';
  std::string value = FCurrentRequest->RawHeader(name);
  if (value.empty()) value = FCurrentRequest->CustomHeader(name);
  return value;
}

std::string TIdExtSession::MethodURI(const std::string& Name) {
  // With SCRIPT-NAME "/app", the name "Save" gives "/app/Save" and "/Save" gives "/app/Save" too.
  std::string uri = GetRequestHeader("SCRIPT_NAME");
  if (!StartsWith(Name, "/")) uri += "/";
  return uri + Name;
}

void TIdExtSession::BeginRequest(IExtRequest* Request) {
  // The cast yields nullptr when this context is not a TExtThread, so a plain TIdExtSession passes
  // nullptr here.
  SetCurrentSessionThread(dynamic_cast<TExtThread*>(this));
  FCurrentRequest = Request;
  Response.clear();
  // A null request leaves the parameter list empty.
  SetParamsText(Request ? Request->RawQuery() : std::string());
}

void TIdExtSession::EndRequest() {
  FCurrentRequest = nullptr;
  // The parameters of a large request must not stay until the session's next one.
  std::vector<std::string>().swap(FParams);
}

void TIdExtSession::SetParamsText(std::string_view RawQuery) {
  // The query is split on "&" with no decoding, and empty pieces are skipped: "a=1&&b=2&" gives
  // the lines "a=1" and "b=2".
  FParams.clear();
  std::size_t i = 0;
  while (i < RawQuery.size()) {
    std::size_t amp = RawQuery.find('&', i);
    if (amp == std::string_view::npos) amp = RawQuery.size();
    if (amp > i) FParams.emplace_back(RawQuery.substr(i, amp - i));
    i = amp + 1;
  }
}

std::string TIdExtSession::GetQuery(std::string_view Name) const {
  std::string value;
  LineValue(FParams, Name, value);
  return value;
}

void TIdExtSession::AddToGarbage(const std::string& Name, TExtObject* Obj) { FGarbageCollector.Add(Name, Obj); }

void TIdExtSession::DeleteFromGarbage(TExtObject* Obj, bool KeepReference) {
  FGarbageCollector.Remove(Obj, KeepReference);
}

void TIdExtSession::DeleteFromGarbage(const std::string& Name) { FGarbageCollector.Release(Name); }

void TIdExtSession::DropFromGarbage(const std::string& Name) { FGarbageCollector.Drop(Name); }

TExtObject* TIdExtSession::FindObject(const std::string& Name) const { return FGarbageCollector.Find(Name); }

bool TIdExtSession::ExistsReference(const std::string& Name) const { return FGarbageCollector.Contains(Name); }

void TIdExtSession::FreeGarbage() {
  FGarbageCollector.FreeAll([](TExtObject* Obj) {
    // Its component's object list may already be gone: the object must not
    // try to take itself out of it.
    Obj->FOwnerJSObjects = nullptr;
    delete Obj;
  });
}

// TExtThread -------------------------------------------------------------------

TExtThread::TExtThread() { SetPaths(); }

TExtThread::TExtThread(void* Owner, std::string SessionId, std::string RemoteHost)
    : TIdExtSession(Owner, std::move(SessionId), std::move(RemoteHost)) {
  SetPaths();
}

TExtThread::~TExtThread() {
  // While the whole context still exists, so that objects can unregister.
  FreeGarbage();
  // The current pointer is cleared only when it is this object, so that another session current on
  // this thread is left alone.
  if (CurrentSessionThread() == this) SetCurrentSessionThread(nullptr);
}

// When called from a constructor, this virtual call runs TExtThread's version, never a subclass
// override.
void TExtThread::SetPaths() {
  ImagePath = "/images";
  ExtBuild = "ext-all";
}

void TExtThread::ObjectHandler(TExtObject* Obj, const std::string& Event) {
  if (!Obj) return;
  if (Obj->FHandleEventIntercept) {
    // A copy: the handler may free the object, and with it its interceptor.
    const TExtHandleEventIntercept Intercept = Obj->FHandleEventIntercept.Get();
    Intercept(Obj, Event);
  } else
    Obj->HandleEvent(Event);
}

// The language is detected only while FLanguage is empty. A header without a well-formed tag
// leaves it empty, so detection is tried again on the next request.
bool TExtThread::BeforeHandleRequest() {
  if (FLanguage.empty()) {
    std::string tag = GetRequestHeader("Accept-Language");
    // With "en-US,en;q=0.9", cutting at ";" gives "en-US,en" and cutting at "," gives "en-US".
    tag = tag.substr(0, tag.find(';'));
    tag = Trim(tag.substr(0, tag.find(',')));
    // The value names a locale file and lands in the start-up page: only a well-formed tag is used.
    if (!IsLanguageTag(tag)) tag.clear();
    FLanguageCountry = tag;
    FLanguage = tag;
    std::size_t dash = tag.find('-');
    if (dash != std::string::npos) {
      // Only the two characters before the first dash and the two after it are used: "de-ch" gives
      // "de_CH", while FLanguageCountry keeps "de-ch".
      std::size_t from = dash >= 2 ? dash - 2 : 0;
      FLanguage = tag.substr(from, dash - from) + "_" + UpperCase(tag.substr(dash + 1, 2));
      std::error_code error;
      // With an error_code the check does not throw, and a failed check counts as missing, so
      // FLanguage falls back to its first two characters, such as "de".
      if (!std::filesystem::exists(GetLocalePath() + "locale-" + FLanguage + ".js", error))
        FLanguage = FLanguage.substr(0, 2);
    }
  }
  if (FBrowser == TBrowser::brUnknown) {
    static const std::vector<std::string> kinds = {"MSIE", "Firefox", "Chrome", "Safari", "Opera", "Konqueror"};
    int kind = RCaseOf(GetRequestHeader("User-Agent"), kinds);
    // The list order follows TBrowser after brUnknown, so index 0 ("MSIE") gives brIE. Reordering
    // either one breaks this mapping.
    FBrowser = static_cast<TBrowser>(kind + 1);
  }
  FIsXMLHttp = GetRequestHeader("X-Requested-With") == "XMLHttpRequest";
  // These flags are recomputed on every request, unlike the language and browser values.
  FIsAjax = FIsXMLHttp || FIsUpload || GetQuery("Ajax") == "1" || GetQuery("IsEvent") == "1";
  JSReturns.clear();
  return true;
}

void TExtThread::HandleEvent() {
  // Event requests carry IsEvent=1, the registry name in Obj and the event in Evt.
  if (GetQuery("IsEvent") != "1") return;
  std::string name = GetQuery("Obj");
  std::string event = GetQuery("Evt");
  TExtObject* obj = FindObject(name);
  if (obj) {
    ObjectHandler(obj, event);
  } else if (SameText(event, "data")) {
    // For a missing object, a "data" event gets an empty reply text instead of an error message.
    Response = "{[]}";
  } else if (FShowObjectErrors) {
    // Both names come from the client and the message is shown as HTML.
    OnError("Event:" + HtmlText(event) + ", Object: " + HtmlText(name) +
                " not found in session list. It could be timed out, refresh page and try again",
            nullptr);
  }
}

void TExtThread::JSCode(const std::string& JS, const std::string& JSClassName, const std::string& JSName,
                        const std::string& Owner) {
  std::string text = JS;
  std::size_t at;
  // Text ending in ";" is a statement that is appended. Other text is a config option that is
  // inserted into the object's config.
  if (!JS.empty() && JS.back() == ';') {
    std::size_t D = JS.find('.');
    std::size_t I = JS.find(IdentDelim);
    // If the first IdentDelim comes before the first ".", the statement uses a name. That name
    // (from one character before the IdentDelim up to the dot) must already be registered, or a
    // declaration is missing.
    if (!Contains(JSClassName, "Singleton") && I != std::string::npos && I > 0 && D != std::string::npos && I < D &&
        !Contains(JS, DeclareJS)) {
      std::string name = JS.substr(I - 1, D - (I - 1));
      if (!ExistsReference(name)) {
        // The member reported runs from after the dot up to the first "=" or "(": for
        // "x.Title=..." it is "Title".
        std::size_t end = FirstDelimiter("=(", JS, D);
        std::string member = JS.substr(D + 1, end == std::string::npos ? std::string::npos : end - D - 1);
        throw EExtException("Public property or Method: '" + JSClassName + "." + member +
                            "' requires explicit 'var' declaration.");
      }
    }
    at = Response.size();
  } else {
    if (JSName.empty()) throw EExtException("Missing ';' in command: " + JS);
    // The config marker exists only while the object's creation text is in this Response. An
    // object created by an earlier request has none, hence the exception.
    at = Response.FindConfigMarker(JSName);
    if (at == TJSResponse::npos)
      throw EExtException("Config Option: " + JSName + "->" + JS + "<br/>is refering a previous request," +
                          "<br/>it's not allowed in AJAX request or JS handler.<br/>Use equivalent Public Property "
                          "or Method instead.");
    // A comma separates the option from the one before it, unless it opens a list or an argument
    // list: after "{" the text is inserted as "a:1", after "b:2" it becomes ",a:1".
    if (at == 0 || std::string_view("(;[{").find(Response[at - 1]) == std::string_view::npos) text = "," + JS;
  }
  Response.insert(at, text);
  const std::string generated = std::string("O") + IdentDelim;
  // Only when a generated name is referenced from the config of another generated name can the
  // referenced declaration come later and need moving ahead.
  if (Contains(JS, generated) && Contains(JSName, generated))
    RelocateVar(JS, Owner.empty() ? JSName : Owner, at + text.size());
}

void TExtThread::RelocateVar(const std::string& JS, const std::string& JSName, std::size_t P0) {
  if (P0 >= Response.size()) return;
  std::string V;
  // The name follows the last ":" or ","; searching from A+3 skips the "O" and the IdentDelim that
  // open a generated name and finds the one that closes it, which V includes.
  std::size_t A = JS.find_last_of(":,");
  if (A != std::string::npos) {
    std::size_t close = JS.find(IdentDelim, A + 3);
    if (close == std::string::npos) return;
    V = JS.substr(A + 1, close - A);
  } else {
    V = JS;
  }
  std::size_t P = Response.FindConfigMarker(V, P0);
  // Nothing moves unless the referenced name's marker lies after the inserted text, meaning it is
  // declared later.
  if (P == TJSResponse::npos || P <= P0) return;
  std::size_t marker = Response.FindConfigMarker(JSName);
  if (marker == TJSResponse::npos) return;
  std::size_t E1 = Response.find(";", marker);
  std::size_t E2 = Response.find(";", P);
  if (E1 == TJSResponse::npos || E2 == TJSResponse::npos || E2 <= E1) return;
  // The span runs from after the statement holding JSName's marker through the ";" that ends the
  // referenced declaration; its last JSDelim is where that declaration starts.
  std::string span = Response.substr(E1 + 1, E2 - E1);
  std::size_t lastDelim = span.rfind(JSDelim);
  if (lastDelim == std::string::npos) return;
  // The declaration is moved with its JSDelim, so that every declaration keeps one.
  std::string declaration = span.substr(lastDelim);
  Response.erase(E1 + 1 + lastDelim, declaration.size());
  // The declaration goes in front of JSName's own declaration and its JSDelim, so it is defined
  // before it is used.
  std::size_t before = Response.FindDeclaration(JSName);
  if (before == TJSResponse::npos) {
    before = 0;
  } else if (before > 0 && Response[before - 1] == JSDelim) {
    --before;
  }
  Response.insert(before, declaration);
}

std::string TExtThread::JSConcat(const std::string& PrevCommand, const std::string& NextCommand) {
  // Chains a call onto the last copy of the previous command: "a.show();" and "a.focus();" become
  // "a.show().focus();" in Response. The returned text lets the next call chain again.
  std::size_t R = PrevCommand.empty() ? TJSResponse::npos : Response.rfind(PrevCommand);
  std::size_t F = NextCommand.find('.');
  if (R == TJSResponse::npos || F == std::string::npos) return PrevCommand;
  std::string tail = NextCommand.substr(F);
  // The last character of PrevCommand, taken to be its ";", is what gets replaced.
  std::size_t semicolon = R + PrevCommand.size() - 1;
  Response.erase(semicolon, 1);
  Response.insert(semicolon, tail);
  return PrevCommand.substr(0, PrevCommand.size() - 1) + tail;
}

void TExtThread::RemoveJS(const std::string& JS) {
  if (JS.empty()) return;
  // Only the last occurrence is removed.
  std::size_t p = Response.rfind(JS);
  if (p != TJSResponse::npos) Response.erase(p, JS.size());
}

// Moves Src's creation text, from its declaration up to its end-of-creation mark, in front of
// Before's declaration. This happens only when Src is declared after Before.
void TExtThread::RelocateObject(const std::string& Src, const std::string& Before) {
  std::size_t O1 = Response.FindDeclaration(Before);
  if (O1 == TJSResponse::npos) return;
  std::size_t O2 = Response.FindConfigMarker(Src, O1 + 1);
  if (O2 == TJSResponse::npos || O2 <= O1) return;
  std::size_t A = Response.find(EndOfCreationScriptMark(), O2);
  std::size_t S = Response.FindDeclaration(Src);
  if (A == TJSResponse::npos || S == TJSResponse::npos || S <= O1 || S >= A) return;
  // Moved together with the JSDelim in front of each declaration.
  if (Response[S - 1] == JSDelim) --S;
  if (O1 > 0 && Response[O1 - 1] == JSDelim) --O1;
  std::string text = Response.substr(S, A - S);
  // S lies after O1, so erasing first leaves O1 valid for the insert.
  Response.erase(S, text.size());
  Response.insert(O1, text);
}

void TExtThread::RelocateObject(TExtObject* Src, TExtObject* Before) {
  if (Src && Before) RelocateObject(Src->FJSName, Before->FJSName);
}

void TExtThread::AfterCreateJS(const std::string& JSName, const std::string& JS) {
  std::size_t marker = Response.FindConfigMarker(JSName);
  if (marker == TJSResponse::npos) return;
  // The text goes just before JSName's end-of-creation mark, so it runs right after the object is
  // created. If either mark is missing, nothing is added.
  std::size_t eoc = Response.find(GetEocMark(JSName), marker);
  if (eoc != TJSResponse::npos) Response.insert(eoc, JS);
}

void TExtThread::AddJS(const std::string& JS) {
  std::string text = Trim(JS);
  // "x()" becomes "x();", while text ending in "/" (such as a closing comment) is left unchanged.
  if (!EndsWith(text, ";") && !EndsWith(text, "/")) text += ';';
  Response.append(text);
}

// Successive calls give "0" through "9", then "A".
std::string TExtThread::GetSequence() { return IntToHex(static_cast<unsigned>(Sequence++)); }

void TExtThread::AddJSReturnMark(const std::string& Mark, const std::string& Expression) {
  JSReturns.emplace_back(Mark, Expression);
}

std::string TExtThread::HandleJSReturns(const std::string& Text) {
  // The marks are moved out first; the moved-from vector is cleared so that it is surely empty
  // afterwards.
  auto marks = std::move(JSReturns);
  JSReturns.clear();
  return ReplaceReturnMarks(Text, marks);
}

std::string TExtThread::RemoveJSComments(std::string_view Text) {
  // One pass with the same result as deleting each "/*...*/" and searching again
  // from the place of the deletion.
  std::string out;
  out.reserve(Text.size());
  std::size_t i = 0;
  while (i < Text.size()) {
    std::size_t open = Text.find("/*", i);
    if (open == std::string_view::npos) break;
    std::size_t close = Text.find("*/", open);
    if (close == std::string_view::npos) {
      out.append(Text.substr(i, open + 2 - i));
      i = open + 2;
      continue;
    }
    out.append(Text.substr(i, open - i));
    i = close + 2;
  }
  if (i < Text.size()) out.append(Text.substr(i));
  return out;
}

std::string TExtThread::FinishResponse() {
  // Comments go before the return marks are replaced, and the markers are stripped last, after
  // every edit that needed them.
  std::string text = RemoveJSComments(Response.str());
  if (!JSReturns.empty()) text = HandleJSReturns(text);
  JSReturns.clear();
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != JSDelim && c != IdentDelim) out += c;
  Response = out;
  return out;
}

void TExtThread::ErrorMessage(const std::string& Msg, const std::string& Action) {
  // The message is HTML for the message box; it is escaped only for the JS literal.
  JSCode("Ext.Msg.show({title:" + kQuote + "Error" + kQuote + ",msg:" + kQuote + ConvertSpecialChars(Msg) + kQuote +
         ",icon:Ext.Msg.ERROR,buttons:Ext.Msg.OK" + (Action.empty() ? "" : ",fn:function(){" + Action + "}") +
         "});");
}

void TExtThread::ErrorMessage(const std::string& Msg, TExtObject* Action) {
  // The action object's command becomes the body of the box's callback.
  ErrorMessage(Msg, Action ? Action->ExtractJSCommand() : std::string());
}

void TExtThread::Alert(const std::string& Msg) { JSCode("alert(" + StrToJS(Msg) + ");"); }

std::string TExtThread::LibraryTag(const std::string& Library, bool CSS, bool LoadAsync, bool Defer) {
  // For "app.css" with CSS set, the result is <link rel=stylesheet href="app.css" />.
  if (Library[0] == '<') return Library + kCRLF;
  if (CSS) return "<link rel=stylesheet href=" + kQuote + HtmlEncode(Library) + kQuote + " />" + kCRLF;
  return "<script src=" + kQuote + HtmlEncode(Library) + kQuote + (LoadAsync ? " async" : "") + (Defer ? " defer" : "") +
         "></script>" + kCRLF;
}

void TExtThread::SetLibrary(const std::string& Library, bool CSS, bool LoadAsync, bool Defer) {
  if (Library.empty())
    FLibraries.clear();
  else
    FLibraries += LibraryTag(Library, CSS, LoadAsync, Defer);
}

void TExtThread::SetCustomJS(const std::string& JS) {
  if (JS.empty())
    FCustomJS.clear();
  else if (!Contains(FCustomJS, JS))
    FCustomJS += JS;
}

void TExtThread::SetStyle(const std::string& Style) {
  if (Style.empty())
    FStyle.clear();
  else if (!Contains(FStyle, Style))
    FStyle += Style;
}

std::string TExtThread::GetStyle() const { return FStyle.empty() ? "" : "<style>" + FStyle + "</style>" + kCRLF; }

void TExtThread::SetIconCls(const std::vector<std::string>& Names) {
  std::string root = FCurrentRequest ? FCurrentRequest->DocumentRoot() : std::string();
  for (const auto& name : Names) {
    // The name "save" gives the class .save with the image "/images/save.png".
    std::string file = ImagePath + "/" + name + ".png";
    std::error_code error;
    // The file is checked only when the request gives a document root; a failed check counts as
    // missing.
    if (!root.empty() && !std::filesystem::exists(root + file, error))
      throw EExtException("Image file: " + root + file + " not found");
    SetStyle("." + name + "{background-image:url(" + kQuote + file + kQuote + ") !important}");
  }
}

void TExtThread::PublishMethod(const std::string& Name, std::function<void()> Handler) {
  // Publishing a name again replaces its handler.
  FPublishedMethods[Name] = std::move(Handler);
}

bool TExtThread::IsMethodPublished(const std::string& Name) const { return FPublishedMethods.count(Name) != 0; }

std::function<void()> TExtThread::FindPublishedMethod(const std::string& Name) const {
  auto it = FPublishedMethods.find(Name);
  // An unknown name gives an empty function, which callers must test before calling.
  return it == FPublishedMethods.end() ? nullptr : it->second;
}

}  // namespace zeb
