// Exception reporting of the server module: what an exception turns into
// (the application's OnException, a log line) and which ones are worth a line.

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/handler_call.h"
#include "platform/http_context.h"
#include "server/exceptions.h"
#include "server/server_module.h"
#include "server/session_layer.h"

namespace zeb {

namespace {

// The exception's class name as a person would write it (runtime_error, EZebSessionException).
std::string ExceptionClassName(const std::exception& E) {
  const char* Mangled = typeid(E).name();
  int Status = 0;
  std::unique_ptr<char, void (*)(void*)> Demangled(abi::__cxa_demangle(Mangled, nullptr, nullptr, &Status), std::free);
  std::string Name = (Status == 0 && Demangled) ? Demangled.get() : Mangled;
  const size_t Colon = Name.rfind("::");
  if (Colon != std::string::npos) Name.erase(0, Colon + 2);
  return Name;
}

// Runs F with the std::exception inside P (nullptr when P holds something else).
template <class F>
void WithException(std::exception_ptr P, F&& Action) {
  if (!P) {
    Action(nullptr, false);
    return;
  }
  try {
    std::rethrow_exception(P);
  } catch (const std::exception& E) {
    Action(&E, true);
  } catch (...) {
    Action(nullptr, true);
  }
}

constexpr char kNilObject[] = "Exception Object is nil";
constexpr char kForeignObject[] = "Exception at $00000000";

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool TZebGUIServerModule::HandleException(TObject* Sender, std::exception_ptr E, bool AShowAlert,
                                          const std::string& ASource) {
  bool Result = false;
  WithException(E, [&](const std::exception* Ex, bool Present) {
    if (Ex)
      Result = HandleException(Sender, Ex, AShowAlert, ASource);
    else
      LogLine(Sender ? Sender : this, ASource, Present ? kForeignObject : kNilObject);
  });
  return Result;
}

bool TZebGUIServerModule::HandleException(TObject* Sender, const std::exception* E, bool AShowAlert,
                                          const std::string& ASource) {
  if (!E) {
    // The exception being handled, when there is one.
    if (std::exception_ptr Current = std::current_exception()) return HandleException(Sender, Current, AShowAlert, ASource);
  }
  if (E && dynamic_cast<const EZebAbort*>(E)) return true;
  bool Handled = false;
  if (OnException && E) {
    try {
      std::string Address;
      if (FSessionLayer && FSessionLayer->MainModuleClientAddress(Sender, Address)) {
        FSessionLayer->RunInSessionContext(Sender, [&] { OnException(Sender, *E, Handled); });
      } else {
        OnException(nullptr, *E, Handled);
      }
    } catch (const std::exception& Inner) {
      LogException(this, &Inner, "TZebGUIServerModule.HandleException");
    }
  }
  LogException(Sender ? Sender : this, E, ASource);
  return Handled;
}

void TZebGUIServerModule::LogException(TObject* Sender, std::exception_ptr E, const std::string& Src) {
  WithException(E, [&](const std::exception* Ex, bool Present) {
    if (Ex)
      LogException(Sender, Ex, Src);
    else
      LogLine(Sender, Src, Present ? kForeignObject : kNilObject);
  });
}

void TZebGUIServerModule::LogException(TObject* Sender, const std::exception* E, const std::string& Src) {
  if (!E) {
    LogLine(Sender, Src, kNilObject);
    return;
  }
  if (dynamic_cast<const EZebAbort*>(E)) return;
  if (dynamic_cast<const EZebSessionException*>(E) && !ServerLogger.Options.Contains(logSessionExceptions)) return;
  if (const auto* Http = dynamic_cast<const EZebHttpException*>(E)) {
    if (Http->IsTls() ? !ServerLogger.Options.Contains(logIndySSLExceptions)
                      : !ServerLogger.Options.Contains(logIndyExceptions))
      return;
  }
  // No code address is known for a C++ exception; the field keeps its place.
  // An exception out of an application's handler says which one raised it.
  const std::string Where = TakeHandlerFailure(*E);
  LogLine(Sender, Src,
          ExceptionClassName(*E) + " : " + E->what() + " : Addr: $00000000" + (Where.empty() ? "" : " : in " + Where));
}

void TZebGUIServerModule::LogLine(TObject* Sender, const std::string& Src, const std::string& Message) {
  std::string Category = Src;
  std::string Address;
  if (FSessionLayer && FSessionLayer->MainModuleClientAddress(Sender, Address)) {
    if (Address.empty()) Address = "127.0.0.1";
    Category = Src.empty() ? Address : Src + "-" + Address;
  }
  FLogger->AddLog(Category, Message);
}

void TZebGUIServerModule::H_OnIndyException(THttpContext& Context, std::exception_ptr E) {
  WithException(E, [&](const std::exception* Ex, bool Present) {
    if (Ex) {
      // Connection and TLS failures of the transport are only logged.
      const EZebHttpException Wrapped(Ex->what(), Context.Secure());
      LogException(nullptr, &Wrapped, "Indy");
    } else if (Present) {
      LogLine(nullptr, "Indy", kForeignObject);
    }
  });
}

void TZebGUIServerModule::H_OnIndyListenException(std::exception_ptr E) {
  // At most one line per 500 ms.
  const int64_t Now = SteadyMs();
  const uint32_t Stamp = static_cast<uint32_t>(Now);
  const uint32_t Last = FLastListenLogTick.load();
  if (FListenLogged && Stamp - Last < 500) return;
  FListenLogged = true;
  FLastListenLogTick = Stamp;
  LogException(nullptr, E, "IndyListen");
}

}  // namespace zeb
