/*
 * Runs a server module's life in the process: the constructor builds the statistics, resource,
 * limit, flood and file lists and reads the "/name=value" switches. Startup then applies stored,
 * file and command-line settings, creates the cache folders, and builds the file server, the
 * themes and finally the listener. Shutdown runs once, stopping the listener and session layer and
 * emptying the global cache, and closes the log section PostInit opened. Folder settings are kept
 * as typed and resolved on demand against the active server root, and a thread slot and a global
 * slot record which module is current.
 */
#include "server/server_module.h"
#include "session/theme_manager.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "http/compression.h"
#include "http/flood_list.h"
#include "http/own_files.h"
#include "http/server_limits.h"
#include "http/server_resources.h"
#include "http/server_stats.h"
#include "http/static_files.h"
#include "http/terminate_page.h"
#include "http/web_server.h"
#include "platform/charset.h"
#include "platform/published_ranges.h"
#include "platform/stored_reader.h"
#include "platform/thread_value.h"
#include "server/exit_procedures.h"
#include "server/main_loop.h"
#include "server/path_translation.h"
#include "server/session_layer.h"
#include "server/settings_sources.h"
#include "server/tls_settings.h"
#include "server/version_resource.h"
#include "session/session_id.h"

namespace zeb {

namespace {

using TServerInstanceSlot = TThreadValue<TZebGUIServerModule>;

// Each run's log section starts with the opening line written by PostInit and ends with the
// closing one written by Shutdown or AbandonStop.
constexpr char kOpeningSeparator[] = ">--------------------------------------------------------------<";
constexpr char kClosingSeparator[] = "<-------------------------------------------------------------->";

// A debugger (or any tracer) is attached to the process.
bool DebuggerAttached() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line)) {
    // A non-zero TracerPid means a tracer is attached; the 10 skipped characters are "TracerPid:",
    // and a missing file or line reads as not traced.
    if (Line.rfind("TracerPid:", 0) == 0) return std::atoi(Line.c_str() + 10) != 0;
  }
  return false;
}


void CreateFolderOrThrow(const std::string& Path) {
  // Turns a false from ForceDirectories into an exception, so PostInit's sequence stops at the
  // first folder it cannot make.
  if (!ForceDirectories(Path)) throw std::runtime_error("Can not create folder: " + Path);
}

}  // namespace

// --- current server module -----------------------------------------------------

TZebGUIServerModule* ZebServerInstance() { return TServerInstanceSlot::Current(); }
void SetZebServerInstance(TZebGUIServerModule* Module) { TServerInstanceSlot::SetThread(Module); }
// SetThread affects only the calling thread; the global slot is the one the program entry and
// InitWebServer set for the whole process.
void SetZebGlobalServerInstance(TZebGUIServerModule* Module) { TServerInstanceSlot::SetGlobal(Module); }

// --- construction -----------------------------------------------------------------

TZebGUIServerModule::TZebGUIServerModule(TComponent* AOwner)
    : TComponent(AOwner),
      Bindings(TCollection::FactoryOf<TZebSocketBinding>(), this),
      FLogger(std::make_unique<TZebLogger>()),
      FCompression(std::make_unique<TZebHTTPCompression>()) {
  // Statistics are built over the compression object, which the member initialisers have already
  // made.
  FStats = std::make_unique<TZebGUIServerStats>(FCompression.get());
  // The first callback makes this module the calling thread's current one, and the second passes
  // resource errors to HandleException with this module as sender.
  FResources = std::make_unique<TZebGUIServerResources>(
      true, [this] { SetZebServerInstance(this); },
      [this](const std::exception& E, const std::string& Source) { HandleException(this, &E, false, Source); });
  // The limits and the flood list share FServerLock.
  FServerLimits = std::make_unique<TZebGUIServerLimits>(*FStats, FResources.get(), FServerLock);
  FFloodList = std::make_unique<TZebFloodList>(FServerLock);
  FOwnFiles = std::make_shared<TZebOwnFiles>();
  FGlobalFileList = std::make_unique<TZebGlobalFileList>(FGlobalListLock);
  FStartTime = std::time(nullptr);
  SetZebServerInstance(this);
  // The switches are read here, so a bad /port is already known when Startup runs and raises it.
  ReadCommandLine();
  std::string VersionError;
  FZebGUIVersion = ZebBuildVersion(&VersionError);
  // The logger has no path until Startup, so a version read error goes to standard error and
  // construction goes on.
  if (!VersionError.empty()) std::fprintf(stderr, "ReadRes: %s\n", VersionError.c_str());
}

TZebGUIServerModule::~TZebGUIServerModule() {
  try {
    Shutdown();
  } catch (...) {
    // Destruction never raises.
  }
  // The thread slot is cleared only if it still names this module, so another module stays
  // current.
  if (ZebServerInstance() == this) SetZebServerInstance(nullptr);
  TServerInstanceSlot::ClearGlobal(this);
  // The process's last line ("Terminated") goes to this module's log.
  ZebKeepTerminateLog(*FLogger);
}

void TZebGUIServerModule::ReadCommandLine() {
  FCommandLine.Clear();
  for (const std::string& Argument : ProcessArguments()) {
    const std::string Lower = AsciiLowerCase(Argument);
    // Only arguments that start with "/" and hold "=" are kept, without the "/": "/port=8080"
    // becomes "port=8080", while "/d" is skipped.
    if (Lower.rfind("/", 0) == 0 && Lower.find('=') != std::string::npos) FCommandLine.Add(Argument.substr(1));
  }
  // Reset first, so each call reflects only the current arguments.
  FPortOverride = 0;
  FPortSwitchError.clear();
  if (FCommandLine.IndexOfName("port") < 0) return;
  const std::string PortText = TrimText(FCommandLine.Values("port"));
  // Example: "/port=8080" sets the override to 8080; "/port=80x" leaves it 0 and builds the error
  // text that Startup raises.
  if (const std::optional<uint16_t> Value = ZebParsePort(PortText)) {
    FPortOverride = *Value;
    return;
  }
  // Shown as typed, on one line and not too long.
  std::string Shown = PortText.substr(0, 40) + (PortText.size() > 40 ? "..." : "");
  for (char& C : Shown)
    if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) C = ' ';
  FPortSwitchError = "\"/port=" + Shown + "\" is not a port: give a number from 1 to 65535";
}

void TZebGUIServerModule::ApplyOutsideSettings() {
  const TZebSettingsArguments Arguments = ZebReadSettingsArguments(ProcessArguments());
  // A file named by the arguments is made absolute and normalised, or kept as given when that
  // fails; otherwise "<start path><process name>.zfm" is used when it exists, e.g. "/opt/app/" and
  // "server" give "/opt/app/server.zfm".
  FSettingsFile.clear();
  if (!Arguments.ConfigFile.empty()) {
    std::error_code Error;
    const std::filesystem::path Absolute = std::filesystem::absolute(Arguments.ConfigFile, Error);
    FSettingsFile = Error ? Arguments.ConfigFile : Absolute.lexically_normal().string();
  } else if (const std::string Beside = IncludeTrailingPathDelimiter(FStartPath) + FProcessName + ".zfm";
             FileExists(Beside)) {
    FSettingsFile = Beside;
  }
  // The file is applied before the /set assignments, so an assignment wins over the file for the
  // same setting; the count feeds PostInit's log line.
  if (!FSettingsFile.empty()) ZebApplySettingsFile(*this, FSettingsFile);
  for (const std::string& Assignment : Arguments.Assignments) ZebApplySettingAssignment(*this, Assignment);
  FSettingsAssignments = static_cast<int>(Arguments.Assignments.size());
}

void TZebGUIServerModule::ApplyClusterSwitches() {
  const std::string Tag = TrimText(FCommandLine.Values("tag"));
  // /tag replaces the stored ProcessTag only when it is not blank.
  if (!Tag.empty()) ProcessTag = Tag;
  const std::string Proxies = FCommandLine.Values("trustedproxy");
  std::size_t From = 0;
  // Splits on commas up to and including the end: "a, ,b" adds "a" and "b", blank pieces and
  // addresses already listed are skipped, and the loop ends once From passes the length.
  while (From <= Proxies.size()) {
    std::size_t To = Proxies.find(',', From);
    if (To == std::string::npos) To = Proxies.size();
    const std::string Address = TrimText(Proxies.substr(From, To - From));
    if (!Address.empty() && TrustedProxyList.IndexOf(Address) < 0) TrustedProxyList.Add(Address);
    From = To + 1;
  }
  ProcessTag = TrimText(ProcessTag);
  if (ProcessTag.empty()) return;
  // Only the first 16 characters are echoed in the error; a valid tag gives the logger's module
  // folder a "-tag" suffix, so tagged processes log apart.
  if (!ZebIsValidProcessTag(ProcessTag))
    throw std::runtime_error("Invalid process tag \"" + ProcessTag.substr(0, 16) +
                             "\": one or two letters or digits from 1 to 9");
  FLogger->SetModuleFolderSuffix("-" + ProcessTag);
}

void TZebGUIServerModule::CheckSettingRanges() {
  const std::vector<TIntegerOutOfRange> Wrong = FindIntegersOutOfRange(*this);
  // Runs after every settings source; only the first out-of-range value is reported.
  if (!Wrong.empty()) throw ESettingsError(DescribeOutOfRange(Wrong.front()) + ", set by the program");
}

// --- setters --------------------------------------------------------------------------

std::string TZebGUIServerModule::FolderSetting(const std::string& Value, const std::string& Default) const {
  // Example: " data\\x " becomes "data/x/"; a blank value gives the default instead.
  const std::string Text = TrimText(NormalizePathDelimiters(Value));
  if (Text.empty()) return Default;
  return IncludeTrailingPathDelimiter(Text);
}

// An empty server root means the start path, see ActiveServerRoot.
void TZebGUIServerModule::SetServerRoot(const std::string& Value) { FServerRoot = FolderSetting(Value, ""); }
void TZebGUIServerModule::SetTempFolder(const std::string& Value) { FTempFolder = FolderSetting(Value, "temp/"); }
void TZebGUIServerModule::SetFilesFolder(const std::string& Value) { FFilesFolder = FolderSetting(Value, "files/"); }
void TZebGUIServerModule::SetCacheFolder(const std::string& Value) { FCacheFolder = FolderSetting(Value, ""); }
void TZebGUIServerModule::SetFrameworkFilesRoot(const std::string& Value) {
  FFrameworkFilesRoot = FolderSetting(Value, "");
}

void TZebGUIServerModule::SetExtRoot(const std::string& Value) {
  FExtRoot = FolderSetting(Value, "[ext]/");
  // Outside design the resolved folder is computed at once; InitFolders computes it again at
  // start-up from the same setting.
  if (!IsDesigning()) FExtPath = TranslateXRoot(FExtRoot, "ext", "ext-" + ExtJSVersion + "/", FrameworkDefaultRoot());
}

void TZebGUIServerModule::SetZebRoot(const std::string& Value) {
  FZebRoot = FolderSetting(Value, "[zeb]/");
  if (!IsDesigning()) FZebPath = TranslateXRoot(FZebRoot, "zeb", "zeb-" + FZebGUIVersion + "/", FrameworkDefaultRoot());
}

void TZebGUIServerModule::SetZebMobileRoot(const std::string& Value) {
  FZebMobileRoot = FolderSetting(Value, "[zebm]/");
  if (!IsDesigning())
    FZebmPath = TranslateXRoot(FZebMobileRoot, "zebm", "zebm-" + FZebGUIVersion + "/", FrameworkDefaultRoot());
}

void TZebGUIServerModule::SetZebPackagesRoot(const std::string& Value) {
  FZebPackagesRoot = FolderSetting(Value, "[zebpack]/");
  // The packages folder name is fixed rather than built from a version.
  if (!IsDesigning())
    FZebPackagesPath = TranslateXRoot(FZebPackagesRoot, "zebpack", "zebpackages-7.0.0/", FrameworkDefaultRoot());
}

void TZebGUIServerModule::SetUrlPath(const std::string& Value) {
  std::string Text = TrimText(Value);
  while (!Text.empty() && Text.front() == '/') Text.erase(0, 1);
  while (!Text.empty() && Text.back() == '/') Text.pop_back();
  // Example: " /app/ " gives "/app" and "/" gives "", so the result is empty or starts with one
  // "/" and has none at the end.
  FUrlPath = Text.empty() ? std::string() : "/" + Text;
}

void TZebGUIServerModule::SetUrlReferer(const std::string& Value) {
  const std::string Text = AsciiLowerCase(TrimText(Value));
  // The scheme check runs only in design; at run time any text is kept, lowercased.
  if (IsDesigning() && !Text.empty() && Text.rfind("http://", 0) != 0 && Text.rfind("https://", 0) != 0)
    throw std::runtime_error("UrlReferer should start with http:// or https://");
  FUrlReferer = Text;
}

void TZebGUIServerModule::SetIdleTimeoutSecs(int Value) {
  // Values from 1 to 29 become 30, e.g. 10 gives 30; 0 and negative values are kept as given.
  FIdleTimeoutSecs = (Value > 0 && Value < 30) ? 30 : Value;
}

// There is no component object model to initialise on this platform; the
// setting is kept for stored descriptions.
void TZebGUIServerModule::SetAutoCoInitialize(bool Value) { FAutoCoInitialize = Value; }

void TZebGUIServerModule::SetProcessPath(const std::string& Value) {
  // An empty value stays empty, so DeriveStartPath falls back to the executable's folder.
  FProcessPath = Value.empty() ? std::string() : IncludeTrailingPathDelimiter(NormalizePathDelimiters(Value));
}

void TZebGUIServerModule::SetProcessName(const std::string& Value) { FProcessName = Value; }

void TZebGUIServerModule::DeriveStartPath() { FStartPath = FProcessPath.empty() ? ExecutableFolder() : FProcessPath; }

std::string TZebGUIServerModule::ProcessCacheName() const {
  // Example: tag "A1" appends "-A1" to the logger's folder name, so each tag has its own global
  // cache.
  return TZebLogger::ModuleFolderName(FProcessName) + (ProcessTag.empty() ? "" : "-" + ProcessTag);
}

std::string TZebGUIServerModule::GetRecordsPath() const {
  // Each tag has its own records folder under the start path.
  return IncludeTrailingPathDelimiter(FStartPath) + "records/" + (ProcessTag.empty() ? "" : ProcessTag + "/");
}

void TZebGUIServerModule::SetSessionLayer(std::unique_ptr<IZebSessionLayer> Layer) { FSessionLayer = std::move(Layer); }

// --- paths --------------------------------------------------------------------------------

std::string TZebGUIServerModule::FrameworkDefaultRoot() const {
  // Chooses in order: the FrameworkFilesRoot setting, a non-empty ZEB_FRAMEWORK_ROOT environment
  // variable, then the executable's folder.
  if (!FFrameworkFilesRoot.empty()) return IncludeTrailingPathDelimiter(FFrameworkFilesRoot);
  if (const char* Root = std::getenv("ZEB_FRAMEWORK_ROOT"); Root && *Root)
    return IncludeTrailingPathDelimiter(NormalizePathDelimiters(Root));
  return ExecutableFolder();
}

std::string TZebGUIServerModule::ActiveServerRoot() const {
  // After PostInit FServerRoot is absolute, as it is resolved there against the start path.
  return IncludeTrailingPathDelimiter(FServerRoot.empty() ? FStartPath : FServerRoot);
}

// Example: root "/opt/app/" and "temp/" give "/opt/app/temp/"; an absolute setting is kept, and an
// empty cache setting gives the root itself.
std::string TZebGUIServerModule::GetTempFolderPath() const { return TranslateFullPath(ActiveServerRoot(), FTempFolder, true); }
std::string TZebGUIServerModule::GetFilesFolderPath() const { return TranslateFullPath(ActiveServerRoot(), FFilesFolder, true); }
std::string TZebGUIServerModule::GetCacheFolderPath() const { return TranslateFullPath(ActiveServerRoot(), FCacheFolder, true); }
// Cache paths nest as <cache folder>cache/<process cache name>/res/.
std::string TZebGUIServerModule::GetGlobalCacheRootPath() const { return GetCacheFolderPath() + "cache/"; }
std::string TZebGUIServerModule::GetGlobalCachePath() const { return GetGlobalCacheRootPath() + ProcessCacheName() + "/"; }
std::string TZebGUIServerModule::GetGlobalResourceCachePath() const { return GetGlobalCachePath() + "res/"; }
std::string TZebGUIServerModule::GetExtFullPath() const { return TranslateFullPath(ActiveServerRoot(), FExtPath, true); }
std::string TZebGUIServerModule::GetTouchFullPath() const { return TranslateFullPath(ActiveServerRoot(), FTouchPath, true); }
std::string TZebGUIServerModule::GetZebFullPath() const { return TranslateFullPath(ActiveServerRoot(), FZebPath, true); }
std::string TZebGUIServerModule::GetZebmFullPath() const { return TranslateFullPath(ActiveServerRoot(), FZebmPath, true); }
std::string TZebGUIServerModule::GetZebPackagesFullPath() const {
  return TranslateFullPath(ActiveServerRoot(), FZebPackagesPath, true);
}

// --- start-up ---------------------------------------------------------------------------------

void TZebGUIServerModule::Startup() {
  if (FStarted || FShutDown) return;  // once per module
  FClassName = ClassName();
  try {
    if (!IsDesigning()) {
      FirstInit();
      // A name and start path already set, as InitServerModule does, are kept; only gaps are
      // filled here.
      if (FProcessName.empty()) FProcessName = ExecutableFileName();
      if (FStartPath.empty()) DeriveStartPath();
      FLogger->SetRootPath(FStartPath);
      FLogger->SetPath(GetLogPath());
      FLogger->SetModuleName(FProcessName);
      FLogger->SetModuleNameInPath(true);
      FLogger->SetModuleId(-1);
      // System types are added before the framework's, and each add skips known extensions, so a
      // system pair wins over a framework pair for the same extension.
      FMimeTable.AddSystemTypes();
      FMimeTable.AddFrameworkTypes();
      ZebAddExitProcOnce("ZebTerminate", ZebTerminate);
      // A port switch that names no port must not start the server elsewhere.
      if (!FPortSwitchError.empty()) throw std::runtime_error(FPortSwitchError);
    }
    // The stored description is loaded before the outside settings, so the settings file, /set and
    // /port override stored values.
    const std::string Stored = StoredDescription();
    if (!Stored.empty()) LoadComponentFromText(*this, Stored);
    if (!IsDesigning()) {
      if (OnBeforeInit) OnBeforeInit(this);
      ApplyOutsideSettings();
      // The command-line switch /port=N wins over stored and start-up values.
      if (FPortOverride > 0) Port = static_cast<uint16_t>(FPortOverride);
      ApplyClusterSwitches();
      CheckSettingRanges();
      // Taken after all settings; the listener starts only if this and Enabled are both true when
      // InitWebServer runs.
      FServerEnabled = Enabled;
      if (!FSessionLayer) {
        // A layer given through SetSessionLayer beforehand is kept; the factory is used only when
        // none is set.
        if (TZebSessionLayerFactory Factory = SessionLayerFactory()) FSessionLayer = Factory(*this);
      }
      // FStarted is set only here, so a Startup that fails earlier leaves Shutdown with nothing to
      // close.
      FStarted = true;
    }
    PostInit();
  } catch (const std::exception& E) {
    HandleException(this, &E, false, "TZebGUIServerModule.Create");
    // Logged, then raised again; the program entry prints it and exits with code 1.
    throw;
  }
  if (IsDesigning()) return;
  try {
    InitFolders();
  } catch (const std::exception& E) {
    // A failed InitFolders is logged, and the start goes on with whatever paths were set.
    HandleException(this, &E, false, "InitFolders");
  }
  // The file server needs the folders InitFolders resolved; the listener comes last, so it starts
  // only once the file server and themes exist.
  BuildFileServer();
  InitThemes();
  InitWebServer(FServerEnabled && Enabled);
}

void TZebGUIServerModule::PostInit() {
  if (IsDesigning()) return;
  // FDebugMode also decides keep-alive in InitWebServer.
  FDebugMode = DebuggerAttached();
  FLogger->AddLog("", kOpeningSeparator);
  AddLog("Server First Init.");
  AddLog("Start Path = " + FStartPath);
  if (!FSettingsFile.empty()) AddLog("Settings File = " + FSettingsFile);
  if (FSettingsAssignments > 0) AddLog("Settings from /set: " + std::to_string(FSettingsAssignments));
  if (FDebugMode) AddLog("Debug Mode = ON");
  WhiteIPList.SetText(TrimText(WhiteIPList.Text()));
  // Derived again, after the stored and outside settings were applied.
  DeriveStartPath();
  FExtJSURLSignature = "/ext-" + ExtJSVersion + "/";
  // Example: start path "/opt/app/" with an empty server root gives "/opt/app/", and "www" gives
  // "/opt/app/www/".
  FServerRoot = TranslateFullPath(FStartPath, FServerRoot, true);
  FLogger->SetEnabled(ServerLogger.Enabled);
  // An unknown CharSet is logged and replaced by utf-8 rather than stopping the start.
  if (!CharSetSupported(CharSet)) {
    AddLog("CharSet \"" + CharSet + "\" is not known to the system; replies are sent in utf-8.");
    CharSet = "utf-8";
  }
  if (Options.Contains(soAllowSessionRecording)) FMimeTable.AddMimeType("urc", "text/record");
  try {
    // Each folder is made after its parent, and the first failure skips the rest, the favicon and
    // OnServerStartup, leaving one "PostInit" log line.
    CreateFolderOrThrow(GetCacheFolderPath());
    const std::string GlobalCache = GetGlobalCachePath();
    // A global cache left by an earlier run is emptied rather than made again.
    if (DirectoryExists(GlobalCache)) {
      const int Deleted = EmptyGlobalCache();
      if (Deleted > 0) AddLog("Global Cache Folder Erased. <" + std::to_string(Deleted) + "> Files deleted.");
    } else {
      CreateFolderOrThrow(GetGlobalCacheRootPath());
      CreateFolderOrThrow(GlobalCache);
    }
    CreateFolderOrThrow(GetGlobalResourceCachePath());
    CreateFolderOrThrow(GetTempFolderPath());
    CreateFolderOrThrow(GetFilesFolderPath());
    // Needs the global cache folder made above.
    WriteFavicon();
    DoServerStartup();
  } catch (const std::exception& E) {
    FLogger->AddLog("PostInit", E.what());
  }
}

void TZebGUIServerModule::DoServerStartup() {
  if (OnServerStartup) OnServerStartup(this);
}

void TZebGUIServerModule::InitFolders() {
  const std::string DefaultRoot = FrameworkDefaultRoot();
  FExtPath = TranslateXRoot(FExtRoot, "ext", "ext-" + ExtJSVersion + "/", DefaultRoot);
  // The touch path always equals the ext path.
  FTouchPath = FExtPath;
  FZebPath = TranslateXRoot(FZebRoot, "zeb", "zeb-" + FZebGUIVersion + "/", DefaultRoot);
  // The versioned folder is tried first, then the plain one: with version "7.1", "[zeb]/" gives
  // "zeb-7.1/" under the default root, else "zeb/". Without the mark both calls return the same
  // text.
  if (!DirectoryExists(TranslateFullPath(ActiveServerRoot(), FZebPath, true)))
    FZebPath = TranslateXRoot(FZebRoot, "zeb", "zeb/", DefaultRoot);
  FZebmPath = TranslateXRoot(FZebMobileRoot, "zebm", "zebm-" + FZebGUIVersion + "/", DefaultRoot);
  if (!DirectoryExists(TranslateFullPath(ActiveServerRoot(), FZebmPath, true)))
    FZebmPath = TranslateXRoot(FZebMobileRoot, "zebm", "zebm/", DefaultRoot);
  FZebPackagesPath = TranslateXRoot(FZebPackagesRoot, "zebpack", "zebpackages-7.0.0/", DefaultRoot);
  std::string ThemeVersion;
  // The theme version is ExtJSVersion, "-", then the first line of "#version.txt" trimmed, or
  // "1.0" when the file is missing or that line is blank.
  std::ifstream VersionFile(GetZebPackagesFullPath() + "#version.txt");
  if (VersionFile) std::getline(VersionFile, ThemeVersion);
  ThemeVersion = TrimText(ThemeVersion);
  FThemeVersion = ExtJSVersion + "-" + (ThemeVersion.empty() ? std::string("1.0") : ThemeVersion);
}

void TZebGUIServerModule::InitThemes() {
  TZebLogger* Log = FLogger.get();
  // Built from the zeb, zebm and packages folders InitFolders resolved.
  FThemeManager = std::make_unique<TZebThemeManager>(
      GetZebFullPath(), GetZebmFullPath(), GetZebPackagesFullPath(),
      [Log](const std::string& Category, const std::string& Message) { Log->AddLog(Category, Message); });
  FThemeManager->InitThemeList();
}

void TZebGUIServerModule::BuildFileServer() {
  TZebFileServerSettings Settings;
  Settings.UrlPath = FUrlPath;
  Settings.ServerRoot = ActiveServerRoot();
  Settings.StartPath = IncludeTrailingPathDelimiter(FStartPath);
  Settings.ExecutableFile = ExecutableFolder() + ExecutableFileName();
  Settings.ExtPath = GetExtFullPath();
  Settings.ExtJSVersion = ExtJSVersion;
  Settings.ZebPath = GetZebFullPath();
  Settings.ZebVersion = FZebGUIVersion;
  Settings.PackagesPath = GetZebPackagesFullPath();
  Settings.ThemeVersion = FThemeVersion;
  // The cache root is passed only when a cache folder is set.
  Settings.CacheRootPath = FCacheFolder.empty() ? std::string() : GetGlobalCacheRootPath();
  Settings.TempFolderPath = GetTempFolderPath();
  Settings.FilesFolderPath = GetFilesFolderPath();
  Settings.RecordsPath = GetRecordsPath();
  // The log path is the start path followed by GetLogPath.
  Settings.LogPath = Settings.StartPath + GetLogPath();
  Settings.AllowSessionRecording = Options.Contains(soAllowSessionRecording);
  Settings.DontCompressDownloads = Options.Contains(soDontCompressDownloads);
  // Whether TLS is on or not, its files are never content; nor are the
  // settings file and the log.
  if (!FSettingsFile.empty()) FOwnFiles->AddFile(FSettingsFile);
  for (const std::string* File : {&SSL.SSLOptions.CertFile, &SSL.SSLOptions.KeyFile, &SSL.SSLOptions.RootCertFile})
    if (!File->empty()) FOwnFiles->AddFile(TranslateFullPath(FStartPath, *File, false));
  FOwnFiles->AddFile(Settings.ExecutableFile);
  FOwnFiles->AddFolder(Settings.LogPath);
  // The logger's own folder is added as well only when it differs from the one above.
  if (FLogger->GetRootPath() + FLogger->GetPath() != Settings.LogPath)
    FOwnFiles->AddFolder(FLogger->GetRootPath() + FLogger->GetPath());
  Settings.OwnFiles = FOwnFiles;
  TZebLogger* Log = FLogger.get();
  FFileServer = std::make_unique<TZebFileServer>(
      Settings, FMimeTable, *FCompression, FStats.get(),
      [Log](const std::string& Category, const std::string& Message) { Log->AddLog(Category, Message); });
  FFileServer->SetFileProvider([this](const std::string& LocalPath, bool Make) {
    // Without a session layer every cache file request answers false.
    return FSessionLayer && FSessionLayer->ProvideCacheFile(LocalPath, Make);
  });
}

// --- listener ---------------------------------------------------------------------------------

void TZebGUIServerModule::InitWebServer(bool Activate) {
  const std::string PortText = std::to_string(Port);
  AddLog("Starting HTTP Server on Port: " + PortText + "...");
  SetZebGlobalServerInstance(this);
  try {
    FWebServer = std::make_unique<TZebWebServer>(this, Title, ServerLimits().MaxConnections, SessionTimeout, Port);
    // Keep-alive is off when a debugger is attached and DisableKeepAliveInDebugMode is set;
    // otherwise it follows KeepAlive.
    FKeepAlive = (FDebugMode && HTTPServerOptions.DisableKeepAliveInDebugMode) ? false : HTTPServerOptions.KeepAlive;
    FWebServer->KeepAlive = FKeepAlive;
    std::vector<THttpBinding> Listen;
    for (int I = 0; I < Bindings.Count(); ++I) {
      const auto& Item = Bindings.ItemAs<TZebSocketBinding>(I);
      Listen.push_back(THttpBinding{Item.IP, Item.Port, Item.IPVersion == Id_IPv6, false});
    }
    // With no bindings configured, one plain binding on Port with an empty IP is used.
    if (Listen.empty()) Listen.push_back(THttpBinding{"", Port, false, false});
    if (OnParseAuthentication) FWebServer->Server().OnParseAuthentication = OnParseAuthentication;
    if (SSL.Enabled) {
      std::vector<std::string> Notes;
      FWebServer->Tls = ZebTlsOptionsFromSettings(SSL, FStartPath, Notes);
      for (const std::string& Note : Notes) AddLog(Note);
      const bool NoSSLBindings = SSL.SSLBindings.Count() == 0;
      // Without SSL bindings, a binding speaks TLS when SSLPort is 0 or equals its port; with SSL
      // bindings, when its port is among theirs.
      auto SpeaksTls = [&](uint16_t BindingPort) {
        if (NoSSLBindings) return SSL.SSLPort == 0 || SSL.SSLPort == BindingPort;
        for (int I = 0; I < SSL.SSLBindings.Count(); ++I)
          if (SSL.SSLBindings.ItemAs<TZebSocketBinding>(I).Port == BindingPort) return true;
        return false;
      };
      for (THttpBinding& Binding : Listen) Binding.Secure = SpeaksTls(Binding.Port);
      if (NoSSLBindings) {
        // Example: Port 8080 and SSLPort 8443 keep 8080 plain and add a TLS binding on 8443;
        // SSLPort 0 or 8080 turns 8080 itself to TLS and adds nothing.
        if (SSL.SSLPort != 0 && SSL.SSLPort != Port) Listen.push_back(THttpBinding{"", SSL.SSLPort, false, true});
      } else {
        for (int I = 0; I < SSL.SSLBindings.Count(); ++I) {
          const auto& Item = SSL.SSLBindings.ItemAs<TZebSocketBinding>(I);
          Listen.push_back(THttpBinding{Item.IP, Item.Port, Item.IPVersion == Id_IPv6, true});
        }
      }
    }
    FWebServer->Bindings = Listen;
    // Without Activate the listener is built with its bindings but not started, and FActivated
    // stays false.
    if (Activate) {
      FWebServer->Activate();
      FActivated = true;
      AddLog("HTTP Server Started on Port: " + PortText);
    }
  } catch (const std::exception& E) {
    HandleException(this, &E, false, "InitWebServer");
    // Without its listener the server serves nothing: the start stops (the
    // program writes the one line and exits with 1), so that a service
    // manager sees the failure and its restart policy applies.
    throw;
  }
}

void TZebGUIServerModule::ShutDownWebServer() {
  if (!FWebServer) return;
  AddLog("Stopping HTTP Server.");
  try {
    const int Secs = HTTPServerOptions.StopTimeoutSecs;
    // Example: StopTimeoutSecs 5 gives 5000 ms, while 0 or a negative value passes 0 ms; requests
    // still running after the stop come back as descriptions.
    const std::vector<std::string> Abandoned =
        FWebServer->Stop(std::chrono::milliseconds(Secs > 0 ? int64_t{Secs} * 1000 : 0));
    // AbandonStop ends with _Exit, so the lines below run only when nothing was abandoned.
    if (!Abandoned.empty()) AbandonStop(Secs, Abandoned);
  } catch (const std::exception& E) {
    LogException(nullptr, &E, "ShutDownWebServer");
  }
  // The listener object is released even when Stop raised.
  FWebServer.reset();
  FActivated = false;
  AddLog("HTTP Server Stopped.");
}

void TZebGUIServerModule::AbandonStop(int Secs, const std::vector<std::string>& Requests) {
  AddLog("Stop timed out after " + std::to_string(Secs) + " s: " + std::to_string(Requests.size()) +
         " request(s) still running are abandoned.");
  // One log line per abandoned request; the logger's repeats are flushed before the process ends.
  for (const std::string& Request : Requests) AddLog("Abandoned request: " + Request + ".");
  FLogger->FlushRepeats(true);
  AddLog("Server Shutdown Forced.");
  FLogger->AddLog("", kClosingSeparator);
  // Their threads cannot be joined nor their sessions freed: the process
  // ends here, without the rest of the orderly steps.
  if (OnStopAbandoned) {
    OnStopAbandoned(0);
  } else {
    // The closing line goes into this module's log, as after an orderly end.
    ZebKeepTerminateLog(*FLogger);
    ZebTerminate(0);
  }
  // std::_Exit runs no destructors or exit handlers, and is reached if the hook or ZebTerminate
  // returns.
  std::_Exit(0);
}

// Needs a listener that exists and is active, and a module that serves requests.
bool TZebGUIServerModule::GetActive() const { return FWebServer && FWebServer->Active() && ServesRequests(); }

void TZebGUIServerModule::SetActive(bool Value) {
  // FNotActive is recorded even without a listener; when the listener still reports active on
  // resume, clearing it is the whole resume.
  FNotActive = !Value;
  if (!FWebServer) return;
  if (!Value) {
    // Paused, the listener keeps its port and answers every new request with
    // 503: clients and proxies see a server that is busy rather than gone,
    // and no other program can take the port before the listener resumes.
    FWebServer->WaitRequests();
  } else if (!FWebServer->Active()) {
    FWebServer->Activate();
  }
}

void TZebGUIServerModule::SetTerminated(bool Value) {
  FTerminated = Value;
  // Wakes the main loop so it sees the flag at once rather than on its next wake.
  ZebWakeMainLoop();
}

// --- shutdown ---------------------------------------------------------------------------------

void TZebGUIServerModule::BeforeDestructionTasks() {
  // Marks the module current for the thread that shuts it down.
  SetZebServerInstance(this);
  FNotActive = true;
  AddLog("Shutting Down Server.");
  if (OnBeforeShutdown) {
    // A failing OnBeforeShutdown is logged, and the shutdown goes on.
    try {
      OnBeforeShutdown(this);
    } catch (const std::exception& E) {
      AddLog(E.what());
    }
  }
  try {
    // The listener stops before the session layer is shut down and released.
    ShutDownWebServer();
    if (FSessionLayer) {
      FSessionLayer->Shutdown();
      FSessionLayer.reset();
    }
  } catch (const std::exception& E) {
    AddLog(E.what());
  }
}

void TZebGUIServerModule::Shutdown() {
  if (FShutDown) return;
  // Set before any step, so a second call, such as from the destructor, returns at once.
  FShutDown = true;
  FNotActive = true;
  if (!FStarted) {
    // Never started: nothing was logged or created, nothing to close.
    FWebServer.reset();
    FSessionLayer.reset();
    return;
  }
  BeforeDestructionTasks();
  try {
    if (ZebServerInstance() == this) SetZebServerInstance(nullptr);
    // The global cache emptied at start-up is emptied again on the way out.
    EmptyGlobalCache();
  } catch (const std::exception& E) {
    AddLog(E.what());
  }
  FLogger->FlushRepeats(true);
  AddLog("Server Shutdown Completed.");
  FLogger->AddLog("", kClosingSeparator);
}

// --- cache folders -----------------------------------------------------------------------------

int TZebGUIServerModule::EmptyFolder(const std::string& Folder, bool SessionFoldersOnly, bool RemoveSelf) {
  const std::string Path = IncludeTrailingPathDelimiter(NormalizePathDelimiters(Folder));
  // Refuses the file-system root; an empty Folder becomes "/" above and is refused too.
  if (Path.empty() || Path == "/" || Path == "//") return 0;
  int Deleted = 0;
  try {
    DIR* Directory = ::opendir(Path.c_str());
    if (!Directory) return 0;
    // Entries are listed and the directory closed before anything is deleted; lstat means a link
    // to a folder is removed as a file, not followed.
    std::vector<std::pair<std::string, bool>> Entries;
    while (dirent* Entry = ::readdir(Directory)) {
      const std::string Name = Entry->d_name;
      if (Name == "." || Name == "..") continue;
      struct stat Info {};
      if (::lstat((Path + Name).c_str(), &Info) != 0) continue;
      Entries.emplace_back(Name, S_ISDIR(Info.st_mode));
    }
    ::closedir(Directory);
    for (const auto& [Name, IsFolder] : Entries) {
      const std::string Full = Path + Name;
      if (IsFolder) {
        // With SessionFoldersOnly, subfolders whose names have 10 or fewer characters (e.g. "res")
        // are kept; inside a folder being removed, everything goes.
        if (SessionFoldersOnly && Name.size() <= 10) continue;
        Deleted += EmptyFolder(Full, false, true);
      } else {
        // Files named with a leading "." are kept, so a folder holding one cannot be removed and
        // logs an error.
        if (Name.front() == '.') continue;
        if (::unlink(Full.c_str()) == 0)
          ++Deleted;
        else
          FLogger->AddLog("", "Error deleting file: \"" + Full + "\" [OS Error:" + std::to_string(errno) + "]");
      }
    }
    if (RemoveSelf && ::rmdir(Path.c_str()) != 0)
      FLogger->AddLog("", "Error deleting folder: \"" + Path + "\" [OS Error:" + std::to_string(errno) + "]");
  } catch (const std::exception& E) {
    FLogger->AddLog("EmptyFolder: ", E.what());
  }
  // Counts deleted files only, not folders.
  return Deleted;
}

int TZebGUIServerModule::EmptyGlobalCache() {
  // Neither the global cache folder nor the records folder itself is removed, only their contents.
  int Deleted = EmptyFolder(GetGlobalCachePath(), EraseSessionFoldersOnly, false);
  Deleted += EmptyFolder(GetRecordsPath(), false, false);
  return Deleted;
}

TZebCacheFolders TZebGUIServerModule::CacheFolders() const {
  return TZebCacheFolders(GetGlobalCachePath(), ProcessCacheName(), FExtJSURLSignature);
}

bool TZebGUIServerModule::AddSessionEraseJob(const std::string& SessionId) {
  // Each erase job is refused with false when there is no session layer.
  return FSessionLayer && FSessionLayer->AddEraseJob(TZebEraseJobKind::Session, SessionId);
}

bool TZebGUIServerModule::AddFileEraseJob(const std::string& FileName) {
  return FSessionLayer && FSessionLayer->AddEraseJob(TZebEraseJobKind::File, FileName);
}

bool TZebGUIServerModule::AddFolderEraseJob(const std::string& Folder) {
  return FSessionLayer && FSessionLayer->AddEraseJob(TZebEraseJobKind::Folder, Folder);
}

bool TZebGUIServerModule::ResourceLock(const std::string& FileName, bool AGlobal, bool AIgnoreLocal) {
  return FGlobalFileList->ResourceLock(FileName, AGlobal, AIgnoreLocal);
}

void TZebGUIServerModule::ResourceUnlock(const std::string& FileName, bool AGlobal) {
  FGlobalFileList->ResourceUnlock(FileName, AGlobal);
}

void TZebGUIServerModule::WriteFavicon() {
  // A set Favicon is written as stored, otherwise the built-in icon; a file that fails to open is
  // not written, and the stream raises nothing by default.
  const std::string Icon = Favicon.Empty() ? BuiltInFavicon() : Favicon.Data();
  std::ofstream File(GetGlobalCachePath() + "favicon.ico", std::ios::binary | std::ios::trunc);
  File.write(Icon.data(), static_cast<std::streamsize>(Icon.size()));
}

// A 16 x 16 icon in the page's background colour (#004080), 32 bits per pixel.
std::string TZebGUIServerModule::BuiltInFavicon() {
  std::string Icon;
  // Bytes are written low first, as the format is little-endian.
  auto Put16 = [&Icon](uint16_t V) {
    Icon += static_cast<char>(V & 0xFF);
    Icon += static_cast<char>(V >> 8);
  };
  auto Put32 = [&](uint32_t V) {
    Put16(static_cast<uint16_t>(V & 0xFFFF));
    Put16(static_cast<uint16_t>(V >> 16));
  };
  // 1024 pixel bytes and a 64-byte mask (16 rows of 16 bits, each padded to 4 bytes) give 40 +
  // 1024 + 64 = 1128 image bytes, placed after the 6-byte directory and 16-byte entry, at offset
  // 22.
  const uint32_t PixelBytes = 16 * 16 * 4, MaskBytes = 16 * 4, ImageBytes = 40 + PixelBytes + MaskBytes;
  Put16(0), Put16(1), Put16(1);                             // icon directory, one image
  Icon += static_cast<char>(16), Icon += static_cast<char>(16);  // width, height
  Icon += '\0', Icon += '\0';                                // colours, reserved
  Put16(1), Put16(32), Put32(ImageBytes), Put32(6 + 16);     // planes, bits, size, offset
  // The height of 32 counts the colour rows and the mask rows together.
  Put32(40), Put32(16), Put32(32), Put16(1), Put16(32);      // bitmap header (height doubled)
  Put32(0), Put32(PixelBytes + MaskBytes), Put32(0), Put32(0), Put32(0), Put32(0);
  for (int I = 0; I < 16 * 16; ++I) Put32(0xFF004080);      // BGRA little-endian: 80 40 00 FF
  // An all-zero mask leaves every pixel shown.
  for (uint32_t I = 0; I < MaskBytes; ++I) Icon += '\0';
  return Icon;
}

// --- string cache -------------------------------------------------------------------------------

std::string TZebGUIServerModule::GetCachedString(const std::string& Name) const {
  // Readers share the lock; an unknown name gives "".
  std::shared_lock<std::shared_mutex> Guard(FStringCacheLock);
  const auto Found = FStringCache.find(Name);
  return Found == FStringCache.end() ? std::string() : Found->second;
}

void TZebGUIServerModule::AddCachedString(const std::string& Name, const std::string& Value) {
  std::unique_lock<std::shared_mutex> Guard(FStringCacheLock);
  // A writer holds the lock alone; an existing name is overwritten.
  FStringCache[Name] = Value;
}

// --- flood records and restarts -------------------------------------------------------------------

bool TZebGUIServerModule::CheckFloodRecord(const std::string& Id, int64_t TimeoutMs) {
  return FFloodList->CheckFloodRecord(Id, TimeoutMs);
}

std::string TZebGUIServerModule::HandleRestart(const std::string& Referer, const std::string& SessionId) {
  // When CheckFloodRecord answers true for the session id with a 300000 ms (five-minute) window,
  // the reply is "" in quotes instead of a redirect.
  if (CheckFloodRecord(SessionId, 300000)) return "\"\"";
  return zebRedirect("", Referer, true);
}

}  // namespace zeb
