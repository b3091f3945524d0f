#pragma once
// What the router needs of the session layer. The session layer installs
// itself with RegisterSessionLayerFactory; without one, requests that would go
// to a session are answered 503 "Session layer not available".

#include <functional>
#include <memory>
#include <string>

namespace zeb {

class TObject;
class THttpRequestInfo;
class THttpResponseInfo;
class TZebGUIServerModule;

// A session as the router sees it: it serves one request at a time and is
// marked busy from the lookup until the router releases it.
class IZebSession {
 public:
  virtual ~IZebSession() = default;
  virtual void HandleRequest(THttpRequestInfo& Request, THttpResponseInfo& Response) = 0;
  virtual void ClearSessionBusy() = 0;
};

enum class TZebEraseJobKind { Session, File, Folder };

class IZebSessionLayer {
 public:
  virtual ~IZebSessionLayer() = default;
  // Either answers the request itself (access refused, a redirect, a file of a
  // session, the monitor, an error) and sets Handled, or returns the session
  // that must serve it, marked busy.
  virtual IZebSession* GetZebGUISession(THttpRequestInfo& Request, THttpResponseInfo& Response, bool Secure,
                                        bool& Handled) = 0;
  // Ends and frees every session (server shutdown).
  virtual void Shutdown() {}
  // Shows a text to the browser of the session the calling thread serves;
  // false when the thread serves none.
  virtual bool AlertCurrentSession(const std::string& Text) { return false; }
  // When Sender is a session's main module: its client address (empty when it
  // has none) and true.
  virtual bool MainModuleClientAddress(TObject* Sender, std::string& ClientAddress) { return false; }
  // Runs Action with the calling thread switched to the session of the main
  // module Sender.
  virtual void RunInSessionContext(TObject* Sender, const std::function<void()>& Action) { Action(); }
  // Queues a deletion for the session manager's cache eraser: the cache
  // folder of an ended session (by id), a file or a folder (by path). False
  // when nothing was queued (no manager, a blank name, an id that is not
  // one or belongs to a live session).
  virtual bool AddEraseJob(TZebEraseJobKind Kind, const std::string& Name) { return false; }
  // A file of a live session's cache folder that is made only when the
  // browser first asks for it (the session's copy of the page icon): makes
  // it (and the folder) when Make, else only tells whether it would.
  virtual bool ProvideCacheFile(const std::string& LocalPath, bool Make) { return false; }
};

using TZebSessionLayerFactory = std::function<std::unique_ptr<IZebSessionLayer>(TZebGUIServerModule& Module)>;
// Set once from a static initialiser of the session layer.
void RegisterSessionLayerFactory(TZebSessionLayerFactory Factory);
TZebSessionLayerFactory SessionLayerFactory();

}  // namespace zeb
