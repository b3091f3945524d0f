#pragma once
// A terminal for a program that shows one live status line and takes single
// keys: key input without line editing or echo, a status line redrawn in
// place, and the terminal's own settings brought back on every way out of the
// process that can still run code (return, exit(), an uncaught exception's
// abort, a fatal signal) and while the process is stopped (Ctrl-Z).

#include <chrono>
#include <string>

namespace zeb {

bool IsTerminal(int Fd);
// Fd is a terminal whose foreground process group is ours. A background job
// must neither draw nor read keys: the terminal would stop it.
bool IsForegroundTerminal(int Fd);
// Columns of the terminal on Fd; else the COLUMNS variable; else 80.
int TerminalColumns(int Fd);

// Single keys from a terminal: canonical mode and echo off, signals kept (so
// Ctrl-C and Ctrl-Z act as usual). Only one instance per process at a time.
class TTerminalKeys {
 public:
  explicit TTerminalKeys(int Fd = 0);
  ~TTerminalKeys();  // restores the terminal
  TTerminalKeys(const TTerminalKeys&) = delete;
  TTerminalKeys& operator=(const TTerminalKeys&) = delete;

  // Enters key mode when Fd is a terminal and the process is in its
  // foreground; may be called again after the process was continued in the
  // foreground. Returns whether key mode is on.
  bool Enable();
  // Back to the terminal's own settings.
  void Restore();
  bool Enabled() const;
  // Waits up to Timeout for keys or Wake(); returns the bytes read, empty on
  // time-out or wake. Without key mode it only waits.
  std::string Wait(std::chrono::milliseconds Timeout);
  // Ends a Wait at once; callable from any thread.
  void Wake();

 private:
  int FFd;
  int FWakeRead = -1;
  int FWakeWrite = -1;
};

// One status line under the program's other output, redrawn in place: a
// carriage return, the text cut to the terminal's width, then clear-to-end-of-
// line (or blanks where TERM says the terminal knows no such command).
class TStatusLine {
 public:
  explicit TStatusLine(int Fd = 1);
  ~TStatusLine();  // clears the line
  TStatusLine(const TStatusLine&) = delete;
  TStatusLine& operator=(const TStatusLine&) = delete;

  void Draw(const std::string& Text);
  // Writes Line above the status line, which is then drawn again.
  void PrintAbove(const std::string& Line);
  // Removes the status line; the cursor stays at the start of the empty line.
  void Clear();
  bool Shown() const { return FShown; }
  // Cells a text may take on the line: the terminal's width less one.
  int Cells() const;

 private:
  std::string Fit(const std::string& Text) const;
  void Write(const std::string& Bytes);

  int FFd;
  bool FCanClearLine;
  bool FShown = false;
  std::string FText;
};

}  // namespace zeb
