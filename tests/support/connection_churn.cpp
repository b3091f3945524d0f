#include "support/connection_churn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace zeb::test {

TConnectionChurn::TConnectionChurn(int Port, const std::vector<std::string>& Sources, int PerSource) : FPort(Port) {
  for (const std::string& Source : Sources)
    for (int I = 0; I < PerSource; ++I) FSlotSources.push_back(Source);
  FThread = std::thread([this] { Run(); });
}

TConnectionChurn::~TConnectionChurn() {
  FStop = true;
  FThread.join();
}

// A non-blocking connect from Source; -1 when no socket could be made.
int TConnectionChurn::Connect(const std::string& Source) {
  const int Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (Socket < 0) return -1;
  // The port comes at connect time, from the outgoing range (see OpenConnection).
  const int NoPort = 1;
  ::setsockopt(Socket, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &NoPort, sizeof NoPort);
  sockaddr_in Local{};
  Local.sin_family = AF_INET;
  ::inet_pton(AF_INET, Source.c_str(), &Local.sin_addr);
  ::bind(Socket, reinterpret_cast<sockaddr*>(&Local), sizeof Local);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_port = htons(static_cast<uint16_t>(FPort));
  ::inet_pton(AF_INET, "127.0.0.1", &Address.sin_addr);
  if (::connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0 && errno != EINPROGRESS) {
    ::close(Socket);
    return -1;
  }
  return Socket;
}

void TConnectionChurn::Run() {
  std::vector<pollfd> Slots(FSlotSources.size());
  for (size_t I = 0; I < Slots.size(); ++I) {
    Slots[I] = pollfd{Connect(FSlotSources[I]), POLLIN, 0};
    if (Slots[I].fd >= 0) ++FOpen;
  }
  char Sink[4096];
  while (!FStop) {
    if (::poll(Slots.data(), Slots.size(), 50) < 0 && errno != EINTR) break;
    for (size_t I = 0; I < Slots.size(); ++I) {
      pollfd& Slot = Slots[I];
      bool Gone = Slot.fd < 0;
      if (!Gone && (Slot.revents & (POLLIN | POLLHUP | POLLERR))) {
        // The server never sends these connections anything but its close.
        const long Got = ::recv(Slot.fd, Sink, sizeof Sink, 0);
        Gone = Got == 0 || (Got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
      }
      if (!Gone) continue;
      if (Slot.fd >= 0) {
        ::close(Slot.fd);
        --FOpen;
        ++FReopened;
      }
      Slot.fd = Connect(FSlotSources[I]);
      Slot.revents = 0;
      if (Slot.fd >= 0) ++FOpen;
    }
  }
  for (pollfd& Slot : Slots)
    if (Slot.fd >= 0) {
      // Reset: the closes would otherwise hold local ports in TIME_WAIT for a
      // minute, which the tests running beside this one may need.
      const linger Abort{1, 0};
      ::setsockopt(Slot.fd, SOL_SOCKET, SO_LINGER, &Abort, sizeof Abort);
      ::close(Slot.fd);
    }
}

}  // namespace zeb::test
