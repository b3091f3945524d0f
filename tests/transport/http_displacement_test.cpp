// Whom a full connection table closes for a newcomer: the policy on its own,
// with addresses as plain keys and waiting times as numbers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http_displacement.h"

namespace zeb {
namespace {

// Addresses by name; the policy compares them by identity.
const char A[] = "a", B[] = "b", C[] = "c", D[] = "d";

struct TCase {
  std::string Name;
  std::vector<THttpWaitingConnection> Waiting;
  const void* Newcomer;
  std::ptrdiff_t Expected;  // index of the connection closed; -1: the newcomer is refused
};

THttpWaitingConnection Idle(const char* Address, int64_t Since) { return {Address, Since, false}; }
THttpWaitingConnection Arriving(const char* Address, int64_t Since) { return {Address, Since, true}; }

TEST(HttpDisplacement, TheAddressHoldingTheMostIdleConnectionsGivesWayFirst) {
  const std::vector<TCase> Cases = {
      {"nothing waits", {}, D, -1},
      {"a lone idle connection that waited longest stays; the crowded address gives way",
       {Idle(A, 1), Idle(B, 5), Idle(B, 3), Idle(B, 4)}, D, 2},
      {"between equal addresses the longer waiting connection goes",
       {Idle(A, 7), Idle(A, 2), Idle(B, 3), Idle(B, 4)}, D, 1},
      {"the newcomer counts for its own address: on a tie it closes its own",
       {Idle(A, 1), Idle(A, 2), Idle(B, 3)}, B, 2},
      {"a newcomer alone with one idle stranger closes the stranger (idle holders cannot lock the table)",
       {Idle(A, 1)}, D, 0},
      {"an arriving head is never closed while any connection is idle",
       {Arriving(A, 1), Arriving(A, 2), Arriving(A, 3), Idle(B, 9)}, D, 3},
      {"with none idle, the address with the most heads arriving gives way, its oldest first",
       {Arriving(A, 4), Arriving(B, 1), Arriving(C, 5), Arriving(C, 6), Arriving(C, 2)}, D, 4},
      {"a lone client's head is never cut", {Arriving(A, 1), Arriving(B, 2), Arriving(C, 3)}, D, -1},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(HttpChooseDisplaced(Case.Waiting, Case.Newcomer), Case.Expected) << Case.Name;
}

}  // namespace
}  // namespace zeb
