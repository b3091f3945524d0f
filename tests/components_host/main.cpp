// The control host as a server, for the browser tests:
//   ZEB_TEST_FOLDER=<copy of the runtime folder> components_host_app <port>
// "/?s=controls" opens the scenario of that name. Test code: the real forms
// and controls come later.
#include "components/support/host_app.h"
#include "controls/support/host_bar_scenarios.h"
#include "controls/support/host_controls.h"
#include "controls/support/host_grid_scenarios.h"
#include "controls/support/host_page_scenarios.h"
#include "controls/support/host_value_scenarios.h"
#include "support/apps/test_app_main.h"

int main(int argc, char** argv) {
  return zeb::test::RunTestApp(argc, argv, {.Title = "Control Host", .Register = [] {
                                              using namespace zeb::host;
                                              RegisterHostClasses();
                                              RegisterBuiltInScenarios();
                                              RegisterControlScenarios();
                                              RegisterValueControlScenarios();
                                              RegisterGridScenarios();
                                              RegisterPageScenarios();
                                              RegisterBarScenarios();
                                            },
                                            .Configure = {}});
}
