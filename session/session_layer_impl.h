#pragma once
// The session layer the server module installs: finds or creates the session
// of a request (access rules, limits, redirects) and owns the session manager.

#include <memory>
#include <mutex>
#include <string>

#include "server/session_layer.h"
#include "session/session_list.h"

namespace zeb {

class TZebGUIServerModule;
class TZebGUISessionManager;
class THttpRequestInfo;

// A session class served under a short path ("m" for a mobile one).
void RegisterSessionClass(const std::string& Path, TZebSessionClassFactory Factory, bool Mobile);
// The class for a document path: its first three characters with one
// enclosing "/" removed on each side; nullptr when none is registered.
TZebSessionClassFactory GetSessionClassType(const std::string& Path, bool* Mobile = nullptr);
bool IsSessionClassType(const std::string& Path);
TZebSessionClassFactory DesktopSessionClass();

// The session id a request names: "_S_ID", else inside "_fp_", else inside
// the Base64 text after "--EXECURL--"; trimmed.
std::string ZebRequestSessionId(const THttpRequestInfo& Request);
// The value of the cookie "ZEB_GUI_SESSION_ID", or empty.
std::string GetSessionCookike(const THttpRequestInfo& Request);

class TZebSessionLayer : public IZebSessionLayer {
 public:
  explicit TZebSessionLayer(TZebGUIServerModule& Module);
  ~TZebSessionLayer() override;

  IZebSession* GetZebGUISession(THttpRequestInfo& Request, THttpResponseInfo& Response, bool Secure,
                                bool& Handled) override;
  void Shutdown() override;
  bool AlertCurrentSession(const std::string& Text) override;
  bool MainModuleClientAddress(TObject* Sender, std::string& ClientAddress) override;
  void RunInSessionContext(TObject* Sender, const std::function<void()>& Action) override;
  bool AddEraseJob(TZebEraseJobKind Kind, const std::string& Name) override;
  bool ProvideCacheFile(const std::string& LocalPath, bool Make) override;

  TZebGUISessionManager* Manager() const { return FManager.get(); }
  // Ends every session with the id in the request's session cookie.
  void CheckPurgeSession(const THttpRequestInfo& Request);

 private:
  TZebGUIServerModule& FModule;
  std::unique_ptr<TZebGUISessionManager> FManager;
  std::once_flag FLibrariesOnce;
};

}  // namespace zeb
