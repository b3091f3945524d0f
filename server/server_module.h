#pragma once
// The one server object per process: every server-wide setting, the folders,
// the log, the MIME table, the listener, and the start-up and shutdown steps.
// Other code reaches it through ZebServerInstance().
//
// Life: construct (defaults only), change settings or not, Startup() (runs
// FirstInit, the stored description, OnBeforeInit, post-initialisation,
// folders and the listener), serve, Shutdown() (also run by the destructor).

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "http/cache_folders.h"
#include "http/cache_resource_lock.h"
#include "platform/collection.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/critical_section.h"
#include "platform/icon.h"
#include "platform/published_properties.h"
#include "platform/string_list.h"
#include "server/logger.h"
#include "server/mime_table.h"
#include "server/registration.h"
#include "server/server_settings.h"

namespace zeb {

class THttpContext;
class THttpRequestInfo;
class THttpResponseInfo;
class TZebWebServer;
class TZebGUIServerStats;
class TZebGUIServerLimits;
class TZebGUIServerResources;
class TZebFloodList;
class TZebOwnFiles;
class TZebHTTPCompression;
class TZebFileServer;
class TZebThemeManager;
class IZebSession;
class IZebSessionLayer;

using TZebExceptionEvent = std::function<void(TObject* Sender, const std::exception& E, bool& Handled)>;
using TZebHTTPCommandEvent = std::function<void(THttpRequestInfo& ARequestInfo, THttpResponseInfo& AResponseInfo, bool& Handled)>;
using TZebHTTPDocumentEvent = std::function<void(const std::string& Document, const TStringList& InParams,
                                                 THttpRequestInfo& ARequestInfo, THttpResponseInfo& AResponseInfo,
                                                 bool& Handled)>;
using TZebControlPanelLoginEvent = std::function<void(TObject* Session, const std::string& User,
                                                      const std::string& Password, bool& LoginValid, int Attempt)>;
using TZebParseAuthenticationEvent =
    std::function<void(THttpContext& Context, const std::string& AuthType, const std::string& AuthData,
                       std::string& UserName, std::string& Password, bool& Handled)>;

class TZebGUIServerModule : public TComponent {
  ZEB_PUBLISHED_CLASS(TZebGUIServerModule)
 public:
  explicit TZebGUIServerModule(TComponent* AOwner = nullptr);
  ~TZebGUIServerModule() override;

  // --- life -----------------------------------------------------------------
  // The whole start-up; an exception is logged ("TZebGUIServerModule.Create")
  // and raised again.
  void Startup();
  // The whole orderly shutdown and its log lines; runs once.
  void Shutdown();
  // Called once by Startup outside design mode; applications call
  // InitServerModule(this) here.
  virtual void FirstInit() {}
  // The stored description of the application's module class (text form);
  // empty when the class stores nothing.
  virtual std::string StoredDescription() const { return ""; }

  // --- folders and client library roots ---------------------------------------
  const std::string& GetServerRoot() const { return FServerRoot; }
  void SetServerRoot(const std::string& Value);
  const std::string& GetTempFolder() const { return FTempFolder; }
  void SetTempFolder(const std::string& Value);
  const std::string& GetFilesFolder() const { return FFilesFolder; }
  void SetFilesFolder(const std::string& Value);
  const std::string& GetCacheFolder() const { return FCacheFolder; }
  void SetCacheFolder(const std::string& Value);
  const std::string& GetExtRoot() const { return FExtRoot; }
  void SetExtRoot(const std::string& Value);
  const std::string& GetZebRoot() const { return FZebRoot; }
  void SetZebRoot(const std::string& Value);
  const std::string& GetZebMobileRoot() const { return FZebMobileRoot; }
  void SetZebMobileRoot(const std::string& Value);
  const std::string& GetZebPackagesRoot() const { return FZebPackagesRoot; }
  void SetZebPackagesRoot(const std::string& Value);
  const std::string& GetFrameworkFilesRoot() const { return FFrameworkFilesRoot; }
  void SetFrameworkFilesRoot(const std::string& Value);

  // --- network ----------------------------------------------------------------
  uint16_t Port = 8077;
  TCollection Bindings;  // of TZebSocketBinding
  TZebSSL SSL;
  TZebHTTPServerOptions HTTPServerOptions;
  TZebHTTPCompression& Compression() { return *FCompression; }
  TStringList BlockedIPList;
  TStringList WhiteIPList;
  // Load balancers in front of this process: a request from one of these
  // addresses counts as coming from the client that its X-Forwarded-For
  // header names (addresses, limits, logs). "/trustedproxy=a,b" adds to it.
  TStringList TrustedProxyList;
  const std::string& GetUrlPath() const { return FUrlPath; }
  void SetUrlPath(const std::string& Value);
  const std::string& GetUrlReferer() const { return FUrlReferer; }
  void SetUrlReferer(const std::string& Value);
  std::string CharSet = "utf-8";
  TZebParseAuthenticationEvent OnParseAuthentication;

  // --- sessions and behaviour -------------------------------------------------
  int SessionTimeout = 300000;
  int AjaxTimeout = 15000;
  int GetIdleTimeoutSecs() const { return FIdleTimeoutSecs; }
  void SetIdleTimeoutSecs(int Value);
  bool AllowMultiIP = true;
  bool AsyncRequest = true;
  bool AllowWebMonitor = true;
  TZebGUIServerLimits& ServerLimits() { return *FServerLimits; }
  bool GetAutoCoInitialize() const { return FAutoCoInitialize; }
  void SetAutoCoInitialize(bool Value);
  TZebServerOptions Options{soAutoPlatformSwitch, soWipeShadowSessions, soDontCompressDownloads};
  TZebExServerOptions ExOptions;
  TZebConnectionFailureRecovery ConnectionFailureRecovery;
  TZebErrorTypes SuppressErrors;
  bool Enabled = true;
  // When several processes serve one site: one or two characters that begin
  // every session id of this process (the balancer routes by them) and name
  // its own cache, log and records folders. "/tag=X" sets it.
  std::string ProcessTag;

  // --- client page ------------------------------------------------------------
  std::string Title;
  std::string ExtJSVersion = "7.0.0";
  std::string ExtLocale = "[Auto]";
  TColor BGColor = 0x804000;
  TColor BGColorLogin = 0xFFFFFF;  // stored and read back only
  TZebIcon Favicon;                // empty = the built-in icon
  TZebFaviconOptions FaviconOptions{foVisible, foLocalCache};
  TZebImageFormat DefaultImageFormat = cfJpeg;
  bool UseGlobalImageCache = true;
  TZebMainFormDisplayMode MainFormDisplayMode = mfWindow;
  TStringList CustomFiles;
  TStringList CustomCSS;
  TStringList CustomMeta;
  bool IncludeFontAwesome4 = true;
  TZebServerMessages ServerMessages;
  TZebServerLogger ServerLogger;
  TZebISAPI ISAPIOptions;  // stored and read back only
  const std::string& GetZebGUIVersion() const { return FZebGUIVersion; }

  // --- events -----------------------------------------------------------------
  TNotifyEvent OnBeforeInit;
  TNotifyEvent OnServerStartup;
  TNotifyEvent OnBeforeShutdown;
  TZebExceptionEvent OnException;
  TZebHTTPCommandEvent OnHTTPCommand;
  TZebHTTPDocumentEvent OnHTTPDocument;
  TZebControlPanelLoginEvent OnControlPanelLogin;
  // An orderly stop that gave up waiting for requests (see
  // HTTPServerOptions.StopTimeoutSecs) calls this with the exit code after
  // its log lines, in place of the closing "Terminated" line, just before
  // the process ends (tests read the log here).
  std::function<void(int ExitCode)> OnStopAbandoned;

  // --- internal state ---------------------------------------------------------
  // Narrows what emptying the global cache removes to session folders.
  bool EraseSessionFoldersOnly = false;
  std::time_t GetStartTime() const { return FStartTime; }
  const std::string& GetProcessPath() const { return FProcessPath; }
  void SetProcessPath(const std::string& Value);
  const std::string& GetProcessName() const { return FProcessName; }
  void SetProcessName(const std::string& Value);
  const std::string& GetStartPath() const { return FStartPath; }
  // The start path: the process path when set, else the executable's folder.
  void DeriveStartPath();
  // Lower-cased process name with "." replaced by "_" (zebserver, tesvan1_exe),
  // followed by "-" and the process tag when there is one (zebserver-A).
  std::string ProcessCacheName() const;
  // The "records" folder under the start path (its tag's sub-folder when tagged).
  std::string GetRecordsPath() const;
  const std::string& GetExtJSURLSignature() const { return FExtJSURLSignature; }
  const std::string& GetThemeVersion() const { return FThemeVersion; }
  bool GetDebugMode() const { return FDebugMode; }
  bool GetKeepAlive() const { return FKeepAlive; }
  bool GetActivated() const { return FActivated; }
  int GetPortOverride() const { return FPortOverride; }
  // Name=value pairs of the "/name=value" command-line switches.
  const TStringList& GetCommandLineParams() const { return FCommandLine; }
  // The settings file read at start-up (absolute); empty when there was none.
  const std::string& GetSettingsFile() const { return FSettingsFile; }
  // Sessions created so far (interlocked).
  std::atomic<int32_t> SessionsCreated{0};

  const std::vector<TZebClassRef>& ModuleClassList() const { return FModuleClassList; }
  const TZebClassRef& MainModuleClass() const { return FMainModuleClass; }
  const TZebClassRef& MainFormClass(int Platform) const { return FMainFormClass[Platform == 1 ? 1 : 0]; }
  const TZebClassRef& LoginFormClass(int Platform) const { return FLoginFormClass[Platform == 1 ? 1 : 0]; }

  // --- paths (absolute, trailing "/") -----------------------------------------
  std::string ActiveServerRoot() const;
  std::string GetTempFolderPath() const;
  std::string GetFilesFolderPath() const;
  std::string GetCacheFolderPath() const;
  std::string GetGlobalCacheRootPath() const;
  std::string GetGlobalCachePath() const;
  std::string GetGlobalResourceCachePath() const;
  std::string GetExtFullPath() const;
  std::string GetTouchFullPath() const;
  std::string GetZebFullPath() const;
  std::string GetZebmFullPath() const;
  std::string GetZebPackagesFullPath() const;
  static std::string GetLogPath() { return "log/"; }
  // FrameworkFilesRoot, else $ZEB_FRAMEWORK_ROOT, else the executable's folder.
  std::string FrameworkDefaultRoot() const;

  // --- services ---------------------------------------------------------------
  TZebLogger& Logger() { return *FLogger; }
  TZebMimeTable& MimeTable() { return FMimeTable; }
  TZebGUIServerStats& Stats() { return *FStats; }
  TZebGUIServerResources& Resources() { return *FResources; }
  TZebFloodList& FloodList() { return *FFloodList; }
  // The files the server never serves under any name (settings, log, TLS
  // files, the executable); whoever adds an own file registers it here.
  TZebOwnFiles& OwnFiles() { return *FOwnFiles; }
  // True when Id was seen less than its time-out ago (see TZebFloodList).
  bool CheckFloodRecord(const std::string& Id, int64_t TimeoutMs);
  // The reply to an Ajax request of an expired session: the redirect script
  // to its referer once, then an empty string literal within five minutes.
  std::string HandleRestart(const std::string& Referer, const std::string& SessionId);
  TZebWebServer* WebServer() const { return FWebServer.get(); }
  // Static files (made after the folders are known; null before Startup).
  TZebFileServer* FileServer() const { return FFileServer.get(); }
  // Theme metrics and the list of installed themes, shared by all sessions.
  TZebThemeManager* ThemeManager() const { return FThemeManager.get(); }
  IZebSessionLayer* SessionLayer() const { return FSessionLayer.get(); }
  // Installs a session layer (normally made by the registered factory).
  void SetSessionLayer(std::unique_ptr<IZebSessionLayer> Layer);
  void Lock() { FServerLock.Enter(); }
  void Unlock() { FServerLock.Leave(); }
  TZebCriticalSection& ServerLock() { return FServerLock; }
  TZebCriticalSection& GlobalListLock() { return FGlobalListLock; }

  // Log line with the module's class name as category.
  void AddLog(const std::string& Message) { FLogger->AddLog(FClassName.empty() ? ClassName() : FClassName, Message); }

  // --- activity and termination ----------------------------------------------
  // Listening and not paused.
  bool GetActive() const;
  // Not active (paused): every new request gets 503 and the call returns once
  // the requests in progress have finished; the port stays bound. Active:
  // requests are served again, and a listener that was not listening starts.
  void SetActive(bool Value);
  // The module answers requests (not paused, not shutting down).
  bool ServesRequests() const { return !FNotActive.load(std::memory_order_relaxed); }
  bool GetTerminated() const { return FTerminated.load(); }
  // Sets the flag and wakes the main loop.
  void SetTerminated(bool Value);

  // --- exceptions (see logger options) -----------------------------------------
  // E null: the exception being handled (std::current_exception). Returns
  // whether OnException handled it.
  bool HandleException(TObject* Sender, const std::exception* E, bool AShowAlert, const std::string& ASource);
  bool HandleException(TObject* Sender, std::exception_ptr E, bool AShowAlert, const std::string& ASource);
  void LogException(TObject* Sender, const std::exception* E, const std::string& Src);
  void LogException(TObject* Sender, std::exception_ptr E, const std::string& Src);
  // Exceptions the listener reports on a connection, and on its listening thread.
  void H_OnIndyException(THttpContext& Context, std::exception_ptr E);
  void H_OnIndyListenException(std::exception_ptr E);

  // --- listener ----------------------------------------------------------------
  void InitWebServer(bool Activate);
  // Stops the listener: waits at most HTTPServerOptions.StopTimeoutSecs for
  // requests in progress; beyond it logs them and ends the process
  // (std::_Exit: their threads can neither be joined nor left behind).
  void ShutDownWebServer();
  // Application command and document hook of the router.
  bool HandleDocument(THttpRequestInfo& ARequest, THttpResponseInfo& AResponse);
  // The session path of the router: throttling, session lookup and request.
  IZebSession* HandleHTTPRequest(THttpRequestInfo& ARequest, THttpResponseInfo& AResponse, bool ASecure,
                                 bool& AHandled);
  void ProcessCustomHeaders(THttpResponseInfo& AResponse);
  // Waits while active requests are at or above ServerLimits.MaxRequests.
  void CheckWaitRequest();

  // --- string cache (URL mapping and the like) -----------------------------------
  // Empty when the name is not cached.
  std::string GetCachedString(const std::string& Name) const;
  void AddCachedString(const std::string& Name, const std::string& Value);

  // --- cache folders ------------------------------------------------------------
  // Empties the global cache folder and "records"; returns the files deleted.
  int EmptyGlobalCache();
  // The cache tree and its URLs (after Startup).
  TZebCacheFolders CacheFolders() const;
  // Deletions handed to the session manager's cache eraser, off the request
  // path: an ended session's cache folder, a file, a folder. False when
  // nothing was queued (see IZebSessionLayer::AddEraseJob).
  bool AddSessionEraseJob(const std::string& SessionId);
  bool AddFileEraseJob(const std::string& FileName);
  bool AddFolderEraseJob(const std::string& Folder);
  // The global file list: true when the caller must create FileName now and
  // call ResourceUnlock afterwards (TZebGlobalFileList).
  bool ResourceLock(const std::string& FileName, bool AGlobal, bool AIgnoreLocal = false);
  void ResourceUnlock(const std::string& FileName, bool AGlobal);
  TZebGlobalFileList& GlobalFileList() { return *FGlobalFileList; }
  void DoServerStartup();

  // Folders of the client libraries (after Startup).
  void InitFolders();
  void InitThemes();

 protected:
  void BeforeDestructionTasks();
  virtual void PostInit();

 private:
  friend void InitServerModule(TZebGUIServerModule* AServerModule);

  void LogLine(TObject* Sender, const std::string& Src, const std::string& Message);
  void AbandonStop(int Secs, const std::vector<std::string>& Requests);
  std::string FolderSetting(const std::string& Value, const std::string& Default) const;
  void ReadCommandLine();
  // After the module's own values: the settings file (/config=PATH, else
  // <process name>.zfm in the start path when present), then every /set:
  // argument. A wrong setting stops the start (ESettingsError).
  void ApplyOutsideSettings();
  // The switches /tag and /trustedproxy over stored and start-up values; a
  // tag that cannot lead session ids stops the start.
  void ApplyClusterSwitches();
  // Every numeric setting within its published range. Values written by name
  // (stored description, settings file, /set:) are checked as they are
  // written; this catches what the program set in code (OnBeforeInit).
  void CheckSettingRanges();
  int EmptyFolder(const std::string& Folder, bool SessionFoldersOnly, bool RemoveSelf);
  void WriteFavicon();
  void BuildFileServer();
  static std::string BuiltInFavicon();

  std::string FClassName;  // taken at start-up: the destructor no longer sees the derived class
  std::string FServerRoot;
  std::string FTempFolder = "temp/";
  std::string FFilesFolder = "files/";
  std::string FCacheFolder;
  std::string FExtRoot = "[ext]/";
  std::string FZebRoot = "[zeb]/";
  std::string FZebMobileRoot = "[zebm]/";
  std::string FZebPackagesRoot = "[zebpack]/";
  std::string FTouchRoot = "[touch]/";
  std::string FFrameworkFilesRoot;
  std::string FUrlPath;
  std::string FUrlReferer;
  int FIdleTimeoutSecs = 0;
  bool FAutoCoInitialize = false;
  std::string FZebGUIVersion = "0.0.0.0";

  // Translated roots (relative to the active server root unless absolute).
  std::string FExtPath, FTouchPath, FZebPath, FZebmPath, FZebPackagesPath;
  std::string FExtJSURLSignature;
  std::string FThemeVersion = "1.0";

  std::time_t FStartTime = 0;
  std::string FProcessPath;
  std::string FProcessName;
  std::string FStartPath;
  bool FDebugMode = false;
  bool FKeepAlive = true;
  bool FActivated = false;
  bool FServerEnabled = true;
  bool FStarted = false;
  bool FShutDown = false;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FNotActive{false};
  int FPortOverride = 0;
  std::string FPortSwitchError;  // a /port= that names no port: the start stops with this line
  TStringList FCommandLine;
  std::string FSettingsFile;
  int FSettingsAssignments = 0;
  std::atomic<uint32_t> FLastListenLogTick{0};
  bool FListenLogged = false;

  TZebClassRef FMainModuleClass;
  TZebClassRef FMainFormClass[2];
  TZebClassRef FLoginFormClass[2];
  std::vector<TZebClassRef> FModuleClassList;

  std::unique_ptr<TZebLogger> FLogger;
  TZebMimeTable FMimeTable;
  std::unique_ptr<TZebHTTPCompression> FCompression;
  std::unique_ptr<TZebGUIServerStats> FStats;
  std::unique_ptr<TZebGUIServerResources> FResources;
  std::unique_ptr<TZebGUIServerLimits> FServerLimits;
  std::unique_ptr<TZebFloodList> FFloodList;
  std::shared_ptr<TZebOwnFiles> FOwnFiles;
  std::unique_ptr<TZebFileServer> FFileServer;
  std::unique_ptr<TZebThemeManager> FThemeManager;
  std::unique_ptr<TZebWebServer> FWebServer;
  std::unique_ptr<IZebSessionLayer> FSessionLayer;
  std::map<std::string, std::string> FStringCache;
  mutable std::shared_mutex FStringCacheLock;  // many readers, one writer
  TZebCriticalSection FServerLock;
  TZebCriticalSection FGlobalListLock;
  std::unique_ptr<TZebGlobalFileList> FGlobalFileList;
};

// The calling thread's server module, else the process-wide one.
TZebGUIServerModule* ZebServerInstance();
void SetZebServerInstance(TZebGUIServerModule* Module);
// The process-wide module (set when the listener is initialised).
void SetZebGlobalServerInstance(TZebGUIServerModule* Module);

}  // namespace zeb
