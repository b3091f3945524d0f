// The published settings of the server module: what stored descriptions,
// tests and the monitor may read and write by name.

#include <cstdint>

#include "http/compression.h"
#include "http/server_limits.h"
#include "server/server_module.h"

namespace zeb {

// Gives the name table of the module's published settings; it is built on TComponent's table, so
// the names inherited from that class stay reachable alongside these.
const TPublishedClass& TZebGUIServerModule::StaticPublished() {
  using T = TZebGUIServerModule;
  // The table is built once, on the first call, as a function-local static, which C++ initializes
  // thread-safely; later calls reuse it. Str and Int entries name either a field or a getter and
  // setter pair. ZebGUIVersion has a getter only, so it can be read by name but not written.
  // Group, Collection and Strings entries reach nested objects through lambdas that return
  // references to them. Compression and ServerLimits are reached through accessor calls rather
  // than fields. A trailing pair of numbers, such as 1000 and 3600000 for AjaxTimeout, is the
  // lower and upper bound given to the builder for that value.
  static const TPublishedClass Table =
      TPublishedBuilder<T>(TComponent::StaticPublished())
          // folders and client library locations
          .Str("ServerRoot", &T::GetServerRoot, &T::SetServerRoot)
          .Str("TempFolder", &T::GetTempFolder, &T::SetTempFolder)
          .Str("FilesFolder", &T::GetFilesFolder, &T::SetFilesFolder)
          .Str("CacheFolder", &T::GetCacheFolder, &T::SetCacheFolder)
          .Str("ExtRoot", &T::GetExtRoot, &T::SetExtRoot)
          .Str("ZebRoot", &T::GetZebRoot, &T::SetZebRoot)
          .Str("ZebMobileRoot", &T::GetZebMobileRoot, &T::SetZebMobileRoot)
          .Str("ZebPackagesRoot", &T::GetZebPackagesRoot, &T::SetZebPackagesRoot)
          .Str("FrameworkFilesRoot", &T::GetFrameworkFilesRoot, &T::SetFrameworkFilesRoot)
          // network and protocol
          .Int("Port", &T::Port)
          .Collection("Bindings", [](T& M) -> TCollection& { return M.Bindings; })
          .Group("SSL", [](T& M) -> TPersistent& { return M.SSL; })
          .Group("HTTPServerOptions", [](T& M) -> TPersistent& { return M.HTTPServerOptions; })
          .Group("Compression", [](T& M) -> TPersistent& { return M.Compression(); })
          .Strings("BlockedIPList", [](T& M) -> TStringList& { return M.BlockedIPList; })
          .Strings("WhiteIPList", [](T& M) -> TStringList& { return M.WhiteIPList; })
          .Strings("TrustedProxyList", [](T& M) -> TStringList& { return M.TrustedProxyList; })
          .Str("UrlPath", &T::GetUrlPath, &T::SetUrlPath)
          .Str("UrlReferer", &T::GetUrlReferer, &T::SetUrlReferer)
          .Str("CharSet", &T::CharSet)
          .Event("OnParseAuthentication", &T::OnParseAuthentication)
          // sessions and behaviour
          // milliseconds, milliseconds, seconds (0 = off)
          .Int("SessionTimeout", &T::SessionTimeout, 1000, INT32_MAX)
          .Int("AjaxTimeout", &T::AjaxTimeout, 1000, 3600000)
          .Int("IdleTimeoutSecs", &T::GetIdleTimeoutSecs, &T::SetIdleTimeoutSecs, 0, 86400)
          .Bool("AllowMultiIP", &T::AllowMultiIP)
          .Bool("AsyncRequest", &T::AsyncRequest)
          .Bool("AllowWebMonitor", &T::AllowWebMonitor)
          .Group("ServerLimits", [](T& M) -> TPersistent& { return M.ServerLimits(); })
          .Bool("AutoCoInitialize", &T::GetAutoCoInitialize, &T::SetAutoCoInitialize)
          .Set("Options", &T::Options)
          .Group("ExOptions", [](T& M) -> TPersistent& { return M.ExOptions; })
          .Group("ConnectionFailureRecovery", [](T& M) -> TPersistent& { return M.ConnectionFailureRecovery; })
          .Set("SuppressErrors", &T::SuppressErrors)
          .Bool("Enabled", &T::Enabled)
          .Str("ProcessTag", &T::ProcessTag)
          // client page
          .Str("Title", &T::Title)
          .Str("ExtJSVersion", &T::ExtJSVersion)
          .Str("ExtLocale", &T::ExtLocale)
          .Color("BGColor", &T::BGColor)
          .Color("BGColorLogin", &T::BGColorLogin)
          .Group("Favicon", [](T& M) -> TPersistent& { return M.Favicon; })
          .Set("FaviconOptions", &T::FaviconOptions)
          .Enum("DefaultImageFormat", &T::DefaultImageFormat)
          .Bool("UseGlobalImageCache", &T::UseGlobalImageCache)
          .Enum("MainFormDisplayMode", &T::MainFormDisplayMode)
          .Strings("CustomFiles", [](T& M) -> TStringList& { return M.CustomFiles; })
          .Strings("CustomCSS", [](T& M) -> TStringList& { return M.CustomCSS; })
          .Strings("CustomMeta", [](T& M) -> TStringList& { return M.CustomMeta; })
          .Bool("IncludeFontAwesome4", &T::IncludeFontAwesome4)
          .Group("ServerMessages", [](T& M) -> TPersistent& { return M.ServerMessages; })
          .Group("ServerLogger", [](T& M) -> TPersistent& { return M.ServerLogger; })
          .Group("ISAPIOptions", [](T& M) -> TPersistent& { return M.ISAPIOptions; })
          .Str("ZebGUIVersion", &T::GetZebGUIVersion)
          // events
          .Event("OnBeforeInit", &T::OnBeforeInit)
          .Event("OnServerStartup", &T::OnServerStartup)
          .Event("OnBeforeShutdown", &T::OnBeforeShutdown)
          .Event("OnException", &T::OnException)
          .Event("OnHTTPCommand", &T::OnHTTPCommand)
          .Event("OnHTTPDocument", &T::OnHTTPDocument)
          .Event("OnControlPanelLogin", &T::OnControlPanelLogin)
          // older stored forms
          .Ignore("StandAloneServer")
          .Ignore("OldCreateOrder")
          .Alias("LoadingMessage", "ServerMessages.LoadingMessage")
          .Alias("UnavailableErrMsg", "ServerMessages.UnavailableErrMsg")
          .Build();
  // Every call returns the same table. The Alias entries lead the flat names LoadingMessage and
  // UnavailableErrMsg, kept in older stored forms, to the dotted paths of those fields inside the
  // ServerMessages group. The Ignore entries name properties those forms may hold that have no
  // setting here.
  return Table;
}

}  // namespace zeb
