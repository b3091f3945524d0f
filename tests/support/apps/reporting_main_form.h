#pragma once
// The template application's main form with one handler added: a click on
// the image shows, as the panel's caption, the values the server-side
// controls hold ("edit|memo|checked|combo"), so that a test or a benchmark
// sees what reached the server. Used by the template test application and
// the template sessions benchmark, which link the template's objects.

namespace zeb::test {

// Registers the form in place of the template's TMainForm (registered before
// main runs).
void RegisterReportingMainForm();

}  // namespace zeb::test
