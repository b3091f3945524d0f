#pragma once
// A server module that lives in a temp folder instead of beside the test
// program: process name "testserver", no port of its own (0).

#include <string>

#include "server/server_module.h"
#include "support/http_test_client.h"

namespace zeb::test {

class TFolderModule : public TZebGUIServerModule {
 public:
  explicit TFolderModule(const std::string& Folder) : FFolder(Folder) { Port = 0; }
  void FirstInit() override {
    SetProcessPath(FFolder);
    SetProcessName("testserver");
    DeriveStartPath();
  }
  std::string Log() const { return ReadLogs(FFolder + "log/testserver/"); }

 private:
  std::string FFolder;
};

}  // namespace zeb::test
