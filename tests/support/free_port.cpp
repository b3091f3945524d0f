/*
 * Picks listening ports for test servers. A span outside the kernel's ephemeral range is chosen,
 * random bases inside it are tried, and a base is returned once every port from it binds. The
 * check only shows the ports were free at that moment.
 */
#include "support/free_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>

namespace zeb::test {
namespace {

// Binds on every address and closes at once; the port counts as free only when bind succeeds.
bool PortFree(int Port) {
  const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (Socket < 0) return false;
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_ANY);
  Address.sin_port = htons(static_cast<uint16_t>(Port));
  const bool Free = ::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0;
  ::close(Socket);
  return Free;
}

struct TPortSpan {
  int First;
  int Last;
};

// A span outside the kernel's ephemeral range: below it when there is room
// (the usual 32768-60999 leaves 20000-32767), otherwise above it.
TPortSpan PickSpan() {
  int Low = 32768, High = 60999;
  std::ifstream Range("/proc/sys/net/ipv4/ip_local_port_range");
  Range >> Low >> High;
  // With the usual 32768-60999, 32768-20000 = 12768 ≥ 2000, so the span is 20000-32767. If the
  // file can't be read, the defaults stay.
  if (Low - 20000 >= 2000) return {20000, Low - 1};
  if (65535 - High >= 2000) return {High + 1, 65535};
  return {10000, 65535};  // no room outside it: take the chance
}

}  // namespace

int FreePortRange(int Count) {
  const TPortSpan Span = PickSpan();
  // Returns 0 for a Count below 1 or a Count larger than the span.
  if (Count < 1 || Span.Last - Span.First + 1 < Count) return 0;
  std::mt19937 Random(std::random_device{}());
  // The upper bound Last-Count+1 keeps Base+Count-1 inside the span.
  std::uniform_int_distribution<int> Pick(Span.First, Span.Last - Count + 1);
  // At most 500 bases are tried before giving up with 0.
  for (int Attempt = 0; Attempt < 500; ++Attempt) {
    const int Base = Pick(Random);
    bool Free = true;
    for (int I = 0; I < Count && Free; ++I) Free = PortFree(Base + I);
    if (Free) return Base;
  }
  return 0;
}

int FreePort() { return FreePortRange(1); }

}  // namespace zeb::test
