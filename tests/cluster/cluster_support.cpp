/*
 * Starts a HAProxy cluster for tests by forking deploy/run-cluster.sh, either plainly or on a
 * pseudo-terminal, and cleans it up afterwards. The script gets two fresh temporary folders and a
 * free port range. TCluster reads the script's pid files and HAProxy's statistics socket from the
 * state folder. A reader thread collects terminal output into FOutput under FOutputLock. The
 * expected order is construct, WaitReady, queries, Stop; the destructor stops whatever is still
 * running. TClusterBrowser builds raw requests the way the client script sends them and keeps the
 * session id and event sequence between calls.
 */
#include "cluster/cluster_support.h"

#include <arpa/inet.h>
#include <pty.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "session/base64.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace zeb::test {

namespace {

// mkdtemp fills in the six X's in place. The trailing slash lets callers append file names
// directly, and failure yields an empty string.
std::string TempFolder(const char* Prefix) {
  std::string Path = (fs::temp_directory_path() / (std::string(Prefix) + "XXXXXX")).string();
  if (!::mkdtemp(Path.data())) return "";
  return Path + "/";
}

// Uppercase hex with no prefix, e.g. 26 gives "1A"; the sequence numbers are written this way.
std::string Hex(int Value) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "%X", Value);
  return Text;
}

// Extra headers come before the form headers. Content-Type and Content-Length are added only for
// POST, e.g. the body "a=1" gives Content-Length: 3; a blank line then separates the headers from
// the body.
std::string Request(const std::string& Method, const std::string& Target, int Port, const std::string& Body,
                     const std::vector<std::string>& Headers) {
  std::string Text = Method + " " + Target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(Port) +
                     "\r\nConnection: close\r\nUser-Agent: Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0\r\n";
  for (const std::string& Header : Headers) Text += Header + "\r\n";
  if (Method == "POST")
    Text += "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\nContent-Length: " +
            std::to_string(Body.size()) + "\r\n";
  return Text + "\r\n" + Body;
}

}  // namespace

// A non-empty $ZEB_CLUSTER_APP wins; otherwise the path is built from the parent of
// ZEB_RUNTIME_DIR.
std::string ClusterApp() {
  if (const char* App = std::getenv("ZEB_CLUSTER_APP"); App && *App) return App;
  return fs::path(ZEB_RUNTIME_DIR).parent_path().string() + "/bench/bench_session_test_app";
}

// Signal 0 only tests that the pid exists, which a zombie still passes. So the state letter in
// /proc/<pid>/stat is read: it sits two characters after the last ')', and rfind copes with a ')'
// in the command name. E.g. "12 (app) Z 1" gives Close 7, Line[9] is 'Z', so the result is false.
// An unreadable stat counts as alive.
bool ProcessAlive(pid_t Pid) {
  if (Pid <= 0 || ::kill(Pid, 0) != 0) return false;
  std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
  std::string Line;
  std::getline(Stat, Line);
  const std::size_t Close = Line.rfind(')');
  return Close == std::string::npos || Close + 2 >= Line.size() || Line[Close + 2] != 'Z';
}

// The servers take FBasePort to FBasePort+N-1 and the front port comes right after them. E.g.
// three processes from 40000 use 40000–40002, with HAProxy on 40003.
TCluster::TCluster(const TClusterOptions& Options) : FProcesses(Options.Processes) {
  FFolder = TempFolder("zebcluster-");
  FState = TempFolder("zebclusterstate-");
  FBasePort = FreePortRange(FProcesses + 1);
  FFrontPort = FBasePort + FProcesses;
  const std::string Script = std::string(ZEB_SOURCE_DIR) + "/deploy/run-cluster.sh";
  std::vector<std::string> Args = {Script,
                                   std::to_string(FProcesses),
                                   "--exe", ClusterApp(),
                                   "--bind", "127.0.0.1",
                                   "--port", std::to_string(FFrontPort),
                                   "--base-port", std::to_string(FBasePort),
                                   "--check-interval", Options.CheckInterval,
                                   "--state", FState};
  std::vector<std::string> Environment = Options.Environment;
  // Added to the copy, so the caller's options stay unchanged.
  Environment.push_back("ZEB_TEST_FOLDER=" + FFolder);
  if (Options.Terminal) {
    winsize Size{};
    Size.ws_col = 120;
    Size.ws_row = 40;
    // The child leads a session of its own on the terminal (and so a group).
    FScript = ::forkpty(&FTerminal, nullptr, nullptr, &Size);
    // Only the parent, which gets a positive pid, starts the reader. A failed forkpty leaves
    // FScript negative and starts no thread.
    if (FScript > 0) FReader = std::thread([this] { ReadTerminal(); });
  } else {
    FScript = ::fork();
  }
  if (FScript == 0) {
    // A group of its own: the cleanup can reach every process it started.
    if (!Options.Terminal) ::setpgid(0, 0);
    ::chdir(FFolder.c_str());
    // putenv keeps pointers into these strings. They belong to the child's copy of the vector,
    // which stays alive until execv replaces the image.
    for (std::string& Variable : Environment) ::putenv(Variable.data());
    // The signal mask survives exec. Clearing it ensures the script can receive the SIGTERM from
    // Stop even if the test process had blocked signals.
    sigset_t None;
    sigemptyset(&None);
    ::sigprocmask(SIG_SETMASK, &None, nullptr);
    // execv does not search PATH, so Args[0] must be the full script path. _exit skips the
    // parent's destructors and atexit handlers in the failed child.
    std::vector<char*> Argv;
    for (std::string& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    ::execv(Argv[0], Argv.data());
    ::_exit(127);
  }
}

// Stop is called first if it has not been. If the script is still alive (Stop timed out), its
// whole group is killed through the negative pid and then reaped.
TCluster::~TCluster() {
  if (!FStopped) Stop();
  if (FScript > 0 && ProcessAlive(FScript)) {
    ::kill(-FScript, SIGKILL);
    ::waitpid(FScript, nullptr, 0);
  }
  // The reader must be unblocked before join, or join would wait forever.
  if (FTerminal >= 0) ::close(FTerminal);  // ends the reader's read
  if (FReader.joinable()) FReader.join();
  std::error_code Ignored;
  fs::remove_all(FFolder, Ignored);
  fs::remove_all(FState, Ignored);
}

// SIGTERM goes only to the script, which must shut down its own children. A timeout returns -1 and
// keeps FScript set, so the destructor later kills the group.
int TCluster::Stop() {
  FStopped = true;
  if (FScript <= 0) return -1;
  ::kill(FScript, SIGTERM);
  int Status = 0;
  const bool Ended = WaitFor([&] { return ::waitpid(FScript, &Status, WNOHANG) == FScript; }, std::chrono::seconds(30));
  if (!Ended) return -1;
  // The group id equals the script's pid because the child called setpgid(0,0) or became a session
  // leader under forkpty.
  const pid_t Group = FScript;
  FScript = -1;
  // Anything of the group that outlived the script is a fault of the script.
  if (::kill(-Group, 0) == 0) {
    ::kill(-Group, SIGKILL);
    return -2;
  }
  // A script ended by a signal also yields -1.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

void TCluster::ReadTerminal() {
  char Buffer[4096];
  for (;;) {
    const ssize_t N = ::read(FTerminal, Buffer, sizeof Buffer);
    if (N <= 0) {
      // An interrupted read is retried; only EOF or a real error ends the thread.
      if (N < 0 && errno == EINTR) continue;
      return;  // every process on the terminal is gone (EIO), or the master was closed
    }
    std::lock_guard<std::mutex> Guard(FOutputLock);
    FOutput.append(Buffer, static_cast<std::size_t>(N));
  }
}

// Returns a copy taken under the lock, because the reader thread keeps appending.
std::string TCluster::TerminalOutput() const {
  std::lock_guard<std::mutex> Guard(FOutputLock);
  return FOutput;
}

std::vector<std::string> TCluster::Tags() const {
  std::vector<std::string> Tags;
  for (int I = 0; I < FProcesses; ++I) Tags.push_back(std::string(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789"[I]));
  return Tags;
}

// The script writes the pid files. atoi turns a missing or empty file into 0.
pid_t TCluster::ServerPid(const std::string& Tag) const { return std::atoi(ReadFile(FState + Tag + ".pid").c_str()); }
pid_t TCluster::HAProxyPid() const { return std::atoi(ReadFile(FState + "haproxy.pid").c_str()); }

// Returns no rows if the socket path does not fit sun_path or the connect fails. Otherwise it
// sends "show stat" and reads until HAProxy closes. The CSV header starts with "# ", and those two
// characters are erased, so "# pxname,svname" becomes the row {pxname, svname}.
std::vector<std::vector<std::string>> TCluster::Stats() const {
  std::vector<std::vector<std::string>> Rows;
  const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  const std::string Path = FState + "haproxy.sock";
  if (Path.size() >= sizeof Address.sun_path) return Rows;
  std::strcpy(Address.sun_path, Path.c_str());
  if (::connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0) {
    ::close(Socket);
    return Rows;
  }
  const std::string Command = "show stat\n";
  ::send(Socket, Command.data(), Command.size(), MSG_NOSIGNAL);
  std::string Text;
  char Buffer[8192];
  ssize_t N;
  while ((N = ::recv(Socket, Buffer, sizeof Buffer, 0)) > 0) Text.append(Buffer, static_cast<std::size_t>(N));
  ::close(Socket);
  std::istringstream Lines(Text);
  std::string Line;
  while (std::getline(Lines, Line)) {
    if (Line.empty()) continue;
    if (Line[0] == '#') Line.erase(0, 2);
    std::vector<std::string> Row;
    std::istringstream Fields(Line);
    std::string Field;
    while (std::getline(Fields, Field, ',')) Row.push_back(Field);
    Rows.push_back(Row);
  }
  return Rows;
}

// The column index is looked up by name in the header row. Only server rows of the zeb_servers
// proxy are kept, skipping its BACKEND summary row. An unknown column leaves At past every row,
// giving an empty map. An empty field reads as 0.
std::map<std::string, long> TCluster::ServerCounter(const std::string& Column) const {
  std::map<std::string, long> Values;
  const auto Rows = Stats();
  if (Rows.empty()) return Values;
  std::size_t At = 0;
  while (At < Rows[0].size() && Rows[0][At] != Column) ++At;
  for (std::size_t R = 1; R < Rows.size(); ++R)
    if (Rows[R].size() > At && Rows[R][0] == "zeb_servers" && Rows[R][1] != "BACKEND")
      Values[Rows[R][1]] = std::atol(Rows[R][At].c_str());
  return Values;
}

// Same lookup as ServerCounter, for the text of the status column.
std::map<std::string, std::string> TCluster::ServerStates() const {
  std::map<std::string, std::string> States;
  const auto Rows = Stats();
  if (Rows.empty()) return States;
  std::size_t At = 0;
  while (At < Rows[0].size() && Rows[0][At] != "status") ++At;
  for (std::size_t R = 1; R < Rows.size(); ++R)
    if (Rows[R].size() > At && Rows[R][0] == "zeb_servers" && Rows[R][1] != "BACKEND")
      States[Rows[R][1]] = Rows[R][At];
  return States;
}

// A dead script makes the predicate true so the wait ends early, and the final ProcessAlive then
// turns that into false. Readiness needs exactly FProcesses states, all "UP", a 200 from every
// server port directly, and a 200 from the front port.
bool TCluster::WaitReady() {
  return WaitFor(
      [&] {
        if (!ProcessAlive(FScript)) return true;
        const auto States = ServerStates();
        if (static_cast<int>(States.size()) != FProcesses) return false;
        for (const auto& [Name, State] : States)
          if (State != "UP") return false;
        // Up from the start does not prove a check passed: each process answers too.
        for (int I = 0; I < FProcesses; ++I)
          if (Get(FBasePort + I, "/?DUMMYTEST=1").Status != 200) return false;
        return Get(FFrontPort, "/?DUMMYTEST=1").Status == 200;
      },
      std::chrono::seconds(30)) &&
         ProcessAlive(FScript);
}

// Seq restarts at 0 for the new session. Regex matches such as O1F.on("click" give the twin names
// in page order; a missing match leaves that name empty.
THttpReply TClusterBrowser::Open(const std::vector<std::string>& Headers) {
  THttpReply Page = SendRaw(Port, Request("GET", "/", Port, "", Headers));
  Id = Page.Header("session_id");
  Seq = 0;
  // The buttons' twins in creation order: "Press", then "End".
  static const std::regex Click(R"re((O[0-9A-F]+)\.on\("click")re");
  std::vector<std::string> Names;
  for (auto It = std::sregex_iterator(Page.Body.begin(), Page.Body.end(), Click); It != std::sregex_iterator(); ++It)
    Names.push_back((*It)[1].str());
  PressName = Names.size() > 0 ? Names[0] : "";
  EndName = Names.size() > 1 ? Names[1] : "";
  return Page;
}

// Seq is written before it is incremented, e.g. Seq 10 sends "_seq_=A" and leaves 11. With
// FieldsInBody and FieldsInQuery, substr(1) drops the leading '&', and the id travels only inside
// the percent-encoded _fp_ value.
THttpReply TClusterBrowser::Press(TIdCarrier Carrier) {
  const std::string Event = "&_seq_=" + Hex(Seq++) + "&IsEvent=1&Obj=" + PressName + "&Evt=click";
  // The field values end with the session id, as the client script writes them.
  const std::string Fields = "&_fp_=edtName%3DJ%C3%BCrgen%2520%2526%2520Co%26chkDone%3Dtrue%26_S_ID=" + Id;
  const std::string Sid = "_S_ID=" + Id;
  const std::vector<std::string> Ajax = {"X-Requested-With: XMLHttpRequest"};
  switch (Carrier) {
    case TIdCarrier::Query:
      return SendRaw(Port, Request("GET", "/HandleEvent?" + Sid + Event, Port, "", Ajax));
    case TIdCarrier::Body:
      return SendRaw(Port, Request("POST", "/HandleEvent", Port, Sid + Event + Fields, Ajax));
    case TIdCarrier::FieldsInBody:
      return SendRaw(Port, Request("POST", "/HandleEvent", Port, Event.substr(1) + Fields, Ajax));
    case TIdCarrier::FieldsInQuery:
      return SendRaw(Port, Request("GET", "/HandleEvent?" + Event.substr(1) + Fields, Port, "", Ajax));
  }
  // Reached only for a value outside the four enumerators; returns an empty reply.
  return {};
}

THttpReply TClusterBrowser::Callback() {
  // A page opened outside the application: the event's parameters in Base64
  // after "--EXECURL--". The reply posts them into the session's frame.
  const std::string Plain = "HandleEvent?_S_ID=" + Id + "&_seq_=" + Hex(Seq) + "&IsEvent=1&Obj=" + PressName +
                            "&Evt=click";
  return SendRaw(Port, Request("GET", "/?ret=--EXECURL--" + ZebBase64Encode(Plain) + "&state=1", Port, "", {}));
}

// Only the first match counts. E.g. .setText("Pressed 3"); gives 3.
int PressedCount(const std::string& Body) {
  static const std::regex Pressed(R"re(\.setText\("Pressed ([0-9]+)"\);)re");
  std::smatch Match;
  return std::regex_search(Body, Match, Pressed) ? std::atoi(Match[1].str().c_str()) : -1;
}

bool SessionNotFound(const std::string& Body, const std::string& Id) {
  // The id and the closing " )" must match exactly, so another session's id does not count.
  return Body.find("Session not found: " + Id + " )") != std::string::npos;
}

}  // namespace zeb::test
