/*
 * Reads a TLS method name loosely: letters and digits are kept in lower case and everything else
 * is dropped, so only the name's ending decides whether TLS 1.3 is the floor.
 */
#include "platform/tls_options.h"

#include <algorithm>
#include <cctype>

namespace zeb {

TTlsMinVersion TlsMinVersionFromMethod(std::string_view method) {
  std::string name;
  for (char c : method)
    if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // "sslvtlsv13", "tlsv13", "tls13" all end in the version digits.
  auto endsWith = [&](std::string_view tail) {
    return name.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), name.rbegin());
  };
  // For example, "TLSv1.3" becomes "tlsv13" and matches, while "sslvTLSv1_1" becomes "sslvtlsv11"
  // and falls through to Tls1_2.
  if (endsWith("tlsv13") || endsWith("tls13")) return TTlsMinVersion::Tls1_3;
  return TTlsMinVersion::Tls1_2;
}

}  // namespace zeb
