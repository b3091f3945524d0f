#include "http/zeb_id_context.h"

#include <chrono>

#include "server/server_module.h"

namespace zeb {

TZebIdContext::TZebIdContext(TZebGUIServerModule* Module)
    : FModule(Module),
      FKeepAliveTimeoutMs(Module ? int64_t{Module->HTTPServerOptions.MaxAliveSecs} * 1000 : 0),
      FMaxPool(Module ? Module->HTTPServerOptions.MaxPoolSize : 0) {}

int64_t TZebIdContext::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
             .count() + 1;  // never 0, which means "unset"
}

void TZebIdContext::TrackTime() {
  if (FStartOfUseMs == 0) FStartOfUseMs = NowMs();
}

bool TZebIdContext::ShouldDisconnect(int TimeoutSecs) {
  bool Result = FStartOfUseMs != 0 && NowMs() - FStartOfUseMs > int64_t{TimeoutSecs} * 1000;
  // The pool is counted per client address: one address that holds many
  // connections has its own recycled, never everybody's.
  if (!Result && FMaxPool > 0 && AddressConnections() > static_cast<size_t>(FMaxPool)) Result = true;
  if (Result) FStartOfUseMs = 0;
  TrackTime();
  return Result;
}

}  // namespace zeb
