#pragma once
// Scenario of the control host for the page control and the timer
// ("/?s=pages"): three tab sheets whose changes the server reports in the
// box "Out", and a timer of 300 ms that counts its ticks in "Ticks" until
// the button "StopTimer" disables it.

namespace zeb::host {

void RegisterPageScenarios();

}  // namespace zeb::host
