// The real server module with an OnHTTPCommand that answers a short text, for
// load tests with wrk:
//   bench_command_server 8090 &
//   wrk -t2 -c50 -d10s http://127.0.0.1:8090/hello
// Runs until SIGTERM/SIGINT or "/?action=terminate" from 127.0.0.1.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "http/server_limits.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "server/program_entry.h"
#include "server/registration.h"
#include "server/server_module.h"

namespace zeb {
namespace {

class TBenchServerModule : public TZebGUIServerModule {
  ZEB_PUBLISHED_CLASS(TBenchServerModule)
 public:
  explicit TBenchServerModule(TComponent* AOwner = nullptr) : TZebGUIServerModule(AOwner) {
    Title = "bench";
    ServerLimits().MaxConnectionsPerIP = 0;  // wrk plays every client from one address
    OnHTTPCommand = [](THttpRequestInfo&, THttpResponseInfo& Response, bool& Handled) {
      Response.ContentText = "Hello, World!";
      Response.ContentType = "text/plain";
      Handled = true;
    };
  }
  void FirstInit() override {
    InitServerModule(this);
    if (const char* PortText = std::getenv("ZEB_BENCH_PORT")) Port = static_cast<uint16_t>(std::atoi(PortText));
  }
};

const TPublishedClass& TBenchServerModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TBenchServerModule>(TZebGUIServerModule::StaticPublished()).Build();
  return Table;
}

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  if (argc > 1) setenv("ZEB_BENCH_PORT", argv[1], 1);
  zeb::RegisterServerModuleClass(zeb::ZebClassOf<zeb::TBenchServerModule>());
  return zeb::ZebRunApplication();
}
