#pragma once
// The start-up of a test application run as a server for the browser tests:
//   ZEB_TEST_FOLDER=<copy of the runtime folder> <app> <port>
// The folder is the process folder and holds the framework files; the port
// comes from a bare first argument (or ZEB_TEST_PORT); "/switch=value"
// arguments are left to the server module.

#include <functional>

namespace zeb {
class TZebGUIServerModule;
}

namespace zeb::test {

struct TTestAppSettings {
  const char* Title = "";
  // Registers the application's classes before the server module starts.
  std::function<void()> Register;
  // Last settings of the server module, in its FirstInit.
  std::function<void(TZebGUIServerModule&)> Configure;
};

// Runs the application until it is stopped; the process's exit code.
int RunTestApp(int argc, char** argv, TTestAppSettings Settings);

}  // namespace zeb::test
