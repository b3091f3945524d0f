#pragma once

// Starts a real THttpServer on a loopback port chosen by the system and
// collects what it logs and reports.

#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "platform/http_server.h"

namespace zeb::test {

class TTestServer {
public:
  TTestServer() {
    Server.Bindings = {THttpBinding{"127.0.0.1", 0, false, false}};
    Server.ServerSoftware = "TestServer";
    Server.OnLog = [this](const std::string& category, const std::string& message) {
      std::lock_guard<std::mutex> guard(Lock);
      Logs.push_back(category + ": " + message);
    };
    Server.OnException = [this](THttpContext&, std::exception_ptr error) {
      std::string text = "unknown";
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        text = e.what();
      } catch (...) {
      }
      std::lock_guard<std::mutex> guard(Lock);
      Exceptions.push_back(text);
    };
  }
  ~TTestServer() { Server.Stop(); }

  uint16_t Start() {
    Server.Start();
    return Port();
  }
  uint16_t Port() const { return Server.BoundPorts().at(0); }

  std::vector<std::string> LogLines() {
    std::lock_guard<std::mutex> guard(Lock);
    return Logs;
  }
  std::vector<std::string> ExceptionTexts() {
    std::lock_guard<std::mutex> guard(Lock);
    return Exceptions;
  }
  // Waits a moment for the line: the server may log just after the client sees the close.
  bool Logged(const std::string& part) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      for (const auto& line : LogLines())
        if (line.find(part) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  THttpServer Server;

private:
  std::mutex Lock;
  std::vector<std::string> Logs;
  std::vector<std::string> Exceptions;
};

}  // namespace zeb::test
