#pragma once
// Marks the router leaves for its exception guard on the request's thread.

namespace zeb {

// True (once) when the last HandleDocument on this thread set status 500
// because an application handler raised; the guard then still answers with
// the exception page rather than a bare text.
bool ZebTakeRouterErrorStatusMark();

}  // namespace zeb
