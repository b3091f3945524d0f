/*
 * Runs one worker thread that takes erase jobs from a locked queue in arrival order and deletes
 * files, folders or the cache folders of sessions. Producers append under FJobsLock and wake the
 * thread through FEvent; the worker holds the lock only to pop a job, so deletion runs unlocked.
 * The server's garbage statistic goes up for each queued job and down for each job taken. Stop
 * sets the flag, wakes the thread and joins it, and jobs not yet taken stay in the queue.
 */
#include "session/cache_eraser.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "http/server_stats.h"
#include "server/server_module.h"

namespace zeb {

namespace {
constexpr uint32_t kIdleWaitMs = 60000;
constexpr uint32_t kPauseMs = 100;
constexpr int kPauseAfterEntries = 1000;
constexpr uint32_t kErrorWaitMs = 10000;
}  // namespace

TZebGUICacheEraser::TZebGUICacheEraser(TZebGUIServerModule* Server, std::string GlobalCacheRoot,
                                       std::function<void(const std::string&)> ReleaseId)
    : FServer(Server), FGlobalCacheRoot(std::move(GlobalCacheRoot)), FReleaseId(std::move(ReleaseId)) {
  // The trailing "/" lets a session id be appended directly to form the path of its folder.
  if (!FGlobalCacheRoot.empty() && FGlobalCacheRoot.back() != '/') FGlobalCacheRoot += '/';
}

TZebGUICacheEraser::~TZebGUICacheEraser() { Stop(); }

void TZebGUICacheEraser::Start() {
  // A second Start while the thread runs does nothing.
  if (FThread.joinable()) return;
  FTerminated = false;
  FDone = false;
  FThread = std::thread([this] { Execute(); });
}

void TZebGUICacheEraser::Stop() {
  if (!FThread.joinable()) return;
  FTerminated = true;
  // Wakes a worker that is waiting on the event, so it sees FTerminated without waiting out the
  // 60-second idle time.
  FEvent.SetEvent();
  FThread.join();
}

void TZebGUICacheEraser::Log(const std::string& Message) {
  if (FServer) FServer->Logger().AddLog("TZebGUICacheEraser", Message);
}

void TZebGUICacheEraser::AddEraseJob(const std::string& Job) {
  bool WasEmpty;
  {
    std::lock_guard<std::mutex> Guard(FJobsLock);
    WasEmpty = FJobsList.empty();
    FJobsList.push_back(Job);
  }
  // The worker drains the queue before it waits, so only the step from an empty to a non-empty
  // queue needs a wake-up.
  if (WasEmpty) FEvent.SetEvent();
  if (FServer) FServer->Stats().AddStat(stFoldersInGarbage, 1);
}

void TZebGUICacheEraser::AddFile(const std::string& Name) {
  // Blank names are dropped; "#" marks a file job.
  if (!Name.empty() && Name.find_first_not_of(' ') != std::string::npos) AddEraseJob("#" + Name);
}

void TZebGUICacheEraser::AddFolder(const std::string& Name) {
  if (!Name.empty() && Name.find_first_not_of(' ') != std::string::npos) AddEraseJob("@" + Name);
}

void TZebGUICacheEraser::AddSession(const std::string& SessionId) {
  if (!SessionId.empty()) AddEraseJob(SessionId);
}

std::size_t TZebGUICacheEraser::PendingJobs() const {
  std::lock_guard<std::mutex> Guard(FJobsLock);
  return FJobsList.size();
}

int TZebGUICacheEraser::EmptyFolder(const std::string& Folder) {
  std::string Path = Folder;
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  if (Path.empty() || Path == "/") return 0;
  int Deleted = 0;
  if (DIR* Directory = ::opendir(Path.c_str())) {
    // Names are gathered and the directory closed before anything is deleted, so no handle stays
    // open across the recursion. Because lstat is used, a link to a folder counts as a file and is
    // unlinked. For example, two files plus a subfolder holding one file count 2 + 2 + 1 for the
    // folder itself = 5.
    std::vector<std::pair<std::string, bool>> Entries;
    while (dirent* Entry = ::readdir(Directory)) {
      const std::string Name = Entry->d_name;
      if (Name == "." || Name == "..") continue;
      struct stat Info {};
      if (::lstat((Path + "/" + Name).c_str(), &Info) != 0) continue;
      Entries.emplace_back(Name, S_ISDIR(Info.st_mode));
    }
    ::closedir(Directory);
    for (const auto& [Name, IsFolder] : Entries) {
      const std::string Full = Path + "/" + Name;
      if (IsFolder)
        Deleted += EmptyFolder(Full);
      else if (::unlink(Full.c_str()) == 0)
        ++Deleted;
    }
  }
  // The folder itself counts as one entry, also when it was already empty.
  if (::rmdir(Path.c_str()) == 0) ++Deleted;
  return Deleted;
}

void TZebGUICacheEraser::Execute() {
  SetZebServerInstance(FServer);
  // Below the request threads: deletion is background work.
  ::setpriority(PRIO_PROCESS, 0, 10);
  int Count = 0;
  while (!FTerminated) {
    try {
      std::string Job;
      bool HaveJob = false;
      {
        std::lock_guard<std::mutex> Guard(FJobsLock);
        if (!FJobsList.empty()) {
          Job = std::move(FJobsList.front());
          FJobsList.pop_front();
          HaveJob = true;
        }
      }
      if (!HaveJob) {
        // Pacing starts again from 0 after an idle period.
        Count = 0;
        FEvent.WaitFor(kIdleWaitMs);
        continue;
      }
      // Balances the increment made when the job was queued.
      if (FServer) FServer->Stats().AddStat(stFoldersInGarbage, -1);
      if (Job[0] == '#') {
        const std::string Name = Job.substr(1);
        // A file that is already gone counts as done, not as an error.
        if (::unlink(Name.c_str()) != 0 && errno != ENOENT)
          Log("Error deleting file: \"" + Name + "\" [OS Error:" + std::to_string(errno) + "]");
        else
          ++Count;
      } else if (Job[0] == '@') {
        Count += EmptyFolder(Job.substr(1));
      } else {
        // A session id: only the table's characters ever reach this point,
        // so the folder always lies directly below the cache root.
        if (Job.find('/') == std::string::npos && Job != "." && Job != "..")
          Count += EmptyFolder(FGlobalCacheRoot + Job);
        // Called after the erase attempt for every bare id, also when the id could not be used as
        // a folder name.
        if (FReleaseId) FReleaseId(Job);
      }
      // After more than 1000 deleted entries the thread pauses for 100 ms, or less when the event
      // is signalled, and then counts again from 0.
      if (Count > kPauseAfterEntries) {
        FEvent.WaitFor(kPauseMs);
        Count = 0;
      }
    } catch (const std::exception& E) {
      Log(E.what());
      // After an error the thread waits 10 seconds before the next job, unless it is stopping.
      if (!FTerminated) FEvent.WaitFor(kErrorWaitMs);
    }
  }
  FDone = true;
}

}  // namespace zeb
