#pragma once
// Several server processes behind HAProxy, started the way a site runs them
// (deploy/run-cluster.sh) on free loopback ports, and a browser's requests
// as the client script sends them.

#include <sys/types.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/http_test_client.h"

namespace zeb::test {

// The server executable the cluster runs: $ZEB_CLUSTER_APP, else the session
// test application of the build (two buttons: "Press" counts, "End" ends).
std::string ClusterApp();

struct TClusterOptions {
  int Processes = 3;
  std::string CheckInterval = "500ms";
  // Extra environment for the servers (NAME=value).
  std::vector<std::string> Environment;
  // The script runs on a pseudo-terminal, as from an interactive shell;
  // TerminalOutput() is what the terminal showed.
  bool Terminal = false;
};

class TCluster {
 public:
  explicit TCluster(const TClusterOptions& Options);
  ~TCluster();  // stops everything that still runs

  // Waits until HAProxy answers and reports every process up.
  bool WaitReady();
  int Port() const { return FFrontPort; }
  const std::string& Folder() const { return FFolder; }  // the servers' folder
  const std::string& StateFolder() const { return FState; }
  std::vector<std::string> Tags() const;
  pid_t ServerPid(const std::string& Tag) const;
  pid_t HAProxyPid() const;
  // HAProxy's view: server name -> status ("UP", "DOWN", ...), and one
  // column of its statistics per server.
  std::map<std::string, std::string> ServerStates() const;
  std::map<std::string, long> ServerCounter(const std::string& Column) const;
  // SIGTERM to run-cluster.sh; its exit code (-1: it did not end).
  int Stop();
  // What the terminal showed so far (raw bytes), with Options.Terminal.
  std::string TerminalOutput() const;

 private:
  void ReadTerminal();
  std::vector<std::vector<std::string>> Stats() const;
  int FProcesses;
  int FFrontPort = 0;
  int FBasePort = 0;
  std::string FFolder, FState;
  pid_t FScript = -1;
  bool FStopped = false;
  int FTerminal = -1;  // the terminal's master side
  mutable std::mutex FOutputLock;
  std::string FOutput;
  std::thread FReader;
};

// Whether a process with this id still exists (and is not a zombie).
bool ProcessAlive(pid_t Pid);

// How a request carries the session id.
enum class TIdCarrier { Query, Body, FieldsInBody, FieldsInQuery };

// One browser of the session test application, through the front port.
struct TClusterBrowser {
  int Port = 0;
  std::string Id, PressName, EndName;
  int Seq = 0;
  THttpReply Open(const std::vector<std::string>& Headers = {});
  // A click on "Press" with the field values of the page; the reply.
  THttpReply Press(TIdCarrier Carrier = TIdCarrier::Body);
  // The page an external site returns to, with the next click's parameters
  // Base64-encoded after "--EXECURL--"; its reply posts them into the
  // session's frame "FRM_" + id.
  THttpReply Callback();
  std::string Tag() const { return Id.substr(0, 1); }
};

// The count a reply of "Press" shows ("Pressed 3" -> 3), or -1.
int PressedCount(const std::string& Body);
bool SessionNotFound(const std::string& Body, const std::string& Id);

}  // namespace zeb::test
