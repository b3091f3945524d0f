// The statements test application as a server for the browser tests:
//   ZEB_TEST_FOLDER=<copy of the runtime folder> statements_test_app <port>
// (tests/browser/statements.test.mjs).
#include "statements_app/statements_form.h"
#include "support/apps/test_app_main.h"

int main(int argc, char** argv) {
  return zeb::test::RunTestApp(argc, argv, {.Title = "Statements", .Register = zeb::statements::RegisterStatementsApp,
                                            .Configure = {}});
}
