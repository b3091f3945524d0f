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

TEST(HttpDisplacement, TheAddressHoldingTheMostWaitingConnectionsGivesWayFirst) {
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
      {"within an address, an idle connection goes before its arriving heads",
       {Arriving(A, 1), Idle(A, 5), Arriving(A, 2)}, D, 1},
      {"a lone client's arriving head stays, a lone idle connection goes", {Arriving(A, 1), Idle(B, 9)}, D, 1},
      {"on a tie between addresses an idle connection goes before an arriving head",
       {Arriving(A, 1), Arriving(A, 2), Idle(B, 9), Idle(B, 8)}, D, 3},
      {"stalled heads of a crowded address go before a lone client's fresh connection",
       {Arriving(A, 3), Arriving(A, 1), Arriving(A, 2), Idle(B, 9)}, D, 1},
      {"with none idle, the address with the most heads arriving gives way, its oldest first",
       {Arriving(A, 4), Arriving(B, 1), Arriving(C, 5), Arriving(C, 6), Arriving(C, 2)}, D, 4},
      {"a lone client's head is never cut", {Arriving(A, 1), Arriving(B, 2), Arriving(C, 3)}, D, -1},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(HttpChooseDisplaced(Case.Waiting, Case.Newcomer), Case.Expected) << Case.Name;
}

}  // namespace
}  // namespace zeb
