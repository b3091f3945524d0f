#pragma once
// Session ids: 10 characters from a 62-character table (never its last
// character, "0"), followed by the local time stamp (days since 30 December
// 1899 times 100000, truncated) in upper-case hexadecimal. The characters come
// from the operating system's cryptographic random source, so an id cannot be
// guessed from the time it was issued.

#include <string>
#include <string_view>

namespace zeb {

inline constexpr std::string_view kSessionIdTable = "qwertzuiopasdfghjklyxcvbnmQWERTZUIOPASDFGHJKLYXCVBNM1234567890";
inline constexpr std::size_t kSessionIdRandomLength = 10;

// A fresh candidate id (not checked for uniqueness).
std::string ZebNewSessionIdCandidate();
// The time-stamp part for the current local time.
std::string ZebSessionTimeStamp();
// Whether a text a client sent can be a session id at all: the table's
// characters only (the time stamp's hexadecimal digits are among them), 11
// to 40 characters long. Anything else is never looked up.
bool ZebIsWellFormedSessionId(std::string_view Id);

}  // namespace zeb
