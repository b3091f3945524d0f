/*
 * Builds the server side of browser objects. Each TExtObject takes a session-unique JS name,
 * writes its creation statement and later calls as text into the session's response, and keeps
 * pending call text in FJSCommand so that a call can be chained onto another or embedded as a
 * value. Objects are constructed first and then run one Create step, because the statement they
 * write depends on virtual class names. VarToJSON, ParamsToString and FormatParams turn TJSValues
 * into JS literals, config options or Ajax query text, and AjaxCode wraps that text into request
 * calls. TExtObjectList tracks the array an owner's children are written into, and destructors
 * unlink objects from lists, registries and value owners.
 */
#include "js/ext_object.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

#include "js/ext_exception.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_markers.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/date_time.h"

namespace zeb {

namespace {

// Quote character used to build JS string literals and to wrap expressions in quotes.
const std::string kQ = "\"";

// Formats a date value as a call to _pd_ with the date digits as its quoted argument, the form
// used when a date must appear as a JS value.
std::string PdDate(double Value) { return "_pd_(" + kQ + DateTimeDigits(TDateTime{Value}) + kQ + ")"; }

// Quoted picks the JS literal form (StrToJS escaping, the _pd_ date call) used by VarToJSON and
// ParamsToString; unquoted gives ConvertSpecialChars text and bare date digits for query strings
// and %s substitution.
std::string VariantText(const TJSVariant& V, bool Quoted) {
  switch (V.kind) {
    case TJSVariant::Kind::Null: return "null";
    case TJSVariant::Kind::Boolean: return V.boolean ? "true" : "false";
    case TJSVariant::Kind::Integer: return std::to_string(V.integer);
    case TJSVariant::Kind::Float: return FloatToStrx(V.number);
    case TJSVariant::Kind::String: return Quoted ? StrToJS(V.text) : ConvertSpecialChars(V.text);
    case TJSVariant::Kind::Date: return Quoted ? PdDate(V.number) : DateTimeDigits(TDateTime{V.number});
  }
  // Reached only for a kind outside the enumerators above; such a value contributes no text.
  return "";
}

// Text of a value for printf-style "%s" formatting of deferred expressions.
std::string PlainText(const TJSValue& V) {
  // Strings are inserted unescaped, so the caller's expression decides the quoting; Object values
  // are resolved by AddJSReturn before this is called, and every other tag yields an empty string.
  switch (V.tag()) {
    case TJSValue::Tag::Integer:
    case TJSValue::Tag::Int64: return std::to_string(V.AsInteger());
    case TJSValue::Tag::Boolean: return V.AsBoolean() ? "true" : "false";
    case TJSValue::Tag::Char:
    case TJSValue::Tag::WideChar:
    case TJSValue::Tag::String: return V.AsString();
    case TJSValue::Tag::Extended: return FloatToStrx(V.AsFloat());
    case TJSValue::Tag::Currency: return CurrencyToStrx(V.AsCurrency());
    case TJSValue::Tag::Variant: return VariantText(V.AsVariant(), false);
    default: return "";
  }
}

}  // namespace

// Event interceptor ---------------------------------------------------------------

static_assert(alignof(TExtHandleEventIntercept) > 1 && alignof(IExtEventInterceptor) > 1,
              "the interceptor slot keeps its tag in the lowest address bit");

// Only a function the slot allocated itself is deleted; a plain interceptor pointer is not owned
// and is just forgotten.
void TExtHandleEventInterceptSlot::Reset() {
  if (FBits & OwnedFunction) delete reinterpret_cast<TExtHandleEventIntercept*>(FBits & ~OwnedFunction);
  FBits = 0;
}

// Any previous content is released first; an empty function leaves the slot at zero, so operator
// bool reports no interceptor.
TExtHandleEventInterceptSlot& TExtHandleEventInterceptSlot::operator=(TExtHandleEventIntercept Value) {
  Reset();
  // The function is moved to the heap and its pointer is tagged with OwnedFunction in bit 0; the
  // static_assert above ensures that bit is otherwise zero.
  if (Value)
    FBits = reinterpret_cast<std::uintptr_t>(new TExtHandleEventIntercept(std::move(Value))) | OwnedFunction;
  return *this;
}

// Stores the raw pointer untagged, so Reset and the destructor never delete it; a null Target
// clears the slot.
void TExtHandleEventInterceptSlot::SetInterceptor(IExtEventInterceptor* Target) {
  Reset();
  FBits = reinterpret_cast<std::uintptr_t>(Target);
}

// The tag bit decides how the word is read: tagged means a stored function, which is returned by
// copy; an untagged non-zero word is an interceptor object.
TExtHandleEventIntercept TExtHandleEventInterceptSlot::Get() const {
  if (FBits & OwnedFunction) return *reinterpret_cast<const TExtHandleEventIntercept*>(FBits & ~OwnedFunction);
  if (!FBits) return {};
  auto* Target = reinterpret_cast<IExtEventInterceptor*>(FBits);
  // The lambda holds the raw pointer, so the interceptor must still exist whenever the returned
  // function is called.
  return [Target](TExtObject* Sender, const std::string& EventName) { Target->InterceptEvent(Sender, EventName); };
}

// Construction ---------------------------------------------------------------------

TExtObject::TExtObject(TExtObject* ValueOwner) {
  // The session is taken from the constructing thread; when none is current it stays null, and
  // every writing method then throws through CheckSession.
  FAttachedSession = CurrentSessionThread();
  // A null ValueOwner leaves the object unowned; with one, the owner's destructor deletes this
  // object.
  LinkValueOwner(ValueOwner);
}

TExtObject::~TExtObject() {
  // Unlinking comes before the value objects are freed, so that no list, registry or component
  // keeps a pointer to this object; Forget only blanks the list slot.
  if (FOwnerList) FOwnerList->Forget(this);
  if (FAttachedSession) FAttachedSession->DeleteFromGarbage(this, false);
  if (FOwnerJSObjects) FOwnerJSObjects->RemoveExtObject(this);
  if (FValueOwner) {
    // Removes only the first matching entry; LinkValueOwner adds an object to one owner, once.
    auto& siblings = FValueOwner->FValueObjects;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end()) siblings.erase(it);
  }
  // The vector is moved out so that destroying the children cannot alter the range being iterated.
  auto values = std::move(FValueObjects);
  for (TExtObject* value : values) {
    // Clearing the back link first keeps the child's destructor from searching this object's
    // vector.
    value->FValueOwner = nullptr;
    delete value;
  }
}

void TExtObject::LinkValueOwner(TExtObject* Owner) {
  // The first owner wins: null, self-ownership and relinking are ignored, so each object sits in
  // at most one owner's FValueObjects.
  if (!Owner || Owner == this || FValueOwner) return;
  FValueOwner = Owner;
  Owner->FValueObjects.push_back(this);
}

void TExtObject::CreateOwner(TExtObject* Owner) {
  // Only an object without an owner writes its creation statement; a value object with an owner
  // stays a name-only holder and writes nothing.
  if (!Owner) CreateExt(GetExtClassName());
}

// For ClassName "Ext.panel.Panel" this writes the statement that CreateVar builds from
// "Ext.panel.Panel({});", with the config marker inserted between the braces.
void TExtObject::CreateExt(const std::string& ClassName) { CreateVar(ClassName + "({});"); }

void TExtObject::CreateLocal() {
  // The flag must be set before Create, because CreateVar reads it to emit "var " and to skip the
  // .nm assignment.
  FLocal = true;
  Create();
}

void TExtObject::CreateSingleton(const std::string& Attribute) {
  // No sequence name is taken and nothing is written: the object refers to a browser object by
  // Attribute or by its class name. FCreated stays false, so Free leaves it alone.
  FJSName = Attribute.empty() ? GetExtClassName() : Attribute;
  InitDefaults();
}

void TExtObject::CreateInternal(TExtObject* Owner, const std::string& Attribute) {
  // Names a member of the owner's twin: owner "X" and Attribute "store" give "X.store"; without an
  // owner the name starts with the dot. FCreated is set although nothing is written.
  FJSName = (Owner ? Owner->FJSName : std::string()) + "." + Attribute;
  FCreated = true;
}

void TExtObject::JSCreate(const std::string& ClassName) {
  // The class name is stored before Create so that GetExtClassName returns it inside CreateVar.
  FExtClassName = ClassName;
  Create();
}

void TExtObject::JSAddTo(const std::string& ClassName, TExtObjectList* List) {
  FExtClassName = ClassName;
  AddTo(List);
}

std::string TExtObject::NewJSName() {
  // Each call consumes the session's next sequence value, so names do not repeat within a session;
  // without a session it throws.
  CheckSession();
  return GeneratedJSName(FAttachedSession->GetSequence());
}

void TExtObject::Init(TExtObject* Method) {
  std::string name = NewJSName();
  FJSName = name;
  // Registered with a null object, so the registry keeps the name without pointing back to this
  // object.
  FAttachedSession->AddToGarbage(name, nullptr);
  FCreated = true;
  // The method's pending command is taken out of the response and reused as the right-hand side; a
  // null Method leaves it empty.
  std::string command = Method ? Method->ExtractJSCommand() : std::string();
  JSCode(std::string(1, JSDelim) + std::string(DeclareJS) + name + "=" + command + ";");
}

void TExtObject::Init(const std::string& Command) {
  std::string name = NewJSName();
  FJSName = name;
  // Unlike the overload above, the name is registered with this object.
  FAttachedSession->AddToGarbage(name, this);
  FCreated = true;
  JSCode(std::string(1, JSDelim) + std::string(DeclareJS) + name + "=" + Command + ";");
}

// Class ---------------------------------------------------------------------------

TExtObject* TExtObject::DestroyJS() {
  // The browser twin is told to delete itself; the server object stays alive and is returned for
  // chaining.
  Delete();
  return this;
}

std::string TExtObject::WriteFunction(const std::string& Command) { return JSWriteFunction(Command); }

// The date arrives as a plain number and is read with ParamAsDouble, so a missing or malformed
// value gives 0.
double TExtObject::ParamAsTDateTime(const std::string& Name) { return ParamAsDouble(Name); }

// Writing -----------------------------------------------------------------------------

void TExtObject::CreateVar(const std::string& JS) {
  CheckSession();
  std::string name = NewJSName();
  FJSName = name;
  FAttachedSession->AddToGarbage(name, this);
  std::string text = JS;
  // The marker goes before the closing "});" when the text has one, otherwise before the last two
  // characters, so "Ext.Panel({});" gets it between "{" and "}". Text shorter than that gets it at
  // the front.
  std::size_t back = Contains(text, "});") ? 3 : 2;
  text.insert(text.size() >= back ? text.size() - back : 0, ConfigMarker(name));
  FCreated = true;
  // Text starting with "(" is an expression and is assigned as it is; anything else is a class
  // call and gets "new ".
  bool call = !JS.empty() && JS[0] == '(';
  JSCode(std::string(1, JSDelim) + std::string(DeclareJS) + (FLocal ? "var " : "") + name + (call ? "=" : "=new ") +
         text);
  // Local variables get no .nm property; for the others, the ".nm=" statement also resets the
  // pending-command queue in JSCode.
  if (!FLocal) JSCode(name + ".nm=" + kQ + name + kQ + ";");
}

std::string TExtObject::DeclareVar(TExtThread* Session, const std::string& JS) {
  // Same layout as CreateVar, but static: there is no object, no FCreated and no local form, and
  // the name is registered with a null object.
  if (!Session) throw EExtException("Attempt to access nil session reference");
  std::string name = GeneratedJSName(Session->GetSequence());
  Session->AddToGarbage(name, nullptr);
  std::string text = JS;
  std::size_t back = Contains(text, "});") ? 3 : 2;
  text.insert(text.size() >= back ? text.size() - back : 0, ConfigMarker(name));
  bool call = !JS.empty() && JS[0] == '(';
  // The name is passed as the owner argument of both statements.
  Session->JSCode(std::string(1, JSDelim) + std::string(DeclareJS) + name + (call ? "=" : "=new ") + text, "", name);
  Session->JSCode(name + ".nm=" + kQ + name + kQ + ";", "", name);
  return name;
}

void TExtObject::JSCode(const std::string& JS, const std::string& JSName, const std::string& Owner) {
  CheckSession();
  // Empty text is dropped only after the session check, so it still throws when there is no
  // session.
  if (JS.empty()) return;
  std::string rechained;  // set only when a stale getter is called again
  // There are three cases. The .nm statement resets the queue. A call statement (ending in ";" and
  // not a declaration) is queued. Anything else, such as a config option, resets the queue.
  if (Contains(JS, ".nm=\"")) {
    SetJSCommand("");
  } else if (EndsWith(JS, ";") && !(JS.find(DeclareJS) == 0 || JS.find(DeclareJS) == 1)) {
    // Only a call naming a class that is not an ancestor of this one is chained onto the pending
    // command.
    if (!GetJSCommand().empty() && !JSName.empty() && !IsParent(JSName)) {
      // A method of another class called on the pending command: chain it.
      std::string pending = GetJSCommand();
      PopJSCommand();
      const std::size_t dot = JS.find('.');
      // While the pending command is still in the response, the session joins the two and the
      // result becomes the queued command; JS itself is not passed on.
      if (dot != std::string::npos && FAttachedSession->Response.rfind(pending) != TJSResponse::npos) {
        SetJSCommand(FAttachedSession->JSConcat(pending, JS));
        return;
      }
      // The pending command went out with an earlier reply (or into another
      // function's body): call it again, with the method, as a statement of its own.
      if (dot != std::string::npos && EndsWith(pending, ";")) {
        // Example: pending "A.getStore();" and JS "B.load();" give "A.getStore().load();". The
        // text from JS's first dot is appended to the pending call without its semicolon.
        pending.pop_back();
        rechained = pending + JS.substr(dot);
      }
    }
    std::size_t getter = FJSCommand.find(std::string(1, IdentDelim) + ".get");
    // The queue survives only when a getter chain starts near its front (IdentDelim followed by
    // ".get" at offset 3 to 8); otherwise the new call replaces everything.
    if (!(getter != std::string::npos && getter >= 3 && getter <= 8)) FJSCommand.clear();
    SetJSCommand(rechained.empty() ? JS : rechained);
  } else {
    SetJSCommand("");
  }
  // Class names start with "T" (as IsParent assumes), so a class name or an empty JSName falls
  // back to this object's own name as the target.
  std::string target = (!JSName.empty() && JSName[0] != 'T') ? JSName : FJSName;
  FAttachedSession->JSCode(rechained.empty() ? JS : rechained, JSName, target, Owner);
}

void TExtObject::AddTo(TExtObjectList* List) {
  // An object that already has a name is not created again before being added.
  if (FJSName.empty()) {
    CreateVar(GetExtClassName() + "({});");
    InitDefaults();
  }
  // Adds with NoOwner false, so the list frees the object when the list is destroyed.
  if (List) List->Add(this, -1, false);
}

void TExtObject::Delete() { JSCode("zebDelete(" + FJSName + ");"); }

TExtFunction* TExtObject::JSFunction(const std::string& Params, const std::string& Body) {
  // The function is a value object of this one whose name is the literal text, so using it as a
  // value writes "function(...){...}" inline; nothing is emitted now.
  auto* f = NewOwner<TExtFunction>(this);
  f->FJSName = "function(" + Params + "){" + Body + "}";
  return f;
}

TExtFunction* TExtObject::JSFunction(const std::string& Body) { return JSFunction("", Body); }

void TExtObject::JSFunction(const std::string& Name, const std::string& Params, const std::string& Body) {
  // The trailing ";" makes JSCode treat the definition as a call statement and queue it.
  JSCode("function " + Name + "(" + Params + "){" + Body + "};");
}

TExtObject* TExtObject::JSFunction(bool Silent, const std::function<void()>& Method) {
  CheckSession();
  TExtThread* session = FAttachedSession;
  // The guard puts back the saved response and clears the in-function flag even when Method
  // throws.
  struct Restore {
    TExtThread* session;
    std::string saved;
    bool active = true;
    ~Restore() {
      if (active) session->Response = std::move(saved);
      SetInJSFunction(false);
    }
  } restore{session, session->Response.str()};
  SetInJSFunction(true);
  // The response is emptied so that, afterwards, it holds exactly what Method wrote.
  session->Response.clear();
  if (Method) Method();
  PopJSCommand();
  std::string text = session->Response.str();
  // Silent wraps the body so that a browser error inside it is caught and ignored.
  std::string command = Silent ? "try{" + text + "}catch(e){};" : text;
  FJSCommand = command;
  session->Response = std::move(restore.saved);
  // active is cleared because saved has already been moved back; restoring again in the destructor
  // would overwrite the response with the moved-from string.
  restore.active = false;
  if (!command.empty()) {
    // An empty body writes nothing; otherwise the body is terminated and appended to the restored
    // response under this object's name.
    if (!EndsWith(command, ";")) command += ';';
    FJSCommand = command;
    session->JSCode(command, ClassName(), FJSName);
  }
  return this;
}

TExtObject* TExtObject::JSObject(const std::string& JSON, bool CurlyBracket) {
  auto* obj = NewOwner<TExtObject>(this);
  // With CurlyBracket, "a:1" becomes the name "{a:1}", so the object reads as a literal wherever
  // its name is used.
  obj->FJSName = CurlyBracket ? "{" + JSON + "}" : JSON;
  return obj;
}

TExtObjectList* TExtObject::JSArray(const std::string& JSON, bool SquareBracket) {
  // A bare list takes no sequence name; its name becomes the array literal, and this object
  // deletes it when this object is destroyed.
  auto* list = new TExtObjectList();
  list->LinkValueOwner(this);
  list->FJSName = SquareBracket ? "[" + JSON + "]" : JSON;
  return list;
}

// Empty for a null F; otherwise F's pending call is taken out of the response and returned without
// its semicolon.
std::string TExtObject::JSMethod(TExtObject* F) { return F ? F->ExtractJSCommand() : std::string(); }

std::string TExtObject::AddJSReturn(const std::string& Expression, const TJSValues& Values, bool AsInteger) {
  CheckSession();
  std::string sequence = FAttachedSession->GetSequence();
  // The mark is a placeholder the caller puts in its output; the session keeps the expression
  // registered under it.
  std::string mark = "-$7" + sequence + "7";
  if (AsInteger) {
    // For an integer, the same digits are read as hex and negated: sequence "1A" gives "71A7",
    // which is 29095, and the mark "-29095", so the mark also parses as a number.
    std::string digits = "7" + sequence + "7";
    long long value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    mark = std::to_string(-value);
  }
  std::string expression;
  std::size_t next = 0;
  // Each "%s" takes the next value; surplus "%s" vanish and surplus values are ignored. Other "%"
  // characters are copied.
  for (std::size_t i = 0; i < Expression.size(); ++i) {
    if (Expression[i] == '%' && i + 1 < Expression.size() && Expression[i + 1] == 's') {
      if (next < Values.size()) {
        const TJSValue& v = Values[next++];
        // An object contributes its pending call as an expression, which also removes that call
        // from the response.
        if (v.tag() == TJSValue::Tag::Object)
          expression += v.AsObject() ? v.AsObject()->ExtractJSCommand() : std::string();
        else
          expression += PlainText(v);
      }
      ++i;
    } else {
      expression += Expression[i];
    }
  }
  FAttachedSession->AddJSReturnMark(mark, expression);
  return mark;
}

long long TExtObject::JSExpression(const std::string& Expression, const TJSValues& Values) {
  // Parses the negative integer mark built by AddJSReturn.
  return std::stoll(AddJSReturn(Expression, Values, true));
}

long long TExtObject::JSExpression(TExtObject* F) { return JSExpression("%s", {F}); }

std::string TExtObject::JSString(const std::string& Expression, const TJSValues& Values) {
  // The expression is wrapped in quotes so that the result is a JS string.
  return AddJSReturn(kQ + Expression + kQ, Values, false);
}

std::string TExtObject::JSString(TExtObject* F) { return JSString("%s", {F}); }

// Command queue -------------------------------------------------------------------------

void TExtObject::SetJSCommand(const std::string& Value) {
  // Entries in FJSCommand are joined by CommandDelim. A value containing IdentDelim followed by
  // "." extends a non-empty queue; any other value replaces the queue.
  if (!Value.empty()) {
    if (Contains(Value, std::string(1, IdentDelim) + ".") && !FJSCommand.empty()) {
      FJSCommand += CommandDelim;
      FJSCommand += Value;
    } else {
      FJSCommand = Value;
    }
    return;
  }
  // An empty value pops: the last entry alone is dropped if it follows a getter, otherwise the
  // whole queue is cleared.
  if (FJSCommand.empty()) return;
  std::size_t last = FJSCommand.rfind(CommandDelim);
  std::size_t getter = FJSCommand.find(std::string(1, IdentDelim) + ".get");
  if (last != std::string::npos && getter != std::string::npos && last >= getter)
    FJSCommand.erase(last);
  else
    FJSCommand.clear();
}

std::string TExtObject::GetJSCommand() const {
  // Reads the newest entry, while PopJSCommand takes the oldest.
  std::size_t last = FJSCommand.rfind(CommandDelim);
  return last == std::string::npos ? FJSCommand : FJSCommand.substr(last + 1);
}

std::string TExtObject::PopJSCommand() {
  // Without a delimiter, the whole queue is the one entry and is emptied.
  std::size_t first = FJSCommand.find(CommandDelim);
  std::string command;
  if (first == std::string::npos) {
    command = std::move(FJSCommand);
    FJSCommand.clear();
  } else {
    command = FJSCommand.substr(0, first);
    FJSCommand.erase(0, first + 1);
  }
  return command;
}

std::string TExtObject::ExtractJSCommand() {
  CheckSession();
  // Taking the text out of the response keeps the call from also running as a statement; dropping
  // the last character turns "A.getValue();" into the expression "A.getValue()".
  std::string command = PopJSCommand();
  FAttachedSession->RemoveJS(command);
  if (!command.empty()) command.pop_back();
  return command;
}

// Queries -------------------------------------------------------------------------------

bool TExtObject::ConfigAvailable(const std::string& JSName) {
  CheckSession();
  // The marker stays in the response while the object's config literal can still take options; an
  // empty name is never available.
  return !JSName.empty() && FAttachedSession->Response.FindConfigMarker(JSName) != TJSResponse::npos;
}

bool TExtObject::IsParent(const std::string& CName) const {
  // Only names that start with "T" are checked, so a JS variable name never matches a class.
  return !CName.empty() && CName[0] == 'T' && IsParentClass(CName);
}

double TExtObject::ParamAsDouble(const std::string& Name) {
  CheckSession();
  // The value is trimmed and must parse completely as a finite number; from_chars rejects a
  // leading "+" or a comma, so "1,5", "abc", "inf" or an empty value give 0.
  std::string text = Trim(FAttachedSession->GetQuery(Name));
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

bool TExtObject::ParamAsBoolean(const std::string& Name) {
  CheckSession();
  // Case-sensitive: only exactly "true" is true.
  return FAttachedSession->GetQuery(Name) == "true";
}

void TExtObject::CheckSession() {
  if (!FAttachedSession) throw EExtException("Attempt to access nil session reference");
}

TExtThread* TExtObject::AttachedThread() {
  // Binds lazily to the current thread's session when the constructor found none.
  if (!FAttachedSession) FAttachedSession = CurrentSessionThread();
  return FAttachedSession;
}

int TExtObject::GetJSSeq() const {
  std::string digits;
  // Drops every IdentDelim and "O" and reads the rest as hex; an empty remainder or any other
  // character gives 0.
  for (char c : FJSName)
    if (c != IdentDelim && c != 'O') digits += c;
  int value = 0;
  auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return 0;
  return value;
}

void TExtObject::Free(bool CallDestroyJS) {
  // Objects whose creation statement was never written are kept, and the caller still owns them.
  if (!FCreated) return;
  if (CallDestroyJS) DestroyJS();
  FCreated = false;
  // After this call the pointer is invalid.
  delete this;
}

// Value encoding ----------------------------------------------------------------------

std::string TExtObject::VarToJSON(const TJSValues& Values) {
  // Produces comma-joined JS values. An Object element consumes the following element as its flag;
  // when that flag is true, the object is written as a function.
  std::string out;
  const std::size_t n = Values.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TJSValue& v = Values[i];
    std::string text;
    switch (v.tag()) {
      case TJSValue::Tag::Integer:
      case TJSValue::Tag::Int64: text = std::to_string(v.AsInteger()); break;
      case TJSValue::Tag::Boolean: text = v.AsBoolean() ? "true" : "false"; break;
      case TJSValue::Tag::Char:
      case TJSValue::Tag::WideChar: text = v.AsString(); break;
      case TJSValue::Tag::Extended: text = FloatToStrx(v.AsFloat()); break;
      case TJSValue::Tag::String: text = StrToJS(v.AsString()); break;
      case TJSValue::Tag::Currency: text = CurrencyToStrx(v.AsCurrency()); break;
      case TJSValue::Tag::Variant: text = VariantText(v.AsVariant(), true); break;
      case TJSValue::Tag::Object: {
        TExtObject* obj = v.AsObject();
        bool asFunction = i + 1 < n && Values[i + 1].tag() == TJSValue::Tag::Boolean && Values[i + 1].AsBoolean();
        // The next element is skipped even when it is not a Boolean.
        ++i;  // the flag element
        if (!obj) {
          // A null object gives "{}" only as the first text; later in the list it adds nothing,
          // and a trailing comma is removed at the end.
          if (!out.empty()) continue;
          text = "{}";
          break;
        }
        std::string command = obj->PopJSCommand();
        // A pending call becomes a function through WriteFunction and is taken out of the
        // response. Inside a JSFunction capture, a call on the object itself is embedded without
        // its semicolon. Otherwise the object's name is used.
        if (!command.empty() && asFunction) {
          text = obj->WriteFunction(command);
          obj->CheckSession();
          obj->FAttachedSession->RemoveJS(command);
        } else if (InJSFunction() && !command.empty() && StartsWith(command, obj->FJSName)) {
          text = command.substr(0, command.size() - 1);
          obj->CheckSession();
          obj->FAttachedSession->RemoveJS(command);
        } else {
          text = obj->FJSName;
        }
        break;
      }
      default: break;
    }
    out += text;
    // i already points past any flag, so no comma follows the last element.
    if (i + 1 < n) out += ',';
  }
  if (!out.empty() && out.back() == ',') out.pop_back();
  return out;
}

std::string TExtObject::VarToJSON(TExtObjectList* List) { return List ? List->FJSName : std::string(); }

std::string TExtObject::ParamsToString(const TJSValues& Values, bool AConfig, int AMaxParams, bool IsUrlParam) {
  const std::string separator = IsUrlParam ? "&" : ",";
  const std::string assign = IsUrlParam ? "=" : ":";
  const std::size_t n = Values.size();
  // Config mode reads name/value pairs, so it requires an even count and text names, and throws
  // before writing anything.
  if (AConfig && n % 2 != 0) throw EExtException("Param count must be even");
  if (AConfig)
    for (std::size_t i = 0; i < n; i += 2)
      if (!Values[i].IsText()) throw EExtException("Name parameter must be string");
  std::string out;
  bool separatorLast = false;
  std::size_t consumed = 0;
  for (std::size_t i = 0; i < n;) {
    if (AConfig) {
      std::string name = Values[i].AsString();
      i += 2;
      consumed += 2;
      // An empty name skips its pair, with no separator.
      if (name.empty()) continue;
      // A JS option name with a hyphen is quoted: data-id becomes "data-id".
      if (!IsUrlParam && Contains(name, "-")) name = kQ + name + kQ;
      out += name + assign;
    } else {
      ++i;
      ++consumed;
    }
    // Both forms read i-1: after i+=2 that is the pair's value, after ++i it is the current
    // element.
    const TJSValue& v = Values[AConfig ? i - 1 : i - 1];
    std::string text;
    switch (v.tag()) {
      case TJSValue::Tag::Integer:
      case TJSValue::Tag::Int64: text = std::to_string(v.AsInteger()); break;
      case TJSValue::Tag::Boolean: text = v.AsBoolean() ? "true" : "false"; break;
      case TJSValue::Tag::Char:
      case TJSValue::Tag::WideChar:
      case TJSValue::Tag::String: text = StrToJS(v.AsString()); break;
      case TJSValue::Tag::Extended: text = FloatToStrx(v.AsFloat()); break;
      case TJSValue::Tag::Pointer: text = v.AsPointer() ? "{}" : "null"; break;
      case TJSValue::Tag::Object: {
        TExtObject* obj = v.AsObject();
        if (!obj) {
          text = "null";
        } else {
          text = obj->FJSName;
          // An auto-disposed object is deleted once its name is read, so it must not be used after
          // this call.
          if (obj->FAutoDispose) delete obj;
        }
        break;
      }
      case TJSValue::Tag::Currency: text = CurrencyToStrx(v.AsCurrency()); break;
      case TJSValue::Tag::Variant: text = VariantText(v.AsVariant(), true); break;
      default: break;
    }
    if (IsUrlParam) {
      // The URL form drops one surrounding quote on each side, so "x" is sent as x.
      if (!text.empty() && text.front() == '"') text.erase(0, 1);
      if (!text.empty() && text.back() == '"') text.pop_back();
    }
    out += text;
    separatorLast = false;
    // Only the plain list honours AMaxParams: with 2 and three values, the output is "a,b".
    if (!AConfig && AMaxParams > 0 && consumed >= static_cast<std::size_t>(AMaxParams)) break;
    out += separator;
    separatorLast = true;
  }
  if (separatorLast) out.erase(out.size() - separator.size());
  return out;
}

std::string TExtObject::FormatParams(const std::string& MethodName, const TJSValues& Values) {
  std::string out;
  for (std::size_t i = 0; i < Values.size(); ++i) {
    const TJSValue& v = Values[i];
    // Even positions are names and odd positions are values; a trailing name gets "name=" with
    // nothing after it.
    if (i % 2 == 0) {
      if (!v.IsText()) {
        CheckSession();
        // A name that is not text is reported as a browser error dialog giving its 1-based place,
        // and the text built so far is returned.
        FAttachedSession->JSCode("Ext.Msg.show({title:" + kQ + "Error" + kQ + ",msg:" + kQ + "Ajax method: " +
                                 ConvertSpecialChars(MethodName) + " has an invalid parameter name in place #" +
                                 std::to_string(i + 1) + kQ + ",icon:Ext.Msg.ERROR,buttons:Ext.Msg.OK});");
        return out;
      }
      if (i > 0) out += '&';
      out += v.AsString() + "=";
      continue;
    }
    switch (v.tag()) {
      case TJSValue::Tag::Integer:
      case TJSValue::Tag::Int64: out += std::to_string(v.AsInteger()); break;
      case TJSValue::Tag::Boolean: out += v.AsBoolean() ? "true" : "false"; break;
      case TJSValue::Tag::Char:
      case TJSValue::Tag::WideChar: out += ConvertSpecialChars(v.AsString()); break;
      case TJSValue::Tag::Extended: out += FloatToStrx(v.AsFloat()); break;
      case TJSValue::Tag::Currency: out += CurrencyToStrx(v.AsCurrency()); break;
      case TJSValue::Tag::Variant: out += VariantText(v.AsVariant(), false); break;
      case TJSValue::Tag::String: out += SurroundAjaxParam(v.AsString()); break;
      case TJSValue::Tag::Object: {
        TExtObject* obj = v.AsObject();
        if (!obj) break;
        // Splices a browser-side expression into the quoted query: name "id" and an object with
        // pending "A.getValue();" give id="+A.getValue()+", inside the quotes that AjaxCode adds.
        out += kQ + "+" + (obj->FHasStatement ? obj->FJSName : obj->ExtractJSCommand()) + "+" + kQ;
        if (obj->FAutoDispose) delete obj;
        break;
      }
      default: break;
    }
  }
  return out;
}

// Ajax ------------------------------------------------------------------------------------

TExtObject* TExtObject::Ajax(const std::string& MethodName, const TJSValues& Params, const std::string& AuxParams,
                             bool IsEvent) {
  // The request is written as a top-level statement, so the in-function flag is cleared first.
  SetInJSFunction(false);
  // An event is sent through HandleEvent, with MethodName as its event name.
  AjaxCode(IsEvent ? "HandleEvent" : MethodName, MethodName, AuxParams, Params);
  return this;
}

TExtObject* TExtObject::Ajax(const TExtMethodRef& Method, const TJSValues& Params) {
  CheckSession();
  // An unpublished method writes the session's error message and no request.
  if (!FAttachedSession->IsMethodPublished(Method.Name)) {
    FAttachedSession->ErrorMessage("Ajax method not published");
    return this;
  }
  return Ajax(Method.Name, Params, "", false);
}

TExtObject* TExtObject::AjaxParamsText(const TExtMethodRef& Method, const std::string& ParamsText) {
  CheckSession();
  if (!FAttachedSession->IsMethodPublished(Method.Name)) {
    FAttachedSession->ErrorMessage("Ajax method not published");
    return this;
  }
  JSCode("Ext.Ajax.request({url:" + kQ + FAttachedSession->MethodURI(Method.Name) + kQ + ",params:{Ajax:1," +
         ParamsText + "},success:AjaxSuccess,failure:AjaxFailure" + (FAsyncCall ? "" : ",async:false") + "});");
  return this;
}

TExtObject* TExtObject::Ajax(const TExtMethodRef& Method, TExtObject* F) {
  return AjaxParamsText(Method, F ? F->ExtractJSCommand() : std::string());
}

void TExtObject::AjaxCode(const std::string& MethodName, const std::string& EventName, const std::string& AuxParams,
                          const TJSValues& Params, const std::string& RawParams) {
  CheckSession();
  // SameText compares without case, so "handleevent" also selects Ext.xR, which takes no URI.
  std::string call = SameText(MethodName, "HandleEvent")
                         ? std::string("Ext.xR(")
                         : "Ext.xReq(" + kQ + FAttachedSession->MethodURI(MethodName) + kQ + ",";
  std::string params = kQ + (RawParams.empty() ? "" : RawParams + "&") + FormatParams(MethodName, Params) + kQ;
  if (!AuxParams.empty()) params += "+" + AuxParams;
  // Example: method Save with {"id",5} gives Ext.xReq("<Save's URI>","id=5",N,"Save"), where N is
  // this object's name. AuxParams are appended outside the quotes as a JS concatenation, and
  // ",false" marks a synchronous call.
  JSCode(call + params + "," + FJSName + "," + kQ + EventName + kQ + (FAsyncCall ? "" : ",false") + ");");
}

std::string TExtObject::MethodURI(const TExtMethodRef& Method) {
  CheckSession();
  // Unpublished methods give an empty URI.
  if (!FAttachedSession->IsMethodPublished(Method.Name)) return "";
  return FAttachedSession->MethodURI(Method.Name);
}

std::string TExtObject::MethodURI(const TExtMethodRef& Method, const TJSValues& Params) {
  std::string uri = MethodURI(Method);
  if (!Params.empty()) uri += "?" + FormatParams(Method.Name, Params);
  return uri;
}

std::string TExtObject::MethodURI(const std::string& MethodName) {
  // This overload does not check publication.
  CheckSession();
  return FAttachedSession->MethodURI(MethodName);
}

std::string TExtObject::MethodURI(const std::string& MethodName, const TJSValues& Params) {
  std::string uri = MethodURI(MethodName);
  if (!Params.empty()) uri += "?" + FormatParams(MethodName, Params);
  return uri;
}

TExtFunction* TExtObject::RequestDownload(const TExtMethodRef& Method, const TJSValues& Params) {
  std::string query = Params.empty() ? std::string() : FormatParams(Method.Name, Params);
  // The download is returned as a function value; nothing is written until it is used.
  return JSFunction("Download.src=" + kQ + MethodURI(Method) + (query.empty() ? "" : "?" + query) + kQ + ";");
}

// TExtObjectList ----------------------------------------------------------------------------

TExtObjectList::TExtObjectList(TExtObject* Owner, const std::string& Attribute)
    : Attribute(Attribute), Owner(Owner) {
  // The list counts as created at once so that Free can destroy it; without a session it stays
  // nameless.
  FCreated = true;
  if (FAttachedSession) FJSName = NewJSName();
}

TExtObjectList::~TExtObjectList() {
  // The entries are moved out, and each entry's FOwnerList is cleared before Free so that its
  // destructor does not call Forget on this list. Entries marked NoOwner, and entries whose
  // creation was never written, stay alive.
  auto entries = std::move(FObjects);
  FObjects.clear();
  for (TExtObject* entry : entries) {
    if (!entry) continue;
    entry->FOwnerList = nullptr;
    if (!entry->FNoOwner) entry->Free(false);
  }
}

void TExtObjectList::Forget(TExtObject* Obj) {
  // Every matching slot is blanked but FCount is unchanged, so Objects may return null for that
  // index.
  for (int i = 0; i < FCount; ++i)
    if (FObjects[static_cast<std::size_t>(i)] == Obj) FObjects[static_cast<std::size_t>(i)] = nullptr;
}

void TExtObjectList::Add(TExtObject* Obj, int Index, bool NoOwner) {
  CheckSession();
  if (!Obj) return;
  TExtThread* session = FAttachedSession;
  // The first Add writes the array itself: as Attribute:[marker] inside an owner whose config is
  // still open, or as a registered variable when there is no owner. An owner whose config is
  // closed gets nothing here.
  if (FCount == 0) {
    if (Owner && Owner->IsConfigAvailable()) {
      Owner->JSCode(Attribute.str() + ":[" + ConfigMarker(FJSName) + "]", Owner->FJSName);
    } else if (!Owner) {
      JSCode(std::string(DeclareJS) + FJSName + "=[" + ConfigMarker(FJSName) + "];");
      session->AddToGarbage(FJSName, nullptr);
    }
  }
  // An object has one entry in one list, which it leaves when it goes: added
  // again (to this list or another) it moves, so that no list keeps a
  // pointer that nobody clears, or frees what another list frees too.
  if (Obj->FOwnerList != this) {
    if (Obj->FOwnerList) Obj->FOwnerList->Forget(Obj);
    // Capacity starts at 4 and doubles; slots past FCount are null.
    if (static_cast<std::size_t>(FCount) >= FObjects.size())
      FObjects.resize(FObjects.empty() ? 4 : FObjects.size() * 2, nullptr);
    FObjects[static_cast<std::size_t>(FCount++)] = Obj;
    Obj->FOwnerList = this;
  }
  // NoOwner is overwritten on every Add, even when the object was already in this list.
  Obj->FNoOwner = NoOwner;

  const std::string N = Owner ? Owner->FJSName : std::string();
  // The list's marker is indexed; the plain search only runs when it is absent.
  const bool listWritten = session->Response.FindConfigMarker(FJSName) != TJSResponse::npos ||
                           session->Response.contains(FJSName);
  // An object without a name takes a fresh sequence name here.
  if (Obj->FJSName.empty()) Obj->FJSName = NewJSName();
  const std::string& name = Obj->FJSName;
  std::string L;
  // When the object is already created and the array is already in the response, only the name is
  // written, or a pending clone call taken out of the response.
  if (Obj->FCreated && listWritten) {
    L = name;
    if (StartsWith(Obj->GetJSCommand(), name + ".clone")) L = Obj->ExtractJSCommand();
  } else {
    std::string pattern;
    if (!session->FIsAjax || !Owner) {
      // Outside Ajax, or for an ownerless list, the value is written as it stands.
      pattern = "%s";
    } else if (Obj->FCreated) {
      // During Ajax, a created object is added with owner.add(name), or owner.insert(Index,name)
      // when Index is not negative.
      pattern = Index < 0 ? N + ".add(" + name + ");" : N + ".insert(" + std::to_string(Index) + "," + name + ");";
    } else if (listWritten) {
      pattern = "%s";
    } else {
      // An uncreated object in an array not yet written is declared from the owner's add/insert
      // result, and its name is registered.
      pattern = std::string(DeclareJS) + name + "=" + N +
                (Index < 0 ? std::string(".add(%s);") : ".insert(" + std::to_string(Index) + ",%s);");
      session->AddToGarbage(name, nullptr);
    }
    std::string value;
    // Config objects are written by name; in "items" an object becomes a config literal with its
    // marker; elsewhere it becomes a new instance of its class.
    if (Obj->FISConfigObject)
      value = name;
    else if (Attribute.str() == "items")
      value = "{" + ConfigMarker(name) + "}";
    else
      value = "new " + Obj->GetExtClassName() + "({" + ConfigMarker(name) + "})";
    L = ReplaceAll(pattern, "%s", value);
  }
  // Marked created so that a later Add only writes its name.
  Obj->FCreated = true;
  // Passing the list's name as JSName makes the session target the list; the owner's name goes as
  // Owner.
  Obj->JSCode(L, FJSName, N);
}

}  // namespace zeb
