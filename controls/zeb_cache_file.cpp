/*
 * Builds cache URLs for the calling GUI session and queues cache files for deletion, getting the
 * session from the current request and the cache folders and eraser from the server module.
 * Without a server, each URL helper returns an empty text.
 */
#include "controls/zeb_cache_file.h"

#include "js/thread_scope.h"
#include "server/server_module.h"
#include "session/zeb_gui_session.h"

namespace zeb {

TZebCacheSession ZebCallingCacheSession() {
  TZebCacheSession Session;
  if (TZebGUISession* S = ZebSession()) Session = {S->SessionId(), S->GetURLPath()};
  return Session;
}

namespace {

// An empty session id, as outside a request, is passed on as null, so the cache folders are given
// no session.
const TZebCacheSession* OrNull(const TZebCacheSession& Session) {
  return Session.SessionId.empty() ? nullptr : &Session;
}

}  // namespace

std::string ZebBlankImageUrl() {
  TZebGUIServerModule* Server = ZebServerInstance();
  const TZebCacheSession Session = ZebCallingCacheSession();
  return Server ? Server->CacheFolders().GetBlankImage(OrNull(Session)) : std::string();
}

std::string ZebFilesFolderUrl() {
  TZebGUIServerModule* Server = ZebServerInstance();
  const TZebCacheSession Session = ZebCallingCacheSession();
  return Server ? Server->CacheFolders().GetFilesFolderURL(OrNull(Session)) : std::string();
}

void ZebDropCacheFile(const std::string& FileName) {
  // An empty name means the control never wrote a file, so there is nothing to queue.
  if (FileName.empty()) return;
  TZebGUISession* Session = ZebSession();
  // A terminated session loses its whole cache folder, so its files are not queued one by one.
  if (Session && Session->Terminated()) return;
  if (TZebGUIServerModule* Server = ZebServerInstance()) Server->AddFileEraseJob(FileName);
}

}  // namespace zeb
