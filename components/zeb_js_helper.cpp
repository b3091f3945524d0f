// Writing code: templates, calls, assignments, config options and values.

#include "components/zeb_js_helper.h"

#include "components/zeb_interfaces.h"
#include "js/ext_exception.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_markers.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/component.h"

namespace zeb {

namespace {

std::string TrimRight(const std::string& S) {
  std::size_t End = S.size();
  while (End > 0 && static_cast<unsigned char>(S[End - 1]) <= ' ') --End;
  return S.substr(0, End);
}

}  // namespace

void TZebListenerName::Set(std::string_view Name) {
  if (Name.size() > MaxSize) throw EExtException("Listener name too long: " + std::string(Name));
  // Copies into the fixed buffer with no terminator; FSize holds the length.
  Name.copy(FText, Name.size());
  FSize = static_cast<unsigned char>(Name.size());
}

TZebEventObject::~TZebEventObject() {
  // The name is dropped from the session's garbage only when both a session and a name are set.
  if (FSession && !FJSEventName.empty()) FSession->DropFromGarbage(FJSEventName.str());
}

void TZebJSHelper::AddStatement(TExtObject* Twin, const std::string& Text) {
  // Uses the twin's thread, or the current session thread when Twin is null; with neither it
  // throws.
  TExtThread* Session = Twin ? Twin->AttachedThread() : CurrentSessionThread();
  if (!Session) throw EExtException("Attempt to access nil session reference");
  Session->AddJS(Text);
}

TZebJSHelper::TZebJSHelper(IZebCommon* Owner, bool IsWeb) : ICommon(Owner), FIsWeb(IsWeb) {}

TZebJSHelper::~TZebJSHelper() = default;

TExtObject* TZebJSHelper::GetDefaultJSComponent() {
  TExtObject* Twin = ICommon ? ICommon->GetJSComponent() : nullptr;
  if (!Twin) {
    std::string Message = "There is no Default JavaScript Object. ";
    if (TComponent* Owner = ICommon ? ICommon->GetInstance() : nullptr)
      Message += "[" + Owner->Name() + " : " + Owner->ClassName() + "]";
    // The message names the owner and its class when an owner is known.
    throw EExtException(Message);
  }
  return Twin;
}

void TZebJSHelper::JSCode(const std::string& Code, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  std::string Text = RemoveJSDelimeter(TrimRight(Code));
  // Each "\x01" in the code is replaced by the twin's JavaScript name, so a template can refer to
  // its own twin.
  Text = ReplaceAll(Text, "\x01", T->FJSName);
  T->JSCode(Text);
  T->FJSCommand.clear();
}

void TZebJSHelper::JSCall(const std::string& Method, const TJSValues& Params, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  T->JSCode(T->FJSName + "." + Method + "(" + T->ParamsToString(Params) + ");", T->ClassName());
}

void TZebJSHelper::JSCallVar(const std::string& VarName, const std::string& Method, const TJSValues& Params,
                             TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  // The end-of-creation mark is added after the assignment, as a second statement.
  AddStatement(T, VarName + "=" + T->FJSName + "." + Method + "(" + T->ParamsToString(Params) + ");");
  AddStatement(T, EndOfCreationScriptMark());
}

void TZebJSHelper::JSCallFunction(TExtObject* Function, const TJSValues& Params) {
  if (!FIsWeb || !Function) return;
  AddStatement(Function, "(" + Function->FJSName + ")(" + Function->ParamsToString(Params) + ");");
  // Function is deleted after its call is written, so the caller must not use it afterwards.
  delete Function;
}

void TZebJSHelper::JSCallGlobal(const std::string& Name, const TJSValues& Params) {
  if (!FIsWeb) return;
  TExtObject* T = ICommon ? ICommon->GetJSComponent() : nullptr;
  // Without a default twin, a local TExtObject only encodes the parameters and the statement goes
  // to the current session thread.
  TExtObject Encoder;
  AddStatement(T, Name + "(" + (T ? T : &Encoder)->ParamsToString(Params) + ");");
}

void TZebJSHelper::JSCallDefer(const std::string& Method, const TJSValues& Params, TExtObject* Twin, int Ms) {
  if (!FIsWeb) return;
  // An Ms of -1 means no delay: a plain call.
  if (Ms == -1) return JSCall(Method, Params, Twin);
  TExtObject* T = Target(Twin);
  T->JSCode("Ext.defer(function(){" + T->FJSName + "." + Method + "(" + T->ParamsToString(Params) + ");}," +
                std::to_string(Ms) + "," + T->FJSName + ");",
            T->ClassName());
}

void TZebJSHelper::JSCallGlobalDefer(const std::string& Name, const TJSValues& Params, int Ms) {
  if (!FIsWeb) return;
  if (Ms == -1) return JSCallGlobal(Name, Params);
  // Unlike JSCallGlobal this needs a default twin and throws without one.
  TExtObject* T = GetDefaultJSComponent();
  AddStatement(T, "Ext.defer(function(){" + Name + "(" + T->ParamsToString(Params) + ");}," + std::to_string(Ms) +
                      "," + T->FJSName + ");");
}

void TZebJSHelper::JSCallGlobalDefer(TExtObject* Function, int Ms) {
  if (!FIsWeb || !Function) return;
  AddStatement(Function, "Ext.defer(" + Function->FJSName + "," + std::to_string(Ms) + ");");
}

void TZebJSHelper::JSCallCatch(const std::string& Method, const std::string& ParamText, TExtObject* Twin) {
  if (!FIsWeb) return;
  // A leading '#' names a global function. Example: "#foo" with "1" writes try{foo(1)}catch(e){};
  // with no twin involved in the name.
  if (!Method.empty() && Method[0] == '#') {
    AddStatement(Twin ? Twin : (ICommon ? ICommon->GetJSComponent() : nullptr),
                 "try{" + Method.substr(1) + "(" + ParamText + ")}catch(e){};");
    return;
  }
  TExtObject* T = Target(Twin);
  T->JSCode("try{" + T->FJSName + "." + Method + "(" + ParamText + ")}catch(e){};", T->ClassName());
}

void TZebJSHelper::JSAssign(const std::string& Property, const TJSValues& Params, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  T->JSCode(T->FJSName + "." + Property + "=" + T->ParamsToString(Params) + ";", T->ClassName());
}

void TZebJSHelper::JSAssignText(const std::string& Property, const std::string& Text, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  T->JSCode(T->FJSName + "." + Property + "=" + Text + ";", T->ClassName());
}

void TZebJSHelper::JSConfig(const TJSValues& Pairs, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  const std::string Text = T->ParamsToString(Pairs, true);
  // Empty pairs add nothing to the config.
  if (!Text.empty()) T->JSCode(Text, T->FJSName);
}

void TZebJSHelper::JSConfig(const std::string& Option, const TJSValues& Params, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  T->JSCode(Option + ":" + T->ParamsToString(Params), T->FJSName);
}

void TZebJSHelper::JSConfigText(const std::string& Option, const std::string& Text, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  T->JSCode(Option + ":" + Text, T->FJSName);
}

void TZebJSHelper::JSProperty(const std::string& Option, const TJSValue& Value, TExtObject* Twin,
                              const std::string& Method) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  // The config option is written while the twin's config is still open; otherwise the setter is
  // called if Method is given, and with neither nothing is written.
  if (T->ConfigAvailable(T->FJSName))
    T->JSCode(Option + ":" + T->ParamsToString({Value}), T->FJSName);
  else if (!Method.empty())
    T->JSCode(T->FJSName + "." + Method + "(" + T->ParamsToString({Value}) + ");", T->ClassName());
}

void TZebJSHelper::JSCreateVar(const std::string& Name, const TJSValues& Params) {
  if (!FIsWeb) return;
  TExtObject Encoder;
  // With no parameters only "var Name;" is declared.
  AddStatement(nullptr, Params.empty() ? "var " + Name + ";" : "var " + Name + "=" + Encoder.ParamsToString(Params) + ";");
}

void TZebJSHelper::JSDeleteVar(const std::string& Name) {
  if (!FIsWeb) return;
  AddStatement(nullptr, "delete " + Name + ";");
}

void TZebJSHelper::JSAdd(const std::string& Code) {
  if (!FIsWeb) return;
  AddStatement(ICommon ? ICommon->GetJSComponent() : nullptr, Code);
}

void TZebJSHelper::JSAddListener(const std::string& Event, TExtObject* Function, TExtObject* Twin) {
  if (!FIsWeb || !Function) return;
  TExtObject* T = Target(Twin);
  T->JSCode(T->FJSName + ".on(" + StrToJS(Event) + "," + Function->FJSName + ");", T->ClassName());
}

void TZebJSHelper::JSAddListenerText(const std::string& Event, const std::string& FunctionText, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  T->JSCode(T->FJSName + ".on(" + StrToJS(Event) + "," + FunctionText + ");", T->ClassName());
}

void TZebJSHelper::JSAddElListener(const std::string& Event, TExtObject* Function, TExtObject* Twin,
                                   const std::string& Element) {
  if (!FIsWeb || !Function) return;
  TExtObject* T = Target(Twin);
  // An empty Element means the twin's "el".
  T->JSCode(T->FJSName + "." + (Element.empty() ? std::string("el") : Element) + ".on(" + StrToJS(Event) + "," +
                Function->FJSName + ");",
            T->ClassName());
}

// --- values -------------------------------------------------------------------------------------------

TExtObject* TZebJSHelper::JSFunction(const std::string& Command) {
  if (!FIsWeb) return nullptr;
  TExtObject* F = GetDefaultJSComponent()->JSFunction(Command);
  // Every value object is marked FAutoDispose; outside web mode these builders return nullptr,
  // which the call writers above accept.
  F->FAutoDispose = true;
  return F;
}

TExtObject* TZebJSHelper::JSFunction(const std::string& Params, const std::string& Body) {
  if (!FIsWeb) return nullptr;
  TExtObject* F = GetDefaultJSComponent()->JSFunction(Params, Body);
  F->FAutoDispose = true;
  return F;
}

TExtObject* TZebJSHelper::JSObject(const std::string& ConfigText) {
  if (!FIsWeb) return nullptr;
  TExtObject* O = GetDefaultJSComponent()->JSObject(ConfigText, true);
  O->FAutoDispose = true;
  return O;
}

TExtObject* TZebJSHelper::JSObject(const TJSValues& Pairs) {
  if (!FIsWeb) return nullptr;
  TExtObject* T = GetDefaultJSComponent();
  TExtObject* O = T->JSObject(T->ParamsToString(Pairs, true), true);
  O->FAutoDispose = true;
  // The pairs variant alone is also marked as a config object.
  O->FISConfigObject = true;
  return O;
}

TExtObject* TZebJSHelper::JSArray(const std::string& ItemsText) {
  if (!FIsWeb) return nullptr;
  TExtObject* A = GetDefaultJSComponent()->JSArray(ItemsText, true);
  A->FAutoDispose = true;
  return A;
}

TExtObject* TZebJSHelper::JSArray(const TJSValues& Items) {
  if (!FIsWeb) return nullptr;
  TExtObject* T = GetDefaultJSComponent();
  TExtObject* A = T->JSArray(T->ParamsToString(Items), true);
  A->FAutoDispose = true;
  return A;
}

TExtObject* TZebJSHelper::JSStatement(const std::string& Text) {
  if (!FIsWeb) return nullptr;
  TExtObject* S = GetDefaultJSComponent()->JSObject(Text, false);
  S->FAutoDispose = true;
  // Built as a non-config object and flagged as a statement, so it is written as code rather than
  // as a value.
  S->FHasStatement = true;
  return S;
}

bool TZebJSHelper::JSTypeIs(const std::string& Class, TExtObject* Twin) {
  if (!FIsWeb) return false;
  // Class names match case-insensitively; outside web mode both tests return false.
  return SameText(Target(Twin)->GetExtClassName(), Class);
}

bool TZebJSHelper::JSTypeHas(const std::string& Text, TExtObject* Twin) {
  if (!FIsWeb) return false;
  // A case-insensitive substring test of the twin's class name.
  return Contains(LowerCase(Target(Twin)->GetExtClassName()), LowerCase(Text));
}

}  // namespace zeb
