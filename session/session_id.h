#pragma once
// Session ids: 10 characters from a 62-character table (never its last
// character, "0"), followed by the local time stamp (days since 30 December
// 1899 times 100000, truncated) in upper-case hexadecimal. The characters come
// from the operating system's cryptographic random source, so an id cannot be
// guessed from the time it was issued.
//
// A process that runs beside others behind a load balancer has a process tag
// of one or two characters; its ids begin with the tag and the rest of the 10
// characters stays random, so the balancer can send every request of a
// session to the process that holds it by looking at the id's first
// characters. One character leaves 9 random ones (61^9, about 2^53), two
// leave 8 (about 2^47).

#include <string>
#include <string_view>

namespace zeb {

inline constexpr std::string_view kSessionIdTable = "qwertzuiopasdfghjklyxcvbnmQWERTZUIOPASDFGHJKLYXCVBNM1234567890";
inline constexpr std::size_t kSessionIdRandomLength = 10;
inline constexpr std::size_t kMaxProcessTagLength = 2;

// A fresh candidate id (not checked for uniqueness), beginning with Tag (a
// valid process tag or empty).
std::string ZebNewSessionIdCandidate(std::string_view Tag = {});
// Whether Tag can lead session ids: one or two of the characters an id's
// random part is drawn from (letters, digits 1 to 9).
bool ZebIsValidProcessTag(std::string_view Tag);
// The time-stamp part for the current local time.
std::string ZebSessionTimeStamp();
// Whether a text a client sent can be a session id at all: the table's
// characters only (the time stamp's hexadecimal digits are among them), 11
// to 40 characters long. Anything else is never looked up.
bool ZebIsWellFormedSessionId(std::string_view Id);

}  // namespace zeb
