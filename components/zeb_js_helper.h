#pragma once
// TZebJSHelper: the one place where a component writes JavaScript. It finds
// the component's default twin, puts the twin's name into code templates
// (character 1 stands for the twin, character 4 is dropped), writes config
// options, calls, assignments and global calls into the current response,
// collects config objects and arrays that are written as one option each,
// and keeps the component's event registry: a server handler becomes a
// browser listener that posts an Ajax event, and the event comes back to it.
//
//   Helper.JSCall("setTitle", {"Hello"});                 // T.setTitle("Hello");
//   Helper.JSProperty("disabled", true, nullptr, "setDisabled");
//   Helper.JSAddEvent("click", {"this", "%0.nm"}, Twin,
//                     TZebEventHandler::Of(this, &TMyControl::H_JSOnClick));
//
// Every operation does nothing (and value builders return nullptr) when the
// owner is not in web mode.

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "js/ext_object.h"
#include "js/shared_text.h"
#include "js/zeb_strings.h"

namespace zeb {

class IZebCommon;
class TComponent;

// A server-side event handler, with an identity so that it can be found and
// removed again (an object and a method, or a name given to a lambda). An
// object's method is kept as the object, the method's bytes and a caller
// that knows its class, so that a registration allocates nothing.
struct TZebEventHandler {
  using TFunction = std::function<void(TExtObject* Sender, const std::string& EventName, TZebStrings& Params)>;
  using TInvoke = void (*)(const TZebEventHandler& Self, TExtObject* Sender, const std::string& EventName,
                           TZebStrings& Params);
  struct TNamed {
    std::string Name;
    TFunction Fn;
  };
  const void* Data = nullptr;
  unsigned char Method[16] = {};
  TInvoke Invoke = nullptr;
  std::shared_ptr<const TNamed> Lambda;

  template <class T>
  static TZebEventHandler Of(T* Object, void (T::*Method)(TExtObject*, const std::string&, TZebStrings&)) {
    static_assert(sizeof Method <= sizeof TZebEventHandler::Method, "a method pointer of an unexpected size");
    TZebEventHandler H;
    H.Data = Object;
    std::memcpy(H.Method, &Method, sizeof Method);
    H.Invoke = [](const TZebEventHandler& Self, TExtObject* Sender, const std::string& Event, TZebStrings& Params) {
      void (T::*Bound)(TExtObject*, const std::string&, TZebStrings&);
      std::memcpy(&Bound, Self.Method, sizeof Bound);
      (static_cast<T*>(const_cast<void*>(Self.Data))->*Bound)(Sender, Event, Params);
    };
    return H;
  }
  // A lambda known by a name (unique for its owner).
  static TZebEventHandler Named(std::string Name, TFunction Fn) {
    TZebEventHandler H;
    H.Lambda = std::make_shared<const TNamed>(TNamed{std::move(Name), std::move(Fn)});
    return H;
  }
  bool Empty() const { return !Invoke && !Lambda; }
  // There is something to run.
  bool Callable() const { return Invoke || (Lambda && Lambda->Fn); }
  void operator()(TExtObject* Sender, const std::string& EventName, TZebStrings& Params) const {
    if (Invoke)
      Invoke(*this, Sender, EventName, Params);
    else if (Lambda && Lambda->Fn)
      Lambda->Fn(Sender, EventName, Params);
  }
  // The same object and method (or name); an empty handler matches any.
  bool Matches(const TZebEventHandler& Other) const {
    if (Empty() || Other.Empty()) return true;
    if (static_cast<bool>(Lambda) != static_cast<bool>(Other.Lambda)) return false;
    if (Lambda) return Lambda->Name == Other.Lambda->Name;
    return Data == Other.Data && std::memcmp(Method, Other.Method, sizeof Method) == 0;
  }
};

// The name of a listener function's variable: a generated name (a few hex
// digits between markers), kept inline rather than in a string.
class TZebListenerName {
 public:
  static constexpr std::size_t MaxSize = 23;
  // Raises for a name longer than MaxSize (generated names never are).
  void Set(std::string_view Name);
  std::string_view View() const { return {FText, FSize}; }
  std::string str() const { return std::string(View()); }
  bool empty() const { return FSize == 0; }

 private:
  char FText[MaxSize] = {};
  unsigned char FSize = 0;
};

// One registered listener: the event, an element of the twin (or none), the
// handler, the twin it listens on, and the name of the browser function's
// variable, which FSession (the session of the owner, which outlives it)
// keeps reserved until the registration goes. Event and element names are
// chosen by the server's code and shared between registrations.
struct TZebEventObject {
  TSharedText FEventName;
  TSharedText FEventElName;
  TZebEventHandler FEventHandler;
  TExtObject* FJSObject = nullptr;
  TZebListenerName FJSEventName;
  TExtThread* FSession = nullptr;
  ~TZebEventObject();
};

// The helper is the event interceptor of every twin of its owner: it hands
// the twin's events to the owner's HandleEventIntercept.
class TZebJSHelper final : public IExtEventInterceptor {
 public:
  TZebJSHelper(IZebCommon* Owner, bool IsWeb);
  ~TZebJSHelper();
  TZebJSHelper(const TZebJSHelper&) = delete;
  TZebJSHelper& operator=(const TZebJSHelper&) = delete;

  // The owner's default twin; raises "There is no Default JavaScript Object. [name : class]".
  TExtObject* GetDefaultJSComponent();

  // --- writing code (Twin nullptr: the default twin) -------------------------------------
  void JSCode(const std::string& Code, TExtObject* Twin = nullptr);
  void JSCall(const std::string& Method, const TJSValues& Params = {}, TExtObject* Twin = nullptr);
  // VarName=T.method(params);
  void JSCallVar(const std::string& VarName, const std::string& Method, const TJSValues& Params = {},
                 TExtObject* Twin = nullptr);
  // (F)(params); the function object is freed afterwards.
  void JSCallFunction(TExtObject* Function, const TJSValues& Params = {});
  void JSCallGlobal(const std::string& Name, const TJSValues& Params = {});
  // Ext.defer(function(){T.method(params);},ms,T); Ms -1: no defer.
  void JSCallDefer(const std::string& Method, const TJSValues& Params, TExtObject* Twin, int Ms);
  void JSCallGlobalDefer(const std::string& Name, const TJSValues& Params, int Ms);
  void JSCallGlobalDefer(TExtObject* Function, int Ms);
  // try{T.method(text)}catch(e){}; a name starting with "#" is global.
  void JSCallCatch(const std::string& Method, const std::string& ParamText, TExtObject* Twin = nullptr);
  void JSAssign(const std::string& Property, const TJSValues& Params, TExtObject* Twin = nullptr);
  void JSAssignText(const std::string& Property, const std::string& Text, TExtObject* Twin = nullptr);
  void JSConfig(const TJSValues& Pairs, TExtObject* Twin = nullptr);
  void JSConfig(const std::string& Option, const TJSValues& Params, TExtObject* Twin = nullptr);
  void JSConfigText(const std::string& Option, const std::string& Text, TExtObject* Twin = nullptr);
  // The option while the twin's config is open, else T.method(value); (nothing without a method).
  void JSProperty(const std::string& Option, const TJSValue& Value, TExtObject* Twin = nullptr,
                  const std::string& Method = "");
  void JSCreateVar(const std::string& Name, const TJSValues& Params = {});
  void JSDeleteVar(const std::string& Name);
  // Appends to the session's response (";" added unless it ends with ";" or "/").
  void JSAdd(const std::string& Code);
  void JSAddListener(const std::string& Event, TExtObject* Function, TExtObject* Twin = nullptr);
  void JSAddListenerText(const std::string& Event, const std::string& FunctionText, TExtObject* Twin = nullptr);
  // T.el.on("event",F); or T.<element>.on("event",F);
  void JSAddElListener(const std::string& Event, TExtObject* Function, TExtObject* Twin = nullptr,
                       const std::string& Element = "el");

  // --- values, freed once written ------------------------------------------------------------
  TExtObject* JSFunction(const std::string& Command);
  TExtObject* JSFunction(const std::string& Params, const std::string& Body);
  TExtObject* JSObject(const std::string& ConfigText);
  TExtObject* JSObject(const TJSValues& Pairs);
  TExtObject* JSArray(const std::string& ItemsText);
  TExtObject* JSArray(const TJSValues& Items);
  TExtObject* JSStatement(const std::string& Text);
  bool JSTypeIs(const std::string& Class, TExtObject* Twin = nullptr);
  bool JSTypeHas(const std::string& Text, TExtObject* Twin = nullptr);

  // --- collected config, written once per twin by LoadCompleted ----------------------------
  void JSConfigObject(const std::string& ObjectName, const TJSValues& Pairs, TExtObject* Twin = nullptr);
  void JSConfigObjectSub(const std::string& ObjectName, const std::string& SubOption, const TJSValues& Params,
                         TExtObject* Twin = nullptr);
  void JSConfigArray(const std::string& ArrayName, const TJSValues& Items, TExtObject* Twin = nullptr);
  void JSConfigPlugin(const std::string& Class, const TJSValues& Pairs, TExtObject* Twin = nullptr);
  // Pending ids, config objects and arrays become config options.
  void LoadCompleted();

  // --- ids ----------------------------------------------------------------------------------------
  void JSHackObject(TExtObject* Twin, const std::string& Id = "", bool NoOwner = false);
  // The DOM id of component-named ids: owner names from the form down, lower case, "_" + index.
  static std::string GetUniqueName(TComponent* Component, int Index);
  void SetNameAsId(bool Value) { FNameAsId = Value; }
  void SetNeedsId(bool Value) { FNeedsId = Value; }
  bool NameAsId() const { return FNameAsId; }

  // --- event registry -----------------------------------------------------------------------------
  void JSAddEvent(const std::string& Event, const TJSValues& Params, TExtObject* Twin,
                  const TZebEventHandler& Handler);
  void JSAddEvent(const std::string& Event, const TJSValues& Params, TExtObject* Scope, TExtObject* Twin,
                  const TZebEventHandler& Handler, const std::string& AuxStatement);
  void JSAddElEvent(const std::string& Event, const std::string& Element, const TJSValues& Params,
                    TExtObject* Twin, const TZebEventHandler& Handler);
  void JSRemoveEvent(const std::string& Event, TExtObject* Twin, const TZebEventHandler& Handler);
  bool JSHasEvent(const std::string& Event, TExtObject* Twin, const TZebEventHandler& Handler);
  // Every registration on the twin; with ServerOnly the browser listeners stay.
  void JSDeleteEvents(TExtObject* Twin, bool ServerOnly = false);
  int EventCount() const { return static_cast<int>(FEventHandlerList.size()); }
  // Runs the handlers; false when one of them destroyed the owner (the
  // helper must not be touched then).
  bool HandleEvent(const std::string& Event, TExtObject* Twin, TZebStrings& Params);
  void InterceptEvent(TExtObject* Sender, const std::string& EventName) override;

 private:
  struct TCollected {
    std::string TwinName;
    TExtObject* Twin;
    std::vector<std::pair<std::string, std::string>> Items;  // name, collected text
  };
  TExtObject* Target(TExtObject* Twin) { return Twin ? Twin : GetDefaultJSComponent(); }
  // A statement that does not start with the twin (global calls, variables):
  // appended to the response as it is.
  static void AddStatement(TExtObject* Twin, const std::string& Text);
  static void Collect(std::vector<TCollected>& List, TExtObject* Twin, const std::string& Name,
                      const std::string& Text);
  bool StillLive(const std::string& Name, TExtObject* Twin) const;
  void AddEventObject(const std::string& Event, const std::string& Element, const TJSValues& Params,
                      TExtObject* Scope, TExtObject* Twin, const TZebEventHandler& Handler,
                      const std::string& AuxStatement);
  TZebEventObject* FindEvent(const std::string& Event, TExtObject* Twin, const TZebEventHandler& Handler);
  void EraseEvent(TZebEventObject* EventObject, bool ServerOnly);

  std::vector<std::unique_ptr<TZebEventObject>> FEventHandlerList;
  std::unique_ptr<std::vector<TCollected>> FObjectList;
  std::unique_ptr<std::vector<std::pair<std::string, TExtObject*>>> FIdObjectList;
  std::unique_ptr<std::vector<TCollected>> FArrayList;
  IZebCommon* ICommon;
  bool FNeedsId = true;
  bool FIsWeb;
  bool FNameAsId = false;
};

}  // namespace zeb
