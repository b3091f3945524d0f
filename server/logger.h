#pragma once
// Daily plain-text log: one line per event, one file per day and module.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace zeb {

// Lines of one kind (same category, sub-folder and message but for the
// addresses, counts, ids and quoted texts in them: ZebLogMessageKind) are
// written as they come while the kind's minute holds at most
// WrittenPerKind different ones; a repeat of a line written, and any further
// line of the kind, is counted instead. When the minute is over, one line
// says how many there were: "<first line> … repeated N times in the last
// minute" when they all repeated it, else "<first line> … N more of this
// kind in the last minute, e.g. <a> | <b> | <c>". So neither one cause nor
// one cause from many addresses can fill the disk. Beyond MaxWatchedLines
// kinds a minute, lines of further kinds are counted together.
// The summary goes into the file the kind's first line went to, so that it
// follows that line even when the day (and so the file) or the log folder
// changed meanwhile; summaries are written in the order of their lines.
class TZebLogger {
 public:
  using TClock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds RepeatWindow{60};
  // Kinds of lines watched for repeats at most; lines of further kinds in the
  // same minute are counted together.
  static constexpr std::size_t MaxWatchedLines = 1024;
  // Examples of other lines of a kind that its summary quotes.
  static constexpr std::size_t MaxExamples = 3;
  // Different lines of one kind written in its minute before it is counted.
  static constexpr std::size_t WrittenPerKind = 5;

  TZebLogger();
  ~TZebLogger();  // writes the counts of repeats still held back

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  const std::string& GetRootPath() const { return FRootPath; }
  void SetRootPath(const std::string& Value);
  const std::string& GetPath() const { return FPath; }
  void SetPath(const std::string& Value);
  const std::string& GetModuleName() const { return FModuleName; }
  void SetModuleName(const std::string& Value) { FModuleName = Value; }
  bool GetModuleNameInPath() const { return FModuleNameInPath; }
  void SetModuleNameInPath(bool Value) { FModuleNameInPath = Value; }
  // Appended to the module-name folder ("-A": log/zebserver-A/), so that
  // processes of one executable keep their own logs.
  const std::string& GetModuleFolderSuffix() const { return FModuleFolderSuffix; }
  void SetModuleFolderSuffix(const std::string& Value) {
    std::lock_guard<std::mutex> Guard(FLock);  // other threads may be writing lines
    FModuleFolderSuffix = Value;
  }
  int GetModuleId() const { return FModuleId; }
  void SetModuleId(int Value) { FModuleId = Value; }
  const std::string& GetModuleIdPrefix() const { return FModuleIdPrefix; }
  void SetModuleIdPrefix(const std::string& Value) { FModuleIdPrefix = Value; }
  const std::string& GetFileNamePrefix() const { return FFileNamePrefix; }
  void SetFileNamePrefix(const std::string& Value) { FFileNamePrefix = Value; }

  void AddLog(const std::string& Message);
  void AddLog(const std::string& Category, const std::string& Message);
  void AddLog(const std::string& Category, const std::string& Message, const std::string& SubFolder);
  // Writes the counts of repeats whose minute is over (all of them with
  // Force); the server calls it now and then, and at shutdown.
  void FlushRepeats(bool Force = false);
  // Turns the coalescing off (every line written) or on.
  void SetCoalesceRepeats(bool Value) { FCoalesce = Value; }
  // The clocks read: the steady one measures the minute of a repeat, the wall
  // one names the daily file and stamps the line. For tests; an empty
  // function stands for the system's clock.
  void SetClocks(std::function<TClock::time_point()> Steady, std::function<std::time_t()> Wall);

  // root + path (+ module-name folder) (+ node folder), with a trailing "/".
  std::string FullPath() const;
  // The file the next line written at Time goes to (no sub-folder).
  std::string FileNameFor(std::time_t Time) const;
  // One formatted line without the line end.
  std::string FormatLine(std::time_t Time, const std::string& Category, const std::string& Message) const;

  // The module name as a folder name: lower case, "." replaced by "_".
  static std::string ModuleFolderName(const std::string& ModuleName);

 private:
  struct TRepeat {
    std::string Category, Message, SubFolder;
    TClock::time_point Since;
    long Count = 0;  // lines held back since
    long Same = 0;   // of them, lines equal to one written
    std::vector<std::string> Examples;  // some of the others, each once
    std::vector<std::uint64_t> Written;  // hashes of the lines written, the first included
    std::string FileName;  // where the first line went ("": it was lost)
  };
  // Counts a held-back line in Repeat; Written: it equals a line written.
  static void CountHeldBack(TRepeat& Repeat, const std::string& Category, const std::string& Message, bool Written);
  // The summary of a kind's minute.
  static std::string SummaryText(const TRepeat& Repeat);
  // True when the line is to be written now; a kind newly watched is
  // returned in Watched. The caller holds FLock.
  bool PassRepeat(const std::string& Category, const std::string& Message, const std::string& SubFolder,
                  TClock::time_point Now, TRepeat*& Watched);
  void FlushRepeatsLocked(TClock::time_point Now, bool Force);
  TClock::time_point SteadyNow() const { return FSteadyClock ? FSteadyClock() : TClock::now(); }
  std::time_t WallNow() const { return FWallClock ? FWallClock() : std::time(nullptr); }
  // The file of a line written at Time, its folders made; "" when they cannot be.
  std::string PrepareFile(const std::string& SubFolder, std::time_t Time) const;
  void AppendLine(const std::string& FileName, std::time_t Time, const std::string& Category,
                  const std::string& Message) const;

  bool FEnabled = true;
  bool FCoalesce = true;
  std::unordered_map<std::uint64_t, TRepeat> FRepeats;  // by a hash of the line's kind
  // Lines of kinds beyond MaxWatchedLines, counted together (Count 0: none).
  TRepeat FOverflow;
  TClock::time_point FNextFlush = TClock::time_point::max();
  std::string FRootPath;
  std::string FPath = "log/";
  std::string FModuleName;
  bool FModuleNameInPath = false;
  std::string FModuleFolderSuffix;
  int FModuleId = -1;
  std::string FModuleIdPrefix = "n";
  std::string FFileNamePrefix;
  std::function<TClock::time_point()> FSteadyClock;
  std::function<std::time_t()> FWallClock;
  std::mutex FLock;
};

// The calling thread's id as the log shows it (8 upper-case hexadecimal digits).
std::string ZebLogThreadId();

}  // namespace zeb
