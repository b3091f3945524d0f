// The program's calls of exit, routed here by the linker (--wrap=exit, an
// interface link option of the server library): the exit guard decides
// before the run-time's exit runs.

#include "server/exit_procedures.h"

// The run-time's exit under --wrap; absent (null) in a program linked
// without it, which then never calls __wrap_exit either.
extern "C" [[noreturn]] void __real_exit(int Status) __attribute__((weak));

extern "C" [[noreturn]] void __wrap_exit(int Status) {
  __real_exit(zeb::ZebGuardProcessExit(Status));
}
