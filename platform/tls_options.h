#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zeb {

// Lowest TLS protocol version a listener accepts. Anything below TLS 1.2 is
// raised to TLS 1.2: older versions are broken and refused.
enum class TTlsMinVersion { Tls1_0, Tls1_1, Tls1_2, Tls1_3 };

struct TTlsOptions {
  std::string CertFile;      // PEM certificate (chain) file
  std::string KeyFile;       // PEM private key file
  std::string RootCertFile;  // PEM CA file; optional (loaded when it exists)
  TTlsMinVersion MinVersion = TTlsMinVersion::Tls1_2;
  // Asked for the key file's pass phrase when the key is encrypted.
  std::function<std::string()> PassPhrase;
  // Client certificates: VerifyPeer asks for one and refuses one that does
  // not lead to a certificate of RootCertFile (which is then required);
  // FailIfNoPeerCert also refuses a client that sends none; VerifyClientOnce
  // does not ask again on renegotiation. Both need VerifyPeer.
  bool VerifyPeer = false;
  bool FailIfNoPeerCert = false;
  bool VerifyClientOnce = false;
  // Most intermediate certificates between a client's and the root; -1 = OpenSSL's default.
  int VerifyDepth = -1;
};

// Maps a TLS method setting ("sslvTLSv1_1", "sslvTLSv1_2", "TLSv1.3", ...) to
// the lowest version it allows; unknown or older names give TLS 1.2, which is
// also the floor the server applies to Tls1_0 and Tls1_1.
TTlsMinVersion TlsMinVersionFromMethod(std::string_view method);

}  // namespace zeb
