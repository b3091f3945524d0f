#include "platform/handler_call.h"

namespace zeb {

namespace {

std::string DescribeByName(TComponent* Sender) {
  if (!Sender) return "(no sender)";
  return (Sender->Name().empty() ? std::string("(unnamed)") : Sender->Name()) + " (" + Sender->ClassName() + ")";
}

THandlerSenderDescriber gDescriber = nullptr;

// The last handler failure noted on this thread, by the address of the
// exception object (the same object travels up through every rethrow).
struct TFailureNote {
  const void* Exception = nullptr;
  std::string Where;
};
thread_local TFailureNote tNote;

}  // namespace

void SetHandlerSenderDescriber(THandlerSenderDescriber Describer) noexcept { gDescriber = Describer; }

std::string TakeHandlerFailure(const std::exception& Exception) {
  if (tNote.Exception != &Exception) return {};
  tNote.Exception = nullptr;
  return std::move(tNote.Where);
}

void THandlerCall::NoteFailure(const std::exception& E) noexcept {
  // The innermost handler's note stands: outer calls see the same exception
  // pass on its way up.
  if (tNote.Exception == &E) return;
  try {
    std::string Where = FEvent ? FEvent : "handler";
    if (!Alive())
      Where += " of a component its handler freed";
    else if (FSender)
      Where += " of " + (gDescriber ? gDescriber(FSender) : DescribeByName(FSender));
    tNote.Where = std::move(Where);
    tNote.Exception = &E;
  } catch (...) {
    tNote.Exception = nullptr;
  }
}

}  // namespace zeb
