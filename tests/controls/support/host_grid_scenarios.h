#pragma once
// Scenarios of the control host for grids and date pickers ("/?s=<name>"):
//   stringgrid  a string grid with fixed cells, titles, a drawn cell and editing
//   dbgrid      a paged, editable grid over an SQLite table of 1,000 people
//   picker      a date picker and a date-and-time picker
// Every scenario has a box "Out" where handlers report what the server has.

namespace zeb::host {

void RegisterGridScenarios();

}  // namespace zeb::host
