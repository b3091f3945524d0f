// The forms test application as a server, for the browser tests:
//   ZEB_TEST_FOLDER=<copy of the runtime folder> forms_test_app <port>
// ZEB_FORMS_PAGE_MODE=1 shows the main form as the page.
#include <cstdlib>
#include <cstring>

#include "forms/support/forms_app.h"
#include "server/server_module.h"
#include "support/apps/test_app_main.h"

int main(int argc, char** argv) {
  return zeb::test::RunTestApp(argc, argv,
                               {.Title = "Forms Server",
                                .Register = zeb::formstest::RegisterFormsTestClasses,
                                .Configure = [](zeb::TZebGUIServerModule& Module) {
                                  const char* Page = std::getenv("ZEB_FORMS_PAGE_MODE");
                                  if (Page && std::strcmp(Page, "1") == 0) Module.MainFormDisplayMode = zeb::mfPage;
                                }});
}
