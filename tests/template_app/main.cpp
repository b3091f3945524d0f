// The template application's main module and main form under a test server
// module, for the browser tests:
//   ZEB_TEST_FOLDER=<copy of the runtime folder> template_test_app <port>
// The main form is the template's, with one handler added: a click on the
// image shows, as the panel's caption, the values the server-side controls
// hold ("edit|memo|checked|combo"), so that a test sees what reached the server.
#include "support/apps/test_app_main.h"
#include "support/apps/reporting_main_form.h"

int main(int argc, char** argv) {
  return zeb::test::RunTestApp(argc, argv,
                               {.Title = "Template Test", .Register = zeb::test::RegisterReportingMainForm,
                                .Configure = {}});
}
