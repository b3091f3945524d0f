/*
 * Encodes bytes as padded standard Base64 and decodes Base64 leniently, collecting six bits per
 * digit in a shift buffer.
 */
#include "session/base64.h"

#include <cstdint>

namespace zeb {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitValue(char C) {
  if (C >= 'A' && C <= 'Z') return C - 'A';
  if (C >= 'a' && C <= 'z') return C - 'a' + 26;
  if (C >= '0' && C <= '9') return C - '0' + 52;
  // Both the URL-safe digits and the standard ones map to 62 and 63, so either alphabet decodes.
  if (C == '+' || C == '-') return 62;
  if (C == '/' || C == '_') return 63;
  return -1;
}
}  // namespace

std::string ZebBase64Encode(std::string_view Data) {
  std::string Out;
  Out.reserve((Data.size() + 2) / 3 * 4);
  std::size_t I = 0;
  // Each whole 3-byte group gives four digits, and the 1 or 2 bytes left over give two or three
  // digits plus padding. For example, 4 bytes give 8 characters ending in "==".
  while (I + 2 < Data.size()) {
    const uint32_t V = (uint8_t(Data[I]) << 16) | (uint8_t(Data[I + 1]) << 8) | uint8_t(Data[I + 2]);
    Out += kAlphabet[(V >> 18) & 63];
    Out += kAlphabet[(V >> 12) & 63];
    Out += kAlphabet[(V >> 6) & 63];
    Out += kAlphabet[V & 63];
    I += 3;
  }
  const std::size_t Rest = Data.size() - I;
  if (Rest == 1) {
    const uint32_t V = uint8_t(Data[I]) << 16;
    Out += kAlphabet[(V >> 18) & 63];
    Out += kAlphabet[(V >> 12) & 63];
    Out += "==";
  } else if (Rest == 2) {
    const uint32_t V = (uint8_t(Data[I]) << 16) | (uint8_t(Data[I + 1]) << 8);
    Out += kAlphabet[(V >> 18) & 63];
    Out += kAlphabet[(V >> 12) & 63];
    Out += kAlphabet[(V >> 6) & 63];
    Out += '=';
  }
  return Out;
}

std::optional<std::string> ZebBase64Decode(std::string_view Text) {
  std::string Out;
  // Each digit adds 6 bits, and once 8 or more are held the top 8 of them become a byte. For
  // example, "TWE=" holds 18 bits, which give two bytes, and the 2 bits left over are dropped.
  Out.reserve(Text.size() * 3 / 4);
  uint32_t Buffer = 0;
  int Bits = 0;
  bool Padding = false;
  for (char C : Text) {
    if (C == ' ' || C == '\r' || C == '\n' || C == '\t') continue;
    if (C == '=') {
      Padding = true;
      continue;
    }
    // After the first "=", only further "=" signs and blanks may follow.
    if (Padding) return std::nullopt;
    const int D = DigitValue(C);
    if (D < 0) return std::nullopt;
    Buffer = (Buffer << 6) | static_cast<uint32_t>(D);
    Bits += 6;
    if (Bits >= 8) {
      Bits -= 8;
      Out += static_cast<char>((Buffer >> Bits) & 0xFF);
    }
  }
  return Out;
}

}  // namespace zeb
