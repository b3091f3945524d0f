#pragma once
// A bounded random-mutation fuzzer for the suites: inputs are seeds changed
// by a few random edits (bit flips, interesting bytes, dictionary tokens,
// deleted, repeated and spliced spans). The run time comes from the
// environment (ZEB_FUZZ_SECONDS; the sanitizer build sets it), the seed of
// the random generator from ZEB_FUZZ_SEED or the clock, and is printed so
// that a failing run can be repeated.

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zeb::test {

class TFuzzMutator {
 public:
  TFuzzMutator(std::vector<std::string> Seeds, std::vector<std::string> Dictionary, std::size_t MaxLength = 4096);

  // A new input: a seed with one to four random edits.
  std::string Next();
  std::uint64_t RandomSeed() const { return FRandomSeed; }

 private:
  std::size_t Below(std::size_t Bound);  // uniform in [0, Bound)
  void Edit(std::string& Text);

  std::vector<std::string> FSeeds;
  std::vector<std::string> FDictionary;
  std::size_t FMaxLength;
  std::uint64_t FRandomSeed;
  std::mt19937_64 FRandom;
};

// How long a fuzz test runs: ZEB_FUZZ_SECONDS, else DefaultSeconds.
std::chrono::seconds FuzzDuration(int DefaultSeconds);

}  // namespace zeb::test
