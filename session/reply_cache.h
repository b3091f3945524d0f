#pragma once
// The replies a session keeps so that it can send one again when the browser
// retries a request whose reply it did not get (recovery mode): the last 64,
// by sequence number, oldest first.
//
// They are held in memory while the replies that all sessions of the server
// keep stay within the server's budget (TZebReplyBudget); a reply that does
// not fit any more is written to a file named by its number in the session's
// sequence folder, which is made when the first such file is. Below the
// budget a reply never touches the file system.
//
// Used by the one thread that serves the session; the budget is shared by
// every session of the server and is safe for any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zeb {

class TZebReplyBudget {
 public:
  static constexpr int64_t kDefaultLimit = int64_t{64} << 20;

  explicit TZebReplyBudget(int64_t LimitBytes = kDefaultLimit) : FLimit(LimitBytes) {}
  // Takes Bytes; false, and nothing taken, when they would pass the limit.
  bool Take(std::size_t Bytes);
  void Give(std::size_t Bytes) { FUsed.fetch_sub(static_cast<int64_t>(Bytes)); }
  void SetLimit(int64_t Bytes) { FLimit = Bytes; }
  int64_t Limit() const { return FLimit.load(); }
  int64_t Used() const { return FUsed.load(); }

 private:
  std::atomic<int64_t> FLimit;
  std::atomic<int64_t> FUsed{0};
};

class TZebReplyCache {
 public:
  static constexpr std::size_t kMaxReplies = 64;
  using TMakeFolder = std::function<bool()>;
  using TLog = std::function<void(const std::string&)>;

  // Folder: the sequence folder, with a trailing "/"; MakeFolder makes it
  // (and the folders above it) when the first file is written; Log reports
  // a file that cannot be written.
  TZebReplyCache(std::shared_ptr<TZebReplyBudget> Budget, std::string Folder, TMakeFolder MakeFolder, TLog Log);
  // Gives the memory back; files stay for the eraser of the session's folder.
  ~TZebReplyCache();
  TZebReplyCache(const TZebReplyCache&) = delete;
  TZebReplyCache& operator=(const TZebReplyCache&) = delete;

  // Keeps Reply under Id (ignored for Id < 0 or an Id already kept); the
  // oldest reply goes when more than kMaxReplies are kept.
  void Push(int32_t Id, const std::string& Reply);
  bool Contains(int32_t Id) const { return Find(Id) != nullptr; }
  // The reply kept under Id; empty when none is (or its file is gone).
  std::string Get(int32_t Id) const;
  int Count() const { return static_cast<int>(FCount); }
  // Replies of this session in files (not in memory).
  int FilesKept() const;
  void Clear();
  const std::string& Folder() const { return FFolder; }
  std::string FileName(int32_t Id) const { return FFolder + std::to_string(Id); }

 private:
  struct TEntry {
    int32_t Id = -1;
    bool InFile = false;
    std::string Reply;  // empty for a reply in a file
  };
  const TEntry* Find(int32_t Id) const;
  bool WriteFile(int32_t Id, const std::string& Reply);
  void Forget(TEntry& Entry);

  std::shared_ptr<TZebReplyBudget> FBudget;
  std::string FFolder;
  TMakeFolder FMakeFolder;
  TLog FLog;
  bool FFolderMade = false;
  // A ring of up to kMaxReplies entries; FFirst is the oldest.
  std::vector<TEntry> FRing;
  std::size_t FFirst = 0, FCount = 0;
};

}  // namespace zeb
