#pragma once
// When a handler frees the object whose work is running (a form's OnShow
// that frees the form while the render phases walk it, a grid's cell
// handler that frees the grid while its rows are written), the code around
// the call has nothing to go on with, and often callers above it that would
// touch the object too. It raises EZebFreedByHandler (server/exceptions.h),
// which unwinds to the loop that can go on without the object (a container
// walking its components, the session walking its forms, the event
// dispatch). It is a silent abort: never logged or shown.
//
//   void TZebPanel::SomePhase() {
//     ZebCallOrUnwind(this, "OnBeforeFoo", OnBeforeFoo, this);   // raises when freed
//     ...                                                       // this is alive here
//   }
//
// Code between the raise and the catch touches nothing of the freed object
// (scope guards hold a TLifeWatch).

#include <utility>

#include "platform/handler_call.h"
#include "server/exceptions.h"

namespace zeb {

template <class H, class... A>
void ZebCallOrUnwind(TComponent* Sender, const char* Event, const H& Handler, A&&... Args) {
  if (!ZebCallHandler(Sender, Event, Handler, std::forward<A>(Args)...)) throw EZebFreedByHandler();
}

}  // namespace zeb
