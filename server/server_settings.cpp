/*
 * Builds the name tables through which the server module's setting groups are read and written by
 * name, and holds the default page templates of the server messages. Each StaticPublished makes
 * its table once, on the first call, as a function-local static built on its parent class's table,
 * and returns that same table every time. The templates are shared lists: a new messages object
 * points at shared default lists, and ShareTemplates points it at another object's lists. Own
 * copies a list before it is changed whenever anyone else still holds it.
 */
#include "server/server_settings.h"

namespace zeb {

const TPublishedClass& TZebSocketBinding::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebSocketBinding>(TCollectionItem::StaticPublished())
                                           .Str("IP", &TZebSocketBinding::IP)
                                           .Int("Port", &TZebSocketBinding::Port)
                                           .Enum("IPVersion", &TZebSocketBinding::IPVersion)
                                           .Build();
  return Table;
}

const TPublishedClass& TZebSSLOptions::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebSSLOptions>(TPersistent::StaticPublished())
                                           .Str("RootCertFile", &TZebSSLOptions::RootCertFile)
                                           .Str("CertFile", &TZebSSLOptions::CertFile)
                                           .Str("KeyFile", &TZebSSLOptions::KeyFile)
                                           .Enum("Method", &TZebSSLOptions::Method)
                                           .Set("SSLVersions", &TZebSSLOptions::SSLVersions)
                                           .Enum("Mode", &TZebSSLOptions::Mode)
                                           .Set("VerifyMode", &TZebSSLOptions::VerifyMode)
                                           .Int("VerifyDepth", &TZebSSLOptions::VerifyDepth, 0, 100)
                                           .Build();
  return Table;
}

// The binding collection is made with a factory of TZebSocketBinding and this object as its owner,
// so each item it creates is a TZebSocketBinding. The other fields keep their in-class defaults.
TZebSSL::TZebSSL() : SSLBindings(TCollection::FactoryOf<TZebSocketBinding>(), this) {}

const TPublishedClass& TZebSSL::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebSSL>(TPersistent::StaticPublished())
                                           .Bool("Enabled", &TZebSSL::Enabled)
                                           .Group("SSLOptions", [](TZebSSL& S) -> TPersistent& { return S.SSLOptions; })
                                           .Str("SSLPassword", &TZebSSL::SSLPassword)
                                           .Int("SSLPort", &TZebSSL::SSLPort)
                                           .Collection("SSLBindings", [](TZebSSL& S) -> TCollection& { return S.SSLBindings; })
                                           .Build();
  return Table;
}

const TPublishedClass& TZebHTTPServerOptions::StaticPublished() {
  // MinBodyRate's lower bound is 1 rather than 0, since zero is not listed as an off value for it.
  // MaxEventBodySize may go up to 1 << 30, which is 1073741824 bytes, against a default of 2 *
  // 1024 * 1024 = 2097152.
  static const TPublishedClass Table =
      TPublishedBuilder<TZebHTTPServerOptions>(TPersistent::StaticPublished())
          .Bool("KeepAlive", &TZebHTTPServerOptions::KeepAlive)
          .Bool("DisableKeepAliveInDebugMode", &TZebHTTPServerOptions::DisableKeepAliveInDebugMode)
          // 0 = off for MaxAliveSecs, MaxPoolSize, MaxEventBodySize and
          // StopTimeoutSecs; ListenQueue 0 = the system's maximum.
          .Int("MaxAliveSecs", &TZebHTTPServerOptions::MaxAliveSecs, 0, 86400)
          .Int("MaxPoolSize", &TZebHTTPServerOptions::MaxPoolSize, 0, 1000000)
          .Int("MaxEventBodySize", &TZebHTTPServerOptions::MaxEventBodySize, 0, 1 << 30)
          .Int("MinBodyRate", &TZebHTTPServerOptions::MinBodyRate, 1, 1 << 30)
          .Int("ListenQueue", &TZebHTTPServerOptions::ListenQueue, 0, 65535)
          .Int("StopTimeoutSecs", &TZebHTTPServerOptions::StopTimeoutSecs, 0, 86400)
          .Build();
  return Table;
}

const TPublishedClass& TZebServerLogger::StaticPublished() {
  // Options starts with all three switches set. The module's LogException drops session
  // exceptions, and HTTP exceptions with or without TLS, whose switch is missing from this set.
  static const TPublishedClass Table = TPublishedBuilder<TZebServerLogger>(TPersistent::StaticPublished())
                                           .Bool("Enabled", &TZebServerLogger::Enabled)
                                           .Set("Options", &TZebServerLogger::Options)
                                           .Build();
  return Table;
}

const TPublishedClass& TZebExServerOptions::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebExServerOptions>(TPersistent::StaticPublished())
          .Bool("AllowUIChangeInDataRequest", &TZebExServerOptions::AllowUIChangeInDataRequest)
          .Enum("XFrameOptions", &TZebExServerOptions::XFrameOptions)
          .Bool("PatchVCL", &TZebExServerOptions::PatchVCL)
          .Build();
  return Table;
}

const TPublishedClass& TZebConnectionFailureRecovery::StaticPublished() {
  using T = TZebConnectionFailureRecovery;
  // ShowMaskAfterErrorCount goes through its setter, which turns a negative value into 0, so -5 is
  // stored as 0; the bounds 0 and 1000 are given besides. ReplyCacheKB's upper bound, 16 << 20, is
  // 16777216 KiB (16 GiB), against a default of 65536 KiB (64 MiB).
  static const TPublishedClass Table = TPublishedBuilder<T>(TPersistent::StaticPublished())
                                           .Bool("Enabled", &T::Enabled)
                                           .Bool("LogEnabled", &T::LogEnabled)
                                           .Bool("DetailedLog", &T::DetailedLog)
                                           .Bool("FullSequenceLog", &T::FullSequenceLog)
                                           .Bool("ShowMessage", &T::ShowMessage)
                                           .Str("ErrorMessage", &T::ErrorMessage)
                                           .Str("RetryMessage", &T::RetryMessage)
                                           .Color("TextColor", &T::TextColor)
                                           .Int("ReplyCacheKB", &T::ReplyCacheKB, 0, 16 << 20)
                                           .Int("ShowMaskAfterErrorCount", &T::GetShowMaskAfterErrorCount,
                                                &T::SetShowMaskAfterErrorCount, 0, 1000)
                                           .Build();
  return Table;
}

// Returns seven lines of HTML as a new list on each call. [###message###] marks where the message
// text sits, and [###url###] is the address of the restart link.
TStringList TZebServerMessages::DefaultExceptionTemplate() {
  return TStringList{"<html>",
                     "<body bgcolor=\"#dfe8f6\">",
                     "<p style=\"text-align:center;color:#A05050\">An Exception has occured in application:</p>",
                     "<p style=\"text-align:center;color:#0000A0\">[###message###]</p>",
                     "<p style=\"text-align:center;color:#A05050\"><a href=\"[###url###]\">Restart application</a></p>",
                     "</body>",
                     "</html>"};
}

// The same page without the exception heading line, six lines in all.
TStringList TZebServerMessages::DefaultMessageTemplate() {
  return TStringList{"<html>",
                     "<body bgcolor=\"#dfe8f6\">",
                     "<p style=\"text-align:center;color:#0000A0\">[###message###]</p>",
                     "<p style=\"text-align:center;color:#A05050\"><a href=\"[###url###]\">Restart application</a></p>",
                     "</body>",
                     "</html>"};
}

namespace {

// The default lines, shared by every object that has not changed them.
const std::shared_ptr<TStringList>& SharedDefaultException() {
  // Made once. This static keeps a reference of its own, so any messages object pointing at it
  // sees a use count of at least 2. Own therefore copies the lines before the first edit, leaving
  // the default untouched for everyone else.
  static const auto Lines = std::make_shared<TStringList>(TZebServerMessages::DefaultExceptionTemplate());
  return Lines;
}

const std::shared_ptr<TStringList>& SharedDefaultMessage() {
  static const auto Lines = std::make_shared<TStringList>(TZebServerMessages::DefaultMessageTemplate());
  return Lines;
}

}  // namespace

// No lines are copied here. The exception template points at the shared exception default, and the
// other two both point at the one shared message default, so editing one of them copies it while
// the other stays on the default.
TZebServerMessages::TZebServerMessages()
    : FExceptionTemplate(SharedDefaultException()),
      FInvalidSessionTemplate(SharedDefaultMessage()),
      FTerminateTemplate(SharedDefaultMessage()) {}

void TZebServerMessages::ShareTemplates(const TZebServerMessages& From) {
  // Only the pointers are copied, so afterwards each list has at least two holders, this object
  // and From. The first edit on either side therefore goes through Own's copy.
  FExceptionTemplate = From.FExceptionTemplate;
  FInvalidSessionTemplate = From.FInvalidSessionTemplate;
  FTerminateTemplate = From.FTerminateTemplate;
}

TStringList& TZebServerMessages::Own(std::shared_ptr<TStringList>& Lines) {
  // A list held only here is changed in place; if anything else holds it, a copy is made first.
  // Example: after ShareTemplates the count is 2, so the first edit copies the list. The new
  // list's count is 1, so later edits write into it directly.
  if (Lines.use_count() != 1) Lines = std::make_shared<TStringList>(*Lines);
  return *Lines;
}

const TPublishedClass& TZebServerMessages::StaticPublished() {
  using T = TZebServerMessages;
  // The template names go through the Edit accessors, so any access to them through this table, a
  // read included, gives the object its own copy of those lines.
  static const TPublishedClass Table = TPublishedBuilder<T>(TPersistent::StaticPublished())
                                           .Str("LoadingMessage", &T::LoadingMessage)
                                           .Str("UnavailableErrMsg", &T::UnavailableErrMsg)
                                           .Str("InvalidSessionMessage", &T::InvalidSessionMessage)
                                           .Str("TerminateMessage", &T::TerminateMessage)
                                           .Strings("ExceptionTemplate", [](T& M) -> TStringList& { return M.EditExceptionTemplate(); })
                                           .Strings("InvalidSessionTemplate",
                                                    [](T& M) -> TStringList& { return M.EditInvalidSessionTemplate(); })
                                           .Strings("TerminateTemplate", [](T& M) -> TStringList& { return M.EditTerminateTemplate(); })
                                           .Build();
  return Table;
}

const TPublishedClass& TZebISAPI::StaticPublished() {
  using T = TZebISAPI;
  // ThreadStackSize goes through its setter, which turns any value from 1 to 32767 into 32768, so
  // 4096 is stored as 32768. A value of 0, or of 32768 and up, stays as given; the bounds 0 and 1
  // << 30 are given besides.
  static const TPublishedClass Table = TPublishedBuilder<T>(TPersistent::StaticPublished())
                                           .Bool("AsyncMode", &T::AsyncMode)
                                           .Bool("LegacyOmniHttpd", &T::LegacyOmniHttpd)
                                           .Bool("ThreadPoolEnabled", &T::ThreadPoolEnabled)
                                           .Int("ThreadPoolsize", &T::ThreadPoolsize, 0, 100000)
                                           .Int("ThreadRecycleCount", &T::ThreadRecycleCount, 0, 1000000)
                                           .Int("ThreadStackSize", &T::GetThreadStackSize, &T::SetThreadStackSize, 0,
                                                1 << 30)
                                           .Build();
  return Table;
}

}  // namespace zeb

