#pragma once
// Setting groups and switch sets of the server module.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/collection.h"
#include "platform/color.h"
#include "platform/enum_set.h"
#include "platform/persistent.h"
#include "platform/published_properties.h"
#include "platform/string_list.h"

namespace zeb {

enum TZebServerOption {
  soAutoPlatformSwitch,
  soDisableBrowserCompatibilityMessage,
  soRestartSessionOnTimeout,
  soAllowSessionRecording,
  soWipeShadowSessions,
  soControlNameAsId,
  soDontLoadJQueryLib,
  soLogSessionCreate,
  soLogSessionTerminate,
  soDontCompressDownloads,
  soAutoRedirectHttps,
  soTerminateOnSession,
  soEnableSessionMonitor,
  soEnableSessionMonitorAdmin
};
ZEB_ENUM_NAMES(TZebServerOption, "soAutoPlatformSwitch", "soDisableBrowserCompatibilityMessage",
               "soRestartSessionOnTimeout", "soAllowSessionRecording", "soWipeShadowSessions", "soControlNameAsId",
               "soDontLoadJQueryLib", "soLogSessionCreate", "soLogSessionTerminate", "soDontCompressDownloads",
               "soAutoRedirectHttps", "soTerminateOnSession", "soEnableSessionMonitor", "soEnableSessionMonitorAdmin")
using TZebServerOptions = TSet<TZebServerOption>;

enum TZebErrorType { errObjectNotFound, errAjax };
ZEB_ENUM_NAMES(TZebErrorType, "errObjectNotFound", "errAjax")
using TZebErrorTypes = TSet<TZebErrorType>;

// sslvTLSv1_3 is ours: it lets a setting ask for TLS 1.3 only.
enum TZebSSLVersion { sslvSSLv2, sslvSSLv23, sslvSSLv3, sslvTLSv1, sslvTLSv1_1, sslvTLSv1_2, sslvTLSv1_3 };
ZEB_ENUM_NAMES(TZebSSLVersion, "sslvSSLv2", "sslvSSLv23", "sslvSSLv3", "sslvTLSv1", "sslvTLSv1_1", "sslvTLSv1_2",
               "sslvTLSv1_3")
using TZebSSLVersions = TSet<TZebSSLVersion>;

enum TZebSSLMode { sslmUnassigned, sslmClient, sslmServer, sslmBoth };
ZEB_ENUM_NAMES(TZebSSLMode, "sslmUnassigned", "sslmClient", "sslmServer", "sslmBoth")

enum TZebSSLVerifyMode { sslvrfPeer, sslvrfFailIfNoPeerCert, sslvrfClientOnce };
ZEB_ENUM_NAMES(TZebSSLVerifyMode, "sslvrfPeer", "sslvrfFailIfNoPeerCert", "sslvrfClientOnce")
using TZebSSLVerifyModeSet = TSet<TZebSSLVerifyMode>;

enum TZebLogOption { logIndyExceptions, logSessionExceptions, logIndySSLExceptions };
ZEB_ENUM_NAMES(TZebLogOption, "logIndyExceptions", "logSessionExceptions", "logIndySSLExceptions")
using TZebLogOptions = TSet<TZebLogOption>;

enum TZebXFrameOptions { uxoDefault, uxoDeny, uxoSameOrigin };
ZEB_ENUM_NAMES(TZebXFrameOptions, "uxoDefault", "uxoDeny", "uxoSameOrigin")

enum TZebImageFormat { cfJpeg, cfPNG };
ZEB_ENUM_NAMES(TZebImageFormat, "cfJpeg", "cfPNG")

enum TZebMainFormDisplayMode { mfWindow, mfPage };
ZEB_ENUM_NAMES(TZebMainFormDisplayMode, "mfWindow", "mfPage")

enum TZebFaviconOption { foVisible, foLocalCache };
ZEB_ENUM_NAMES(TZebFaviconOption, "foVisible", "foLocalCache")
using TZebFaviconOptions = TSet<TZebFaviconOption>;

enum TZebIPVersion { Id_IPv4, Id_IPv6 };
ZEB_ENUM_NAMES(TZebIPVersion, "Id_IPv4", "Id_IPv6")

// One listener binding: address (empty = all interfaces), port, IP version.
class TZebSocketBinding : public TCollectionItem {
  ZEB_PUBLISHED_CLASS(TZebSocketBinding)
 public:
  std::string IP;
  uint16_t Port = 0;
  TZebIPVersion IPVersion = Id_IPv4;
};

class TZebSSLOptions : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebSSLOptions)
 public:
  std::string RootCertFile = "root.pem";
  std::string CertFile = "cert.pem";
  std::string KeyFile = "key.pem";
  TZebSSLVersion Method = sslvTLSv1_1;
  TZebSSLVersions SSLVersions{sslvTLSv1_1};
  TZebSSLMode Mode = sslmUnassigned;
  TZebSSLVerifyModeSet VerifyMode;
  int VerifyDepth = 0;
};

class TZebSSL : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebSSL)
 public:
  TZebSSL();
  bool Enabled = false;
  TZebSSLOptions SSLOptions;
  std::string SSLPassword;
  uint16_t SSLPort = 0;
  TCollection SSLBindings;
};

class TZebHTTPServerOptions : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebHTTPServerOptions)
 public:
  bool KeepAlive = true;
  bool DisableKeepAliveInDebugMode = true;
  int MaxAliveSecs = 120;
  int MaxPoolSize = 200;
  // Body of an event request (HandleEvent, uploads excepted) at most, in
  // bytes; larger ones get 413. 0 = only the general limit.
  int MaxEventBodySize = 2 * 1024 * 1024;
  // Slowest average rate (bytes per second) at which a request body may
  // arrive, after a 30 second start; a slower client is disconnected.
  int MinBodyRate = 4096;
  // Connections the system queues before the server accepts them; 0 = the
  // system's maximum (net.core.somaxconn).
  int ListenQueue = 0;
  // An orderly stop waits this long (seconds) for requests in progress;
  // then it logs what it abandons and the process ends. 0 = no limit.
  int StopTimeoutSecs = 30;
};

class TZebServerLogger : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebServerLogger)
 public:
  bool Enabled = true;
  TZebLogOptions Options{logIndyExceptions, logSessionExceptions, logIndySSLExceptions};
};

class TZebExServerOptions : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebExServerOptions)
 public:
  bool AllowUIChangeInDataRequest = true;
  // Who may show the server's pages in a frame: pages of this server only
  // (uxoSameOrigin), nobody (uxoDeny), or any site (uxoDefault: no headers,
  // for embedding the application elsewhere).
  TZebXFrameOptions XFrameOptions = uxoSameOrigin;
  bool PatchVCL = true;  // stored and read back only
};

class TZebConnectionFailureRecovery : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebConnectionFailureRecovery)
 public:
  bool Enabled = true;
  bool LogEnabled = true;
  bool DetailedLog = false;
  bool FullSequenceLog = false;
  bool ShowMessage = true;
  std::string ErrorMessage = "Connection Error";
  std::string RetryMessage = "Retrying...";
  TColor TextColor = 0xAA5500;
  // KiB of memory that the replies kept for a resend may take together, in
  // every session of the server; replies beyond it are kept in files.
  int ReplyCacheKB = 65536;
  int GetShowMaskAfterErrorCount() const { return FShowMaskAfterErrorCount; }
  void SetShowMaskAfterErrorCount(int Value) { FShowMaskAfterErrorCount = Value < 0 ? 0 : Value; }

 private:
  int FShowMaskAfterErrorCount = 1;
};

class TZebServerMessages : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebServerMessages)
 public:
  TZebServerMessages();
  std::string LoadingMessage = "Loading...";
  std::string UnavailableErrMsg = "Communication Error";
  std::string InvalidSessionMessage = "Invalid session or session Timeout.";
  std::string TerminateMessage = "Web session terminated.";

  // The page templates. Every object starts with lines shared with the others
  // (the defaults, or another's through ShareTemplates) and gets lines of its
  // own once one of its templates is changed (the Edit accessors).
  const TStringList& ExceptionTemplate() const { return *FExceptionTemplate; }
  const TStringList& InvalidSessionTemplate() const { return *FInvalidSessionTemplate; }
  const TStringList& TerminateTemplate() const { return *FTerminateTemplate; }
  TStringList& EditExceptionTemplate() { return Own(FExceptionTemplate); }
  TStringList& EditInvalidSessionTemplate() { return Own(FInvalidSessionTemplate); }
  TStringList& EditTerminateTemplate() { return Own(FTerminateTemplate); }
  // The three templates are From's as they are now; a later change of either
  // object's leaves the other's as they are.
  void ShareTemplates(const TZebServerMessages& From);

  static TStringList DefaultExceptionTemplate();
  static TStringList DefaultMessageTemplate();

 private:
  // Lines held by more than one object are never changed: they are copied first.
  static TStringList& Own(std::shared_ptr<TStringList>& Lines);
  std::shared_ptr<TStringList> FExceptionTemplate;
  std::shared_ptr<TStringList> FInvalidSessionTemplate;
  std::shared_ptr<TStringList> FTerminateTemplate;
};

// Stored and read back; the standalone server does not act on it.
class TZebISAPI : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebISAPI)
 public:
  bool AsyncMode = false;
  bool LegacyOmniHttpd = false;
  bool ThreadPoolEnabled = true;
  int ThreadPoolsize = 100;
  int ThreadRecycleCount = 100;
  int GetThreadStackSize() const { return FThreadStackSize; }
  void SetThreadStackSize(int Value) { FThreadStackSize = (Value >= 1 && Value <= 32767) ? 32768 : Value; }

 private:
  int FThreadStackSize = 0;
};

}  // namespace zeb

