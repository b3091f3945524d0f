#pragma once
// Opening a URL in the desktop's default browser, where there is a desktop.

#include <string>

namespace zeb {

// The desktop opener (xdg-open) when a display is set (DISPLAY or
// WAYLAND_DISPLAY) and the opener is on PATH; empty otherwise.
std::string DesktopOpenerPath();
// Starts the opener for Url in a process group of its own, with no terminal
// input or output and no blocked signals, and reaps it. Returns whether it
// was started; never raises.
bool OpenInDesktop(const std::string& Url);

}  // namespace zeb
