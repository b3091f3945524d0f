#pragma once
// The listener's TLS options from the server's SSL settings.

#include <string>
#include <vector>

#include "platform/tls_options.h"
#include "server/server_settings.h"

namespace zeb {

// Certificate, key and root files are made absolute against StartPath; the
// root file is used only when it exists, unless client certificates are
// asked for (then it must). Versions (SSLVersions, else Method) give the
// lowest protocol accepted, never below TLS 1.2; newer ones are always
// accepted. Mode, VerifyMode and VerifyDepth are applied as they are. A value
// OpenSSL cannot honour throws std::runtime_error naming the setting; Notes
// receives what was adjusted (for the log).
TTlsOptions ZebTlsOptionsFromSettings(const TZebSSL& SSL, const std::string& StartPath,
                                      std::vector<std::string>& Notes);

}  // namespace zeb
