#pragma once
// The session context that every server object writes into while a request of
// its session is handled: the reply text (Response) with its insertion markers,
// the query parameters, the JS name registry, the name counter, the start-up
// page recordings and the detected language and browser.
//
// TIdExtSession -> TExtThread -> TZebGUISession (the session layer).
//
// Server objects never take the session as a parameter: they reach it through
// CurrentSessionThread() (js/thread_scope.h). Typical use by the pipeline:
//
//   session.BeginRequest(&request);      // current on this thread, Response empty
//   if (session.BeforeHandleRequest()) ... objects write through JSCode ...
//   std::string body = session.FinishResponse();
//   session.EndRequest();

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "js/ext_request.h"
#include "js/js_name_registry.h"
#include "js/js_response.h"
#include "js/js_string_utils.h"
#include "platform/format_settings.h"

namespace zeb {

class TExtObject;
class TZebGUISession;
class TZebGUIApplication;

enum class TBrowser { brUnknown, brIE, brFirefox, brChrome, brSafari, brOpera, brKonqueror };

class TIdExtSession {
 public:
  // Create: an empty context (no owner, id or address yet).
  TIdExtSession();
  // CreateInitialized: owner (the sessions list), session id and client address.
  TIdExtSession(void* Owner, std::string SessionId, std::string RemoteHost);
  TIdExtSession(const TIdExtSession&) = delete;
  TIdExtSession& operator=(const TIdExtSession&) = delete;
  virtual ~TIdExtSession();

  virtual std::string GetPathInfo();
  virtual void GetRemoteHost(const std::string& Host) { FRemoteHost = Host; }
  virtual bool BeforeHandleRequest() { return true; }
  virtual void AfterHandleRequest() {}
  virtual std::string GetRequestHeader(const std::string& Name);
  // Reports a failure of the current request; E is nullptr when there is no exception.
  virtual void OnError(const std::string& Msg, const std::exception* E) = 0;
  virtual void OnNotFoundError() {}
  virtual void SetPaths() {}
  virtual std::string MethodURI(const std::string& Name);
  virtual void HandleEvent() {}
  virtual void Home() = 0;
  virtual void Logout() { FLastTimeStamp = 0; }

  // Per request: makes this context current on the thread, empties Response and
  // loads the query parameters; EndRequest forgets the request.
  void BeginRequest(IExtRequest* Request);
  void EndRequest();
  IExtRequest* CurrentRequest() const { return FCurrentRequest; }

  // Value of a query parameter of the current request (raw, as received); empty if absent.
  std::string GetQuery(std::string_view Name) const;
  const std::vector<std::string>& Params() const { return FParams; }
  void SetParamsText(std::string_view RawQuery);

  // JS name registry. Names are stored without IdentDelim; lookups ignore it.
  void AddToGarbage(const std::string& Name, TExtObject* Obj);
  void DeleteFromGarbage(TExtObject* Obj, bool KeepReference);
  void DeleteFromGarbage(const std::string& Name);
  // The name's line goes (a name reserved for a value no object stands behind).
  void DropFromGarbage(const std::string& Name);
  TExtObject* FindObject(const std::string& Name) const;
  bool ExistsReference(const std::string& Name) const;
  std::size_t GarbageCount() const { return FGarbageCollector.Count(); }

  const std::string& SessionId() const { return FSessionId; }
  const std::string& RemoteHost() const { return FRemoteHost; }

  // The reply being built for the current request.
  TJSResponse Response;

  bool FNewThread = false;
  bool FIsXMLHttp = false;
  bool FIsUpload = false;
  bool FIsData = false;
  bool FIsAjax = false;
  int FSessionTimeout = 0;
  double FLastTimeStamp = 0;
  void* FOwner = nullptr;

 protected:
  // Frees every object still attached in the registry, last name first.
  void FreeGarbage();

  IExtRequest* FCurrentRequest = nullptr;
  std::vector<std::string> FParams;  // name=value lines
  std::string FSessionId;
  std::string FRemoteHost;

 private:
  TJSNameRegistry FGarbageCollector;
};

class TExtThread : public TIdExtSession {
 public:
  TExtThread();
  TExtThread(void* Owner, std::string SessionId, std::string RemoteHost);
  ~TExtThread() override;

  virtual std::string GetLocalePath() { return ""; }
  virtual std::string GetJSPath() { return "/ext"; }
  // Runs an event of an object: its interceptor when it has one, else its own handler.
  virtual void ObjectHandler(TExtObject* Obj, const std::string& Event);
  // The session layer links these to the concrete session and its application.
  virtual TZebGUISession* AsZebGUISession() { return nullptr; }
  virtual TZebGUIApplication* GetZebApplication() { return nullptr; }
  // The number and date formats of the session (the process-wide ones here).
  virtual const TFormatSettings& GetFormatSettings() { return ZebDefaultFormatSettings(); }

  void SetPaths() override;
  bool BeforeHandleRequest() override;
  void HandleEvent() override;

  // Response buffer -----------------------------------------------------------
  // Inserts a statement (text ending in ";", appended) or a config option
  // (inserted at the config marker of JSName). Owner, when given, replaces
  // JSName for moving referenced declarations forward.
  void JSCode(const std::string& JS, const std::string& JSClassName = "", const std::string& JSName = "",
              const std::string& Owner = "");
  void RelocateVar(const std::string& JS, const std::string& JSName, std::size_t P0);
  std::string JSConcat(const std::string& PrevCommand, const std::string& NextCommand);
  void RemoveJS(const std::string& JS);
  void RelocateObject(const std::string& Src, const std::string& Before);
  void RelocateObject(TExtObject* Src, TExtObject* Before);
  void AfterCreateJS(const std::string& JSName, const std::string& JS);
  // Appends a statement at the end: trimmed, ";" added unless it ends with ";" or "/".
  virtual void AddJS(const std::string& JS);
  // Upper-case hexadecimal of Sequence, which is then incremented.
  std::string GetSequence();
  std::string HandleJSReturns(const std::string& Text);
  void AddJSReturnMark(const std::string& Mark, const std::string& Expression);
  // Removes comments and markers and replaces the return marks; Response becomes
  // the finished text, which is also returned.
  std::string FinishResponse();
  // The comment removal step of finishing, on any text.
  static std::string RemoveJSComments(std::string_view Text);

  void ErrorMessage(const std::string& Msg, const std::string& Action = "");
  void ErrorMessage(const std::string& Msg, TExtObject* Action);
  void Alert(const std::string& Msg);

  // Start-up page recordings ---------------------------------------------------
  void SetLibrary(const std::string& Library = "", bool CSS = false, bool LoadAsync = false, bool Defer = false);
  // The tag SetLibrary appends for a library (its URL HTML-encoded; text
  // starting with "<" is taken as the tag itself).
  static std::string LibraryTag(const std::string& Library, bool CSS, bool LoadAsync, bool Defer);
  void SetCustomJS(const std::string& JS = "");
  void SetStyle(const std::string& Style = "");
  std::string GetStyle() const;
  void SetIconCls(const std::vector<std::string>& Names);
  void SetDependencies(const std::string& Text) { FDependencies = Text; }
  void SetScriptLoader(const std::string& Text) { FScriptLoader = Text; }

  // Methods of the session that generated Ajax calls may address by name.
  void PublishMethod(const std::string& Name, std::function<void()> Handler);
  bool IsMethodPublished(const std::string& Name) const;
  std::function<void()> FindPublishedMethod(const std::string& Name) const;

  const std::string& Language() const { return FLanguage; }
  const std::string& LanguageCountry() const { return FLanguageCountry; }
  TBrowser Browser() const { return FBrowser; }
  const std::string& Libraries() const { return FLibraries; }
  const std::string& CustomJS() const { return FCustomJS; }
  const std::string& Dependencies() const { return FDependencies; }
  const std::string& ScriptLoader() const { return FScriptLoader; }

  bool FShowObjectErrors = true;
  std::string FCustomHTML;
  std::string FCustomCSS;
  std::string FCustomMeta;
  std::string FLanguage;
  std::string FLanguageCountry;
  TBrowser FBrowser = TBrowser::brUnknown;
  std::vector<std::pair<std::string, std::string>> JSReturns;  // mark, expression
  int Sequence = 0;
  std::string CharSet = "utf-8";
  bool HTMLQuirksMode = false;
  std::string ImagePath = "/images";
  std::string ExtBuild = "ext-all";

 protected:
  std::string FDependencies;
  std::string FScriptLoader;
  std::string FStyle;
  std::string FLibraries;
  std::string FCustomJS;

 private:
  std::map<std::string, std::function<void()>, TextLess> FPublishedMethods;
};

}  // namespace zeb
