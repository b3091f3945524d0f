#pragma once
// Listening ports for the servers the tests start. Suites run in parallel, and
// their client connections take local ports from the kernel's ephemeral range:
// a port picked there and bound a moment later can already be the local end of
// someone else's connection ("Address already in use"). Ports are therefore
// taken outside that range, at random, and checked with a bind.

namespace zeb::test {

// The first of Count consecutive ports that could all be bound a moment ago
// (on every address, as the server binds them); 0 when none is found.
int FreePortRange(int Count);

// One such port.
int FreePort();

}  // namespace zeb::test
