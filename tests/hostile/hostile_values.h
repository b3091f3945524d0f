#pragma once
// Parameter values for the hostile driver: plausible ones by parameter name
// (sizes, positions, answers, keys, data pages) and hostile ones (huge,
// negative and non-numeric numbers, NUL, invalid UTF-8, markup, very long
// texts), already encoded for a request body.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zeb::hostile {

using TRng = std::mt19937_64;

inline bool Chance(TRng& Rng, int Percent) { return static_cast<int>(Rng() % 100) < Percent; }
inline int Below(TRng& Rng, int N) { return N <= 0 ? 0 : static_cast<int>(Rng() % static_cast<uint64_t>(N)); }
template <class T>
const T& Pick(TRng& Rng, const std::vector<T>& From) {
  return From[static_cast<std::size_t>(Below(Rng, static_cast<int>(From.size())))];
}

// Every byte that is not unreserved as %XX (what encodeURIComponent does to text).
std::string Encoded(const std::string& Raw);

// A raw value: valid for the parameter most of the time, hostile with the
// given chance (in percent).
std::string ValueFor(TRng& Rng, const std::string& Param, const std::string& Obj, int HostilePercent);
// A plausible value of an input field or a change event: booleans, numbers,
// dates and times as the pickers post them, a grid's current cell, texts.
std::string FieldValue(TRng& Rng);
// A hostile raw value of any kind.
std::string HostileValue(TRng& Rng);
// The "_fp_" value (encoded once more, as the client sends it) for the
// given input names; sometimes malformed.
std::string FieldBlock(TRng& Rng, const std::vector<std::string>& Fields, const std::string& SessionId,
                       int HostilePercent);
// Event names of every kind the client sends, for events in odd places.
const std::vector<std::string>& KnownEvents();
// A name no component knows (also overlong and odd ones).
std::string UnknownName(TRng& Rng);

}  // namespace zeb::hostile
