#pragma once
// TExtObject: the server side of every object that has a twin in the browser.
// It names the twin (a JS name unique in the session), writes its creation
// statement into the session's response, queues pending commands so that calls
// can be chained or used as values, and registers the twin so that browser
// events find it. TExtObjectList stands for a JS array such as "items".
//
// Objects are created in two steps, because the creation statement depends on
// the class (virtual calls do not reach a derived class from a constructor):
//
//   auto* panel = TExtObject::New<TExtPanel>();          // Create: writes "new Ext.panel.Panel({})"
//   auto* value = TExtObject::NewOwner<TExtObject>(panel); // value object, nothing written
//   panel->JSCode("title:\"x\"", panel->FJSName);         // config option while it is new
//   panel->JSCode(panel->FJSName + ".show();");           // statement
//
// Lifetime: objects are plain heap objects. `delete obj` always destroys one;
// obj->Free(CallDestroyJS) destroys it only when its creation statement was
// written. Destroying an object unlinks it from its list, the registry, its
// component's object list, its value owner and frees the value objects it made.
// Every object writes to the session context that was current on the thread
// that constructed it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "js/js_value.h"
#include "js/shared_text.h"

namespace zeb {

class TExtThread;
class TExtObjectList;
class TExtFunction;
class TComponent;

using TExtHandleEventIntercept = std::function<void(TExtObject* Sender, const std::string& EventName)>;

// Receives the events of the objects that name it as their interceptor
// (a component's helper, for every twin of the component).
class IExtEventInterceptor {
 public:
  virtual void InterceptEvent(TExtObject* Sender, const std::string& EventName) = 0;

 protected:
  ~IExtEventInterceptor() = default;
};

// An object's event interceptor, in one word: an interceptor object the slot
// does not own (the usual case: every twin of a component names the
// component's helper, which lives as long as the component), or a function
// it owns, made when one is set.
class TExtHandleEventInterceptSlot {
 public:
  TExtHandleEventInterceptSlot() = default;
  TExtHandleEventInterceptSlot(const TExtHandleEventInterceptSlot&) = delete;
  TExtHandleEventInterceptSlot& operator=(const TExtHandleEventInterceptSlot&) = delete;
  ~TExtHandleEventInterceptSlot() { Reset(); }
  TExtHandleEventInterceptSlot& operator=(TExtHandleEventIntercept Value);
  void SetInterceptor(IExtEventInterceptor* Target);
  explicit operator bool() const { return FBits != 0; }
  // The interceptor as a function (empty when none is set).
  TExtHandleEventIntercept Get() const;

 private:
  static constexpr std::uintptr_t OwnedFunction = 1;
  void Reset();
  std::uintptr_t FBits = 0;
};


// A component's list of JS objects, from which an object removes itself when it is destroyed.
class IExtObjectOwnerList {
 public:
  virtual void RemoveExtObject(TExtObject* Obj) = 0;

 protected:
  ~IExtObjectOwnerList() = default;
};

// A method of the session class that generated Ajax calls address by name.
struct TExtMethodRef {
  std::string Name;
};

// Declares the class name chain used by IsParent; the walk stops at TExtFunction.
#define ZEB_EXT_CLASS(ClassNameText, BaseClass)                                                  \
  std::string ClassName() const override { return #ClassNameText; }                             \
  bool IsParentClass(const std::string& CName) const override {                                 \
    return CName == #ClassNameText || BaseClass::IsParentClass(CName);                          \
  }

class TExtObject {
 public:
  // Binds the object to the calling thread's session context; writes nothing.
  explicit TExtObject(TExtObject* ValueOwner = nullptr);
  TExtObject(const TExtObject&) = delete;
  TExtObject& operator=(const TExtObject&) = delete;
  virtual ~TExtObject();

  // Factories: construct, then run the named constructor step.
  template <class T = TExtObject>
  static T* New() {
    T* obj = new T();
    obj->Create();
    return obj;
  }
  template <class T = TExtObject>
  static T* NewOwner(TExtObject* Owner) {
    T* obj = new T();
    obj->LinkValueOwner(Owner);
    obj->CreateOwner(Owner);
    return obj;
  }
  template <class T = TExtObject>
  static T* NewLocal() {
    T* obj = new T();
    obj->CreateLocal();
    return obj;
  }
  template <class T = TExtObject>
  static T* NewSingleton(const std::string& Attribute = "") {
    T* obj = new T();
    obj->CreateSingleton(Attribute);
    return obj;
  }
  template <class T = TExtObject>
  static T* NewInternal(TExtObject* Owner, const std::string& Attribute) {
    T* obj = new T();
    obj->CreateInternal(Owner, Attribute);
    return obj;
  }
  template <class T = TExtObject>
  static T* NewJSCreate(const std::string& ClassName) {
    T* obj = new T();
    obj->JSCreate(ClassName);
    return obj;
  }
  template <class T = TExtObject>
  static T* NewJSAddTo(const std::string& ClassName, TExtObjectList* List) {
    T* obj = new T();
    obj->JSAddTo(ClassName, List);
    return obj;
  }

  // Constructor steps -----------------------------------------------------------
  virtual void Create() { CreateOwner(nullptr); }
  void CreateOwner(TExtObject* Owner);
  void CreateExt(const std::string& ClassName);
  void CreateLocal();
  virtual void CreateSingleton(const std::string& Attribute);
  void CreateInternal(TExtObject* Owner, const std::string& Attribute);
  void JSCreate(const std::string& ClassName);
  void JSAddTo(const std::string& ClassName, TExtObjectList* List);
  // A variable holding the value of Method's pending command (name reserved, no object).
  void Init(TExtObject* Method);
  // A variable holding the value of Command (name registered with this object).
  void Init(const std::string& Command);

  // Class ---------------------------------------------------------------------------
  virtual std::string ClassName() const { return "TExtObject"; }
  virtual bool IsParentClass(const std::string& CName) const { return CName == "TExtObject"; }
  virtual std::string JSClassName() const { return "Object"; }
  virtual std::string GetExtClassName() const { return FExtClassName.empty() ? JSClassName() : FExtClassName.str(); }
  virtual void InitDefaults() {}
  virtual void HandleEvent(const std::string& EventName) { (void)EventName; }
  virtual TExtObject* DestroyJS();
  virtual std::string WriteFunction(const std::string& Command);
  virtual double ParamAsTDateTime(const std::string& Name);

  // Writing -------------------------------------------------------------------------
  void CreateVar(const std::string& JS);
  // Writes what CreateVar writes for a value no server object stands behind
  // (a listener function), in Session's response: the name is reserved in
  // its registry (DropFromGarbage frees it) and returned.
  static std::string DeclareVar(TExtThread* Session, const std::string& JS);
  // Routes a statement or config option through the command queue to the session.
  void JSCode(const std::string& JS, const std::string& JSName = "", const std::string& Owner = "");
  void AddTo(TExtObjectList* List);
  void Delete();
  TExtFunction* JSFunction(const std::string& Params, const std::string& Body);
  TExtFunction* JSFunction(const std::string& Body);
  void JSFunction(const std::string& Name, const std::string& Params, const std::string& Body);
  // Captures what Method writes as this object's function body.
  TExtObject* JSFunction(bool Silent, const std::function<void()>& Method);
  TExtObject* JSObject(const std::string& JSON, bool CurlyBracket = true);
  TExtObjectList* JSArray(const std::string& JSON, bool SquareBracket = true);
  std::string JSMethod(TExtObject* F);
  long long JSExpression(const std::string& Expression, const TJSValues& Values);
  long long JSExpression(TExtObject* F);
  std::string JSString(const std::string& Expression, const TJSValues& Values);
  std::string JSString(TExtObject* F);
  std::string AddJSReturn(const std::string& Expression, const TJSValues& Values, bool AsInteger);

  // Command queue -------------------------------------------------------------------
  void SetJSCommand(const std::string& Value);
  std::string GetJSCommand() const;
  std::string PopJSCommand();
  std::string ExtractJSCommand();

  // Queries ---------------------------------------------------------------------------
  bool ConfigAvailable(const std::string& JSName);
  bool IsConfigAvailable() { return ConfigAvailable(FJSName); }
  bool IsParent(const std::string& CName) const;
  double ParamAsDouble(const std::string& Name);
  bool ParamAsBoolean(const std::string& Name);
  void CheckSession();
  TExtThread* AttachedThread();
  int GetJSSeq() const;

  // Destruction -------------------------------------------------------------------
  // Destroys the object when its creation statement was written (after writing
  // the twin's destruction first when CallDestroyJS).
  void Free(bool CallDestroyJS);
  static void Free(TExtObject* Obj, bool CallDestroyJS) {
    if (Obj) Obj->Free(CallDestroyJS);
  }

  // Value encoding ---------------------------------------------------------------------
  std::string VarToJSON(const TJSValues& Values);
  std::string VarToJSON(TExtObjectList* List);
  std::string ParamsToString(const TJSValues& Values, bool AConfig = false, int AMaxParams = 0,
                             bool IsUrlParam = false);
  std::string FormatParams(const std::string& MethodName, const TJSValues& Values);

  // Ajax calls from generated code ---------------------------------------------------
  TExtObject* Ajax(const std::string& MethodName, const TJSValues& Params, const std::string& AuxParams,
                   bool IsEvent);
  TExtObject* Ajax(const TExtMethodRef& Method, const TJSValues& Params = {});
  TExtObject* Ajax(const TExtMethodRef& Method, TExtObject* F);
  // Ext.Ajax.request with the parameters given as JS object-body text.
  TExtObject* AjaxParamsText(const TExtMethodRef& Method, const std::string& ParamsText);
  void AjaxCode(const std::string& MethodName, const std::string& EventName, const std::string& AuxParams,
                const TJSValues& Params, const std::string& RawParams = "");
  std::string MethodURI(const TExtMethodRef& Method);
  std::string MethodURI(const TExtMethodRef& Method, const TJSValues& Params);
  std::string MethodURI(const std::string& MethodName);
  std::string MethodURI(const std::string& MethodName, const TJSValues& Params);
  TExtFunction* RequestDownload(const TExtMethodRef& Method, const TJSValues& Params = {});

  // Fields (named as the rest of the framework reads them) ---------------------------
  // The JS class name it was created with (empty: JSClassName()).
  TSharedText FExtClassName;
  TExtObjectList* FOwnerList = nullptr;
  IExtObjectOwnerList* FOwnerJSObjects = nullptr;
  // The server component (control or component) the object belongs to.
  TComponent* FAttachedComponent = nullptr;
  TExtThread* FAttachedSession = nullptr;
  std::string FJSName;
  std::string FJSCommand;
  TExtHandleEventInterceptSlot FHandleEventIntercept;
  // Lines of the session's JS name registry that hold this object.
  uint16_t FRegistryLines = 0;
  // The flags sit together, without padding between them.
  bool FNoOwner = false;
  bool FIsMobile = false;
  bool FLocal = false;
  bool FCreated = false;
  bool FJSForceDestroy = false;
  bool FJSAutoDestroy = false;
  bool FHasStatement = false;
  bool FISConfigObject = false;
  bool FAutoDispose = false;
  bool FAsyncCall = true;

 protected:
  void LinkValueOwner(TExtObject* Owner);
  std::string NewJSName();

 private:
  TExtObject* FValueOwner = nullptr;
  std::vector<TExtObject*> FValueObjects;
};

// An object that stands for a function or a command.
class TExtFunction : public TExtObject {
 public:
  using TExtObject::TExtObject;
  std::string ClassName() const override { return "TExtFunction"; }
  bool IsParentClass(const std::string&) const override { return false; }
};

// A JS array of objects, typically an owner's "items".
class TExtObjectList : public TExtFunction {
 public:
  // A bare list (value object); nothing is written.
  TExtObjectList() = default;
  // Create(Owner, Attribute): the array named Attribute of Owner; takes a generated
  // name when there is a session context.
  TExtObjectList(TExtObject* Owner, const std::string& Attribute);
  ~TExtObjectList() override;
  ZEB_EXT_CLASS(TExtObjectList, TExtFunction)

  void CreateSingleton(const std::string& Attribute) override { this->Attribute = Attribute; }
  // Adds Obj at the end (Index -1) or at Index in the browser.
  void Add(TExtObject* Obj, int Index = -1, bool NoOwner = false);
  int Count() const { return FCount; }
  TExtObject* Objects(int Index) const {
    return Index >= 0 && Index < FCount ? FObjects[static_cast<std::size_t>(Index)] : nullptr;
  }
  // Clears the entry of Obj (the first one that refers to it).
  void Forget(TExtObject* Obj);

  std::vector<TExtObject*> FObjects;
  int FCount = 0;
  // The owner's option the array stands for ("items"): a name the code chooses.
  TSharedText Attribute;
  TExtObject* Owner = nullptr;
};

}  // namespace zeb
