#pragma once
// A low-priority thread that deletes the cache files and folders of ended
// sessions, off the request path. Jobs: "#" + file, "@" + folder, or a bare
// session id (its folder below the global cache root; the id is released once
// the folder is gone).

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sync_event.h"

namespace zeb {

class TZebGUIServerModule;

class TZebGUICacheEraser {
 public:
  // ReleaseId is called with a session id once its folder has been erased.
  TZebGUICacheEraser(TZebGUIServerModule* Server, std::string GlobalCacheRoot,
                     std::function<void(const std::string&)> ReleaseId);
  ~TZebGUICacheEraser();

  void Start();
  void Stop();

  void AddEraseJob(const std::string& Job);
  void AddFile(const std::string& Name);
  void AddFolder(const std::string& Name);
  void AddSession(const std::string& SessionId);
  std::size_t PendingJobs() const;

  // Deletes a folder's files and subfolders, then the folder; returns the
  // number of deleted entries. Symbolic links are removed, never followed.
  static int EmptyFolder(const std::string& Folder);

 private:
  void Execute();
  void Log(const std::string& Message);

  TZebGUIServerModule* FServer;
  std::string FGlobalCacheRoot;  // with a trailing "/"
  std::function<void(const std::string&)> FReleaseId;
  mutable std::mutex FJobsLock;
  std::deque<std::string> FJobsList;
  TZebEvent FEvent{false, false};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FDone{true};
  std::thread FThread;
};

}  // namespace zeb
