/*
 * Produces fuzz inputs by copying a random seed, applying one to four edits drawn from seven
 * kinds, and cutting the result to the maximum length. The generator is seeded once in the
 * constructor and every choice draws from it. So the same random seed, seed list and dictionary
 * give the same sequence of inputs.
 */
#include "support/fuzz_mutator.h"

#include <cstdio>
#include <cstdlib>

namespace zeb::test {

namespace {
// Bytes that edit 1 writes in place of a random byte: separators, quotes, control bytes and high
// bytes.
const char kInteresting[] = {'\0', '\r', '\n', ' ', '\t', ':', ';', ',', '%', '&', '=', '+', '?', '#', '/', '\\',
                             '"', '\'', '<', '>', '.', '*', '\x7F', '\x80', '\xC0', '\xFF', '0', '9', '-'};
}

TFuzzMutator::TFuzzMutator(std::vector<std::string> Seeds, std::vector<std::string> Dictionary, std::size_t MaxLength)
    : FSeeds(std::move(Seeds)), FDictionary(std::move(Dictionary)), FMaxLength(MaxLength) {
  const char* Given = std::getenv("ZEB_FUZZ_SEED");
  // A ZEB_FUZZ_SEED that is not a number gives seed 0.
  FRandomSeed = Given ? std::strtoull(Given, nullptr, 10)
                      : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  FRandom.seed(FRandomSeed);
  std::printf("[ fuzz     ] ZEB_FUZZ_SEED=%llu\n", static_cast<unsigned long long>(FRandomSeed));
  // Without seeds, an empty string stands as the only seed, so FSeeds can always be indexed.
  if (FSeeds.empty()) FSeeds.push_back("");
}

std::size_t TFuzzMutator::Below(std::size_t Bound) {
  // Bound 0 returns 0 instead of dividing by zero.
  return Bound == 0 ? 0 : static_cast<std::size_t>(FRandom() % Bound);
}

std::string TFuzzMutator::Next() {
  std::string Text = FSeeds[Below(FSeeds.size())];
  const std::size_t Edits = 1 + Below(4);
  for (std::size_t I = 0; I < Edits; ++I) Edit(Text);
  // The cut comes after the edits because repeats can grow the text a lot: 200 copies of 32 bytes
  // make 6400 bytes, past the default 4096.
  if (Text.size() > FMaxLength) Text.resize(FMaxLength);
  return Text;
}

void TFuzzMutator::Edit(std::string& Text) {
  // At lies in [0, size], so an insert may land at the end.
  const std::size_t At = Below(Text.size() + 1);
  switch (Below(7)) {
    case 0:  // flip a bit
      if (!Text.empty()) Text[Below(Text.size())] ^= static_cast<char>(1u << Below(8));
      break;
    case 1:  // an interesting byte in place of another
      if (!Text.empty()) Text[Below(Text.size())] = kInteresting[Below(sizeof kInteresting)];
      break;
    case 2:  // a dictionary token
      if (!FDictionary.empty()) Text.insert(At, FDictionary[Below(FDictionary.size())]);
      break;
    case 3: {  // delete a span
      // Length lies in [0, min(bytes after At, 64)], so it may be zero and delete nothing.
      const std::size_t Length = Below(std::min<std::size_t>(Text.size() - std::min(At, Text.size()), 64) + 1);
      Text.erase(std::min(At, Text.size()), Length);
      break;
    }
    case 4: {  // repeat a span, sometimes many times
      if (Text.empty()) break;
      const std::size_t From = Below(Text.size());
      const std::string Span = Text.substr(From, 1 + Below(std::min<std::size_t>(Text.size() - From, 32)));
      // One repeat in eight copies the span 1 to 200 times; the rest copy it once.
      const std::size_t Times = Below(8) == 0 ? 1 + Below(200) : 1;
      std::string Repeated;
      for (std::size_t I = 0; I < Times; ++I) Repeated += Span;
      Text.insert(At, Repeated);
      break;
    }
    case 5: {  // splice the tail of another seed
      const std::string& Other = FSeeds[Below(FSeeds.size())];
      // Keeps the first At bytes; the tail may start at Other's end and add nothing.
      Text = Text.substr(0, At) + Other.substr(Below(Other.size() + 1));
      break;
    }
    default: {  // random bytes
      std::string Bytes(1 + Below(8), '\0');
      for (char& C : Bytes) C = static_cast<char>(FRandom());
      Text.insert(At, Bytes);
    }
  }
}

std::chrono::seconds FuzzDuration(int DefaultSeconds) {
  const char* Given = std::getenv("ZEB_FUZZ_SECONDS");
  const int Seconds = Given ? std::atoi(Given) : DefaultSeconds;
  // A zero, negative or non-numeric value falls back to DefaultSeconds.
  return std::chrono::seconds(Seconds > 0 ? Seconds : DefaultSeconds);
}

}  // namespace zeb::test
