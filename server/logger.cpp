/*
 * Writes timestamped lines into one file per day and coalesces repeats of a line's kind. AddLog
 * takes FLock, flushes the kinds whose minute is over, asks PassRepeat whether the line may be
 * written, then makes the folders (PrepareFile) and appends the line (AppendLine), keeping the
 * file name in a newly watched kind. FlushRepeatsLocked later writes each kind's count into that
 * same file. FRepeats, FOverflow and FNextFlush are touched only under FLock.
 */
#include "server/logger.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "server/log_message_kind.h"
#include "server/path_translation.h"

namespace zeb {

namespace {

// Creates one folder level; an existing folder is fine.
bool MakeFolder(const std::string& Path) {
  if (::mkdir(Path.c_str(), 0755) == 0) return true;
  return errno == EEXIST;
}

std::tm LocalTime(std::time_t Time) {
  std::tm Parts{};
  ::localtime_r(&Time, &Parts);
  return Parts;
}

}  // namespace

std::string ZebLogThreadId() {
  char Buffer[16];
  // The kernel thread id (gettid), zero-padded hexadecimal: id 4660 prints as "00001234".
  std::snprintf(Buffer, sizeof Buffer, "%08X", static_cast<unsigned>(::syscall(SYS_gettid)));
  return Buffer;
}

TZebLogger::TZebLogger() : FRootPath(ExecutableFolder()) {}

TZebLogger::~TZebLogger() {
  try {
    // Forced, so counts still held back are written; any exception is swallowed because a
    // destructor must not let one out.
    FlushRepeats(true);
  } catch (...) {
  }
}

void TZebLogger::SetRootPath(const std::string& Value) { FRootPath = IncludeTrailingPathDelimiter(NormalizePathDelimiters(Value)); }

void TZebLogger::SetPath(const std::string& Value) { FPath = IncludeTrailingPathDelimiter(NormalizePathDelimiters(Value)); }

std::string TZebLogger::ModuleFolderName(const std::string& ModuleName) {
  std::string Name = AsciiLowerCase(ModuleName);
  for (char& C : Name)
    if (C == '.') C = '_';
  return Name;
}

std::string TZebLogger::FullPath() const {
  std::string Folder = IncludeTrailingPathDelimiter(FRootPath) + FPath;
  // E.g. root "/srv/app/", path "log/", module "ZebServer" with suffix "-A" and id 3 give
  // "/srv/app/log/zebserver-A/n3/".
  if (FModuleNameInPath) Folder += ModuleFolderName(FModuleName) + FModuleFolderSuffix + "/";
  if (FModuleId >= 0) Folder += FModuleIdPrefix + std::to_string(FModuleId) + "/";
  return Folder;
}

std::string TZebLogger::FileNameFor(std::time_t Time) const {
  const std::tm Parts = LocalTime(Time);
  char Date[32];
  std::snprintf(Date, sizeof Date, "%04d-%02d-%02d", Parts.tm_year + 1900, Parts.tm_mon + 1, Parts.tm_mday);
  // An empty prefix falls back to "A", giving names like AYYYY-MM-DD.log; the local date starts a
  // new file at local midnight.
  return FullPath() + (FFileNamePrefix.empty() ? std::string("A") : FFileNamePrefix) + Date + ".log";
}

namespace {

// Messages carry client text (paths, ids, addresses): one event stays one
// line, so control characters become blanks and a text is cut at a cap.
constexpr size_t kMaxLogText = 8192;
// What a count of repeats keeps of the line's message, and of an example.
constexpr size_t kMaxRepeatText = 1024;
constexpr size_t kMaxExampleText = 200;

void AppendLogText(std::string& Line, const std::string& Text) {
  // A 10000-byte text keeps its first 8192 bytes, followed by "...".
  const size_t Length = std::min(Text.size(), kMaxLogText);
  for (size_t I = 0; I < Length; ++I) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    Line += (C < 0x20 && C != '\t') || C == 0x7F ? ' ' : static_cast<char>(C);
  }
  if (Text.size() > kMaxLogText) Line += "...";
}

}  // namespace

std::string TZebLogger::FormatLine(std::time_t Time, const std::string& Category, const std::string& Message) const {
  const std::tm Parts = LocalTime(Time);
  char Clock[16];
  std::snprintf(Clock, sizeof Clock, "%02d:%02d:%02d", Parts.tm_hour, Parts.tm_min, Parts.tm_sec);
  std::string Line;
  Line.reserve(FModuleName.size() + Category.size() + Message.size() + 32);
  // A line reads like "zebserver: 00001234: 14:03:07 [Exit]:text"; no blank is put between "]:"
  // and the message.
  Line += FModuleName;
  Line += ": ";
  Line += ZebLogThreadId();
  Line += ": ";
  Line += Clock;
  Line += " [";
  AppendLogText(Line, Category);
  Line += "]:";
  AppendLogText(Line, Message);
  return Line;
}

void TZebLogger::AddLog(const std::string& Message) { AddLog("", Message, ""); }

void TZebLogger::AddLog(const std::string& Category, const std::string& Message) { AddLog(Category, Message, ""); }

void TZebLogger::AddLog(const std::string& Category, const std::string& Message, const std::string& SubFolder) {
  if (!FEnabled) return;
  std::lock_guard<std::mutex> Guard(FLock);
  const TClock::time_point Now = SteadyNow();
  // Counts whose minute is over go first: they follow their own lines, and
  // precede this one, which may start a new minute of the same line.
  if (Now >= FNextFlush) FlushRepeatsLocked(Now, false);
  // Set by PassRepeat only when this line starts a new kind; the pointer stays valid because FLock
  // is held throughout and unordered_map elements do not move on rehash.
  TRepeat* Watched = nullptr;
  if (FCoalesce && !PassRepeat(Category, Message, SubFolder, Now, Watched)) return;
  const std::time_t Time = WallNow();
  std::string FileName = PrepareFile(SubFolder, Time);
  AppendLine(FileName, Time, Category, Message);
  // The kind's summary goes to this file later; an empty name (folders not made) loses the summary
  // too.
  if (Watched) Watched->FileName = std::move(FileName);
}

void TZebLogger::FlushRepeats(bool Force) {
  std::lock_guard<std::mutex> Guard(FLock);
  FlushRepeatsLocked(SteadyNow(), Force);
}

// Swapped under the lock because AddLog and the flush read both clocks while holding it.
void TZebLogger::SetClocks(std::function<TClock::time_point()> Steady, std::function<std::time_t()> Wall) {
  std::lock_guard<std::mutex> Guard(FLock);
  FSteadyClock = std::move(Steady);
  FWallClock = std::move(Wall);
}

bool TZebLogger::PassRepeat(const std::string& Category, const std::string& Message, const std::string& SubFolder,
                            TClock::time_point Now, TRepeat*& Watched) {
  const std::hash<std::string_view> Hash;
  std::uint64_t Key = Hash(ZebLogMessageKind(Message));
  Key = Key * 0x9E3779B97F4A7C15ULL ^ Hash(ZebLogMessageKind(Category));
  Key = Key * 0x9E3779B97F4A7C15ULL ^ Hash(SubFolder);
  // A line is written once in its kind's minute: its repeats are counted.
  const std::uint64_t Line = Hash(Message) * 0x9E3779B97F4A7C15ULL ^ Hash(Category);
  auto It = FRepeats.find(Key);
  if (It != FRepeats.end()) {
    TRepeat& Repeat = It->second;
    // Repeated: this exact line was already written in this minute; such copies count toward Same.
    const bool Repeated = std::find(Repeat.Written.begin(), Repeat.Written.end(), Line) != Repeat.Written.end();
    // A few different lines of a kind are written as they come (two
    // clients' errors, say); beyond them the kind is counted.
    if (!Repeated && Repeat.Written.size() < WrittenPerKind) {
      Repeat.Written.push_back(Line);
      return true;
    }
    // E.g. six different addresses in one minute write five lines and count the sixth; a seventh
    // line equal to the first counts as Same.
    CountHeldBack(Repeat, Category, Message, Repeated);
    return false;
  }
  // Only new kinds reach here; with 1024 kinds watched, any further kind joins FOverflow until a
  // flush frees entries.
  if (FRepeats.size() >= MaxWatchedLines) {
    // So many kinds at once come from client text: counted, not written.
    if (FOverflow.Count == 0) {
      FOverflow.Since = Now;
      FNextFlush = std::min(FNextFlush, Now + RepeatWindow);
    }
    CountHeldBack(FOverflow, Category, Message, false);
    return false;
  }
  // The summary line shows the start of a long message.
  Watched = &FRepeats.emplace(Key, TRepeat{Category, Message.substr(0, kMaxRepeatText), SubFolder, Now, 0, 0, {}, {Line}, {}})
                 .first->second;
  FNextFlush = std::min(FNextFlush, Now + RepeatWindow);
  return true;
}

void TZebLogger::CountHeldBack(TRepeat& Repeat, const std::string& Category, const std::string& Message,
                               bool Written) {
  ++Repeat.Count;
  if (Written) {
    ++Repeat.Same;
    return;
  }
  if (Repeat.Examples.size() >= MaxExamples) return;
  // The category is quoted only when it differs from the kind's first one, cut to 80 bytes; the
  // message is cut to 200 bytes plus "...".
  std::string Example = Category == Repeat.Category ? std::string() : "[" + Category.substr(0, 80) + "]:";
  Example += Message.substr(0, kMaxExampleText);
  if (Message.size() > kMaxExampleText) Example += "...";
  if (std::find(Repeat.Examples.begin(), Repeat.Examples.end(), Example) == Repeat.Examples.end())
    Repeat.Examples.push_back(std::move(Example));
}

std::string TZebLogger::SummaryText(const TRepeat& Repeat) {
  // The short form needs every held-back line to copy the single line written: one line and then
  // four copies give "<line> … repeated 4 times in the last minute".
  if (Repeat.Same == Repeat.Count && Repeat.Written.size() == 1)
    return Repeat.Message + " \xE2\x80\xA6 repeated " + std::to_string(Repeat.Count) + " times in the last minute";
  std::string Text = Repeat.Message + " \xE2\x80\xA6 " + std::to_string(Repeat.Count) +
                     " more of this kind in the last minute, e.g. ";
  for (std::size_t I = 0; I < Repeat.Examples.size(); ++I) Text += (I ? " | " : "") + Repeat.Examples[I];
  return Text;
}

void TZebLogger::FlushRepeatsLocked(TClock::time_point Now, bool Force) {
  // Recomputed below from the entries still open; with none left the next AddLog skips the flush.
  FNextFlush = TClock::time_point::max();
  std::vector<TRepeat> Due;
  for (auto It = FRepeats.begin(); It != FRepeats.end();) {
    TRepeat& Repeat = It->second;
    // Without Force a kind keeps its entry until RepeatWindow after its first line; Force ends
    // every minute at once.
    if (!Force && Now < Repeat.Since + RepeatWindow) {
      FNextFlush = std::min(FNextFlush, Repeat.Since + RepeatWindow);
      ++It;
      continue;
    }
    // Kinds that only wrote lines are dropped without a summary; their next line starts a new
    // minute.
    if (Repeat.Count > 0) Due.push_back(std::move(Repeat));
    It = FRepeats.erase(It);
  }
  const std::time_t Time = WallNow();
  // With logging disabled the counts are discarded, though the entries are still removed.
  if (FEnabled && !Due.empty()) {
    // In the order of their lines.
    std::sort(Due.begin(), Due.end(), [](const TRepeat& A, const TRepeat& B) { return A.Since < B.Since; });
    for (const TRepeat& Repeat : Due) AppendLine(Repeat.FileName, Time, Repeat.Category, SummaryText(Repeat));
  }
  if (FOverflow.Count > 0) {
    if (!Force && Now < FOverflow.Since + RepeatWindow) {
      FNextFlush = std::min(FNextFlush, FOverflow.Since + RepeatWindow);
    } else {
      std::string Text = std::to_string(FOverflow.Count) + " lines of further kinds (beyond " +
                         std::to_string(MaxWatchedLines) + " kinds) held back in the last minute, e.g. ";
      for (std::size_t I = 0; I < FOverflow.Examples.size(); ++I) Text += (I ? " | " : "") + FOverflow.Examples[I];
      // The overflow summary goes to the current day's file outside any sub-folder, under the
      // category "Log".
      if (FEnabled) AppendLine(PrepareFile("", Time), Time, "Log", Text);
      FOverflow = TRepeat{};
    }
  }
}

std::string TZebLogger::PrepareFile(const std::string& SubFolder, std::time_t Time) const {
  // Each level is created on its own so that a missing root shows up as a lost
  // line rather than a half-made tree somewhere else.
  std::string Folder = IncludeTrailingPathDelimiter(FRootPath) + FPath;
  if (!ForceDirectories(Folder)) return "";
  if (FModuleNameInPath) {
    Folder += ModuleFolderName(FModuleName) + FModuleFolderSuffix + "/";
    // Module and id levels use a single mkdir and need the level above; a sub-folder may be nested
    // and gets ForceDirectories.
    if (!MakeFolder(Folder)) return "";
  }
  if (FModuleId >= 0) {
    Folder += FModuleIdPrefix + std::to_string(FModuleId) + "/";
    if (!MakeFolder(Folder)) return "";
  }
  if (!SubFolder.empty()) {
    Folder += IncludeTrailingPathDelimiter(NormalizePathDelimiters(SubFolder));
    if (!ForceDirectories(Folder)) return "";
  }
  const std::tm Parts = LocalTime(Time);
  char Date[32];
  std::snprintf(Date, sizeof Date, "%04d-%02d-%02d", Parts.tm_year + 1900, Parts.tm_mon + 1, Parts.tm_mday);
  return Folder + (FFileNamePrefix.empty() ? std::string("A") : FFileNamePrefix) + Date + ".log";
}

void TZebLogger::AppendLine(const std::string& FileName, std::time_t Time, const std::string& Category,
                            const std::string& Message) const {
  // An empty name means the folders could not be made: the line is dropped.
  if (FileName.empty()) return;
  std::string Line = FormatLine(Time, Category, Message);
  Line += '\n';
  // Input/output errors lose the line; the server goes on.
  if (std::FILE* File = std::fopen(FileName.c_str(), "ab")) {
    std::fwrite(Line.data(), 1, Line.size(), File);
    std::fclose(File);
  }
}

}  // namespace zeb
