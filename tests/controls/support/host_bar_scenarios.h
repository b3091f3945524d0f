#pragma once
// The control host's scenario "bars" ("/?s=bars"): a panel carrying a main
// menu (File with
// Open, a separator and a disabled Close; Help), a toolbar with a button
// and a drop-down button, and a status bar of two panels (150 pixels, and
// the rest). Handlers report to the box "Out".

namespace zeb::host {

void RegisterBarScenarios();

}  // namespace zeb::host
