/*
 * Turns the server's SSL settings into listener TLS options: files made absolute against the start
 * path, a lowest protocol version, client verification flags and a pass-phrase callback. Versions
 * are checked first, then the mode, the verification flags and the root certificate. The first
 * setting that cannot be honoured throws a runtime_error whose text begins with that setting's
 * path, and softer adjustments are appended to Notes.
 */
#include "server/tls_settings.h"

#include <stdexcept>

#include "server/path_translation.h"

namespace zeb {

namespace {

// Every message begins "SSL.SSLOptions.", so "Mode = ..." reads as "SSL.SSLOptions.Mode = ...".
[[noreturn]] void Refuse(const std::string& Message) { throw std::runtime_error("SSL.SSLOptions." + Message); }

TTlsMinVersion FloorOf(const TZebSSLOptions& Options, std::vector<std::string>& Notes) {
  TZebSSLVersions Versions = Options.SSLVersions;
  // An empty SSLVersions falls back to the single Method value.
  if (Versions.Empty()) Versions.Include(Options.Method);
  // sslvSSLv23 wins over any other member of the set and adds no notes.
  if (Versions.Contains(sslvSSLv23)) return TTlsMinVersion::Tls1_2;  // "the best both sides know"
  bool Usable = false;
  for (TZebSSLVersion V : {sslvTLSv1, sslvTLSv1_1, sslvTLSv1_2, sslvTLSv1_3}) Usable = Usable || Versions.Contains(V);
  if (!Usable)
    Refuse("SSLVersions = " + SetToString(Versions) +
           ": OpenSSL has no SSL 2 or 3; name sslvTLSv1_2, sslvTLSv1_3 or sslvSSLv23");
  for (TZebSSLVersion Old : {sslvSSLv2, sslvSSLv3})
    if (Versions.Contains(Old)) Notes.push_back("TLS: " + EnumToString(Old) + " cannot be offered (OpenSSL has no SSL 2 or 3).");
  // For example, {sslvSSLv3, sslvTLSv1} gets a note for each of the two and a floor of TLS 1.2,
  // while {sslvTLSv1_3} alone gets no note and a floor of TLS 1.3.
  for (TZebSSLVersion Old : {sslvTLSv1, sslvTLSv1_1})
    if (Versions.Contains(Old)) {
      Notes.push_back("TLS: " + EnumToString(Old) + " is not offered; the listener accepts TLS 1.2 and later.");
      return TTlsMinVersion::Tls1_2;
    }
  // Only when TLS 1.3 is named without TLS 1.2 does the floor rise to 1.3.
  return Versions.Contains(sslvTLSv1_2) ? TTlsMinVersion::Tls1_2 : TTlsMinVersion::Tls1_3;
}

}  // namespace

TTlsOptions ZebTlsOptionsFromSettings(const TZebSSL& SSL, const std::string& StartPath,
                                      std::vector<std::string>& Notes) {
  const TZebSSLOptions& Options = SSL.SSLOptions;
  TTlsOptions Tls;
  Tls.CertFile = TranslateFullPath(StartPath, Options.CertFile, false);
  Tls.KeyFile = TranslateFullPath(StartPath, Options.KeyFile, false);
  // Computed before the mode check, so a version error is reported ahead of a mode error.
  Tls.MinVersion = FloorOf(Options, Notes);

  if (Options.Mode == sslmClient) Refuse("Mode = sslmClient cannot serve a listener; use sslmServer");

  Tls.VerifyPeer = Options.VerifyMode.Contains(sslvrfPeer);
  Tls.FailIfNoPeerCert = Options.VerifyMode.Contains(sslvrfFailIfNoPeerCert);
  Tls.VerifyClientOnce = Options.VerifyMode.Contains(sslvrfClientOnce);
  if ((Tls.FailIfNoPeerCert || Tls.VerifyClientOnce) && !Tls.VerifyPeer)
    Refuse("VerifyMode = " + SetToString(Options.VerifyMode) + ": the flags need sslvrfPeer");
  if (Options.VerifyDepth < 0) Refuse("VerifyDepth = " + std::to_string(Options.VerifyDepth) + " is negative");
  // The depth is copied only when peers are verified; a negative depth was already refused in
  // either case.
  if (Tls.VerifyPeer) Tls.VerifyDepth = Options.VerifyDepth;

  // The root certificate is optional unless clients must be verified: the
  // stored default names one that often is not there.
  const std::string RootCert = TranslateFullPath(StartPath, Options.RootCertFile, false);
  // An empty RootCertFile counts as missing even when its translated path names an existing file.
  const bool HaveRoot = !Options.RootCertFile.empty() && FileExists(RootCert);
  if (HaveRoot) Tls.RootCertFile = RootCert;
  else if (Tls.VerifyPeer)
    Refuse("VerifyMode asks for client certificates, but the root certificate file \"" + RootCert +
           "\" (RootCertFile) is missing");

  const std::string Password = SSL.SSLPassword;
  // The password is copied into the callback, so the returned options do not refer to SSL after
  // the call.
  Tls.PassPhrase = [Password] { return Password; };
  return Tls;
}

}  // namespace zeb
