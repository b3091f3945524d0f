/*
 * Builds and checks session ids: random characters from getrandom with an optional process tag in
 * front and a hexadecimal local time stamp behind. ZebNewSessionIdCandidate checks its tag with
 * ZebIsValidProcessTag and takes its tail from ZebSessionTimeStamp. ZebIsWellFormedSessionId is
 * the cheap test a client's text must pass before any lookup.
 */
#include "session/session_id.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <stdexcept>

#include "js/js_string_utils.h"

namespace zeb {

namespace {

// Fills Buffer from the kernel's random source; waits out interruptions.
void FillRandom(uint8_t* Buffer, std::size_t Size) {
  std::size_t Done = 0;
  while (Done < Size) {
    // A short read only advances Done; any error other than EINTR throws.
    const ssize_t Got = ::getrandom(Buffer + Done, Size - Done, 0);
    if (Got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("Random source not available");
    }
    Done += static_cast<std::size_t>(Got);
  }
}

}  // namespace

std::string ZebSessionTimeStamp() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  // Days since 1899-12-30 in local time, as the time stamp counts them.
  const double Days = static_cast<double>(Now + Local.tm_gmtoff) / 86400.0 + 25569.0;
  const auto Stamp = static_cast<uint64_t>(static_cast<int64_t>(Days * 100000.0));
  return IntToHex(Stamp);
}

bool ZebIsValidProcessTag(std::string_view Tag) {
  if (Tag.empty() || Tag.size() > kMaxProcessTagLength) return false;
  for (char C : Tag)
    if (kSessionIdTable.substr(0, 61).find(C) == std::string_view::npos) return false;
  return true;
}

std::string ZebNewSessionIdCandidate(std::string_view Tag) {
  if (!Tag.empty() && !ZebIsValidProcessTag(Tag)) throw std::invalid_argument("Invalid process tag");
  // Indexes 0..60: rejection sampling keeps every character equally likely.
  std::string Id(Tag);
  Id.reserve(kSessionIdRandomLength + 12);
  uint8_t Bytes[32];
  while (Id.size() < kSessionIdRandomLength) {
    FillRandom(Bytes, sizeof Bytes);
    for (uint8_t Byte : Bytes) {
      // Bytes 0 to 243 give every index exactly four byte values. If 32 bytes do not finish the
      // id, another 32 are drawn.
      if (Byte >= 244) continue;  // 244 = 4 * 61
      Id += kSessionIdTable[Byte % 61];
      if (Id.size() == kSessionIdRandomLength) break;
    }
  }
  return Id + ZebSessionTimeStamp();
}

bool ZebIsWellFormedSessionId(std::string_view Id) {
  // '0' is accepted here, since the hexadecimal time stamp can hold it.
  if (Id.size() <= kSessionIdRandomLength || Id.size() > 40) return false;
  for (char C : Id)
    if (kSessionIdTable.find(C) == std::string_view::npos) return false;
  return true;
}

}  // namespace zeb
