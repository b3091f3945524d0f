/*
 * Keeps recent replies by id in a ring of at most kMaxReplies entries. Each reply is held in
 * memory while the shared TZebReplyBudget allows it, and otherwise in a file in the cache folder.
 * Push evicts the oldest entry when the ring is full, and Get reads a reply back from memory or
 * file. Forget returns an entry's bytes to the budget or deletes its file, while Clear and the
 * destructor return the bytes of the entries still in memory.
 */
#include "session/reply_cache.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace zeb {

bool TZebReplyBudget::Take(std::size_t Bytes) {
  const int64_t Wanted = static_cast<int64_t>(Bytes);
  int64_t Used = FUsed.load();
  do {
    // On success the counter is raised in one compare-and-swap; otherwise nothing changes. With
    // limit 100 and 90 used, Take(20) fails and Take(10) succeeds.
    if (Used + Wanted > FLimit.load()) return false;
  } while (!FUsed.compare_exchange_weak(Used, Used + Wanted));
  return true;
}

TZebReplyCache::TZebReplyCache(std::shared_ptr<TZebReplyBudget> Budget, std::string Folder, TMakeFolder MakeFolder,
                               TLog Log)
    : FBudget(std::move(Budget)), FFolder(std::move(Folder)), FMakeFolder(std::move(MakeFolder)), FLog(std::move(Log)) {
  // Without a shared budget the cache makes a private one, so later calls never meet a null
  // budget.
  if (!FBudget) FBudget = std::make_shared<TZebReplyBudget>();
}

TZebReplyCache::~TZebReplyCache() {
  for (TEntry& Entry : FRing)
    if (!Entry.InFile) FBudget->Give(Entry.Reply.size());
}

const TZebReplyCache::TEntry* TZebReplyCache::Find(int32_t Id) const {
  if (Id < 0) return nullptr;
  for (std::size_t I = 0; I < FCount; ++I) {
    // Slots are visited oldest first. The modulus uses the current ring size because the ring
    // grows until it is full. With a size of 4, FFirst 2 and FCount 4, the order is 2, 3, 0, 1.
    const TEntry& Entry = FRing[(FFirst + I) % FRing.size()];
    if (Entry.Id == Id) return &Entry;
  }
  return nullptr;
}

void TZebReplyCache::Forget(TEntry& Entry) {
  if (Entry.InFile)
    ::unlink(FileName(Entry.Id).c_str());
  else
    FBudget->Give(Entry.Reply.size());
  // The slot is reset so that its bytes are not given back again by Clear or the destructor.
  Entry = TEntry{};
}

bool TZebReplyCache::WriteFile(int32_t Id, const std::string& Reply) {
  // The folder is made once. A failed attempt is retried on the next write, and a missing
  // FMakeFolder counts as done.
  if (!FFolderMade) FFolderMade = !FMakeFolder || FMakeFolder();
  const std::string Name = FileName(Id);
  std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
  if (Out) Out.write(Reply.data(), static_cast<std::streamsize>(Reply.size()));
  // A failed open or a failed write both leave the stream failed, and both are logged with errno.
  if (!Out) {
    if (FLog) FLog("Error creating SEQ file:" + Name + ", Error:" + std::to_string(errno));
    return false;
  }
  return true;
}

void TZebReplyCache::Push(int32_t Id, const std::string& Reply) {
  // A duplicate id keeps the first reply; negative ids are never stored, which lets Find stop at
  // once on them.
  if (Id < 0 || Contains(Id)) return;
  if (FCount == kMaxReplies) {
    // The oldest gives way first, so that its memory can take the new one.
    Forget(FRing[FFirst]);
    FFirst = (FFirst + 1) % kMaxReplies;
    --FCount;
  }
  TEntry Entry;
  Entry.Id = Id;
  // Memory is tried first, then a file. When both fail the reply is not kept, though the oldest
  // entry may already have been evicted.
  if (FBudget->Take(Reply.size())) {
    Entry.Reply = Reply;
  } else if (WriteFile(Id, Reply)) {
    Entry.InFile = true;
  } else {
    return;
  }
  // The ring grows by push_back until it holds kMaxReplies; after that the freed slot just past
  // the newest entry is reused.
  if (FRing.size() < kMaxReplies)
    FRing.push_back(std::move(Entry));
  else
    FRing[(FFirst + FCount) % kMaxReplies] = std::move(Entry);
  ++FCount;
}

std::string TZebReplyCache::Get(int32_t Id) const {
  const TEntry* Entry = Find(Id);
  if (!Entry) return "";
  if (!Entry->InFile) return Entry->Reply;
  std::ifstream In(FileName(Id), std::ios::binary);
  // An unreadable file yields the same empty reply as an unknown id.
  if (!In) return "";
  std::ostringstream Data;
  Data << In.rdbuf();
  return Data.str();
}

int TZebReplyCache::FilesKept() const {
  int Files = 0;
  for (std::size_t I = 0; I < FCount; ++I) Files += FRing[(FFirst + I) % FRing.size()].InFile ? 1 : 0;
  return Files;
}

void TZebReplyCache::Clear() {
  for (TEntry& Entry : FRing)
    if (!Entry.InFile) FBudget->Give(Entry.Reply.size());
  FRing.clear();
  // The ring's memory is released and it starts growing again from an empty ring.
  FRing.shrink_to_fit();
  FFirst = FCount = 0;
}

}  // namespace zeb
