// Row key tokens: written for rows, read back (strictly) from events.

#include "controls/zeb_db_grid_keys.h"

#include <charconv>
#include <cmath>

namespace zeb {

namespace {

// Keys are short; a longer token is no key of ours.
constexpr std::size_t kMaxTokenLength = 4096;
constexpr std::size_t kMaxKeyParts = 16;
constexpr char kHex[] = "0123456789ABCDEF";

bool Unreserved(unsigned char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '.' || C == '_' ||
         C == '-';
}

int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

std::optional<int64_t> WholeNumber(std::string_view Text) {
  if (Text.empty() || Text.size() > 20) return std::nullopt;
  int64_t Value = 0;
  const auto R = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (R.ec != std::errc() || R.ptr != Text.data() + Text.size()) return std::nullopt;
  return Value;
}

std::string Part(const TDataValue& V) {
  switch (V.Kind()) {
    case TDataKind::Null: return "n";
    case TDataKind::Boolean:
    case TDataKind::Integer: return "i" + std::to_string(V.AsInteger());
    case TDataKind::Float: return "r" + FloatToText(V.AsFloat());
    case TDataKind::Blob: {
      std::string Out = "x";
      for (unsigned char C : V.AsBytes()) Out += {kHex[C >> 4], kHex[C & 15]};
      return Out;
    }
    default: {
      std::string Out = "s";
      for (unsigned char C : V.AsString()) {
        if (Unreserved(C)) Out += static_cast<char>(C);
        else Out += {'%', kHex[C >> 4], kHex[C & 15]};
      }
      return Out;
    }
  }
}

// Reads one part strictly. The first character picks the type; anything else, an empty part or a
// malformed body gives nullopt.
std::optional<TDataValue> ReadPart(std::string_view P) {
  if (P.empty()) return std::nullopt;
  const std::string_view Body = P.substr(1);
  switch (P[0]) {
    case 'n':
      if (!Body.empty()) return std::nullopt;
      return TDataValue();
    case 'i':
      if (auto N = WholeNumber(Body)) return TDataValue(*N);
      return std::nullopt;
    case 'r': {
      double D = 0;
      const auto R = std::from_chars(Body.data(), Body.data() + Body.size(), D);
      // An empty body is rejected, and so is text left over after the number. Values that parse as
      // infinite or NaN are rejected too.
      if (Body.empty() || R.ec != std::errc() || R.ptr != Body.data() + Body.size() || !std::isfinite(D))
        return std::nullopt;
      return TDataValue(D);
    }
    case 'x': {
      // Hex must come in pairs. Both upper and lower case digits are accepted: "x3c" and "x3C"
      // both give one byte 0x3C.
      if (Body.size() % 2) return std::nullopt;
      std::string Bytes;
      for (std::size_t I = 0; I < Body.size(); I += 2) {
        const int A = HexValue(Body[I]), B = HexValue(Body[I + 1]);
        if (A < 0 || B < 0) return std::nullopt;
        Bytes += static_cast<char>(A * 16 + B);
      }
      return TDataValue(TBlob{Bytes});
    }
    case 's': {
      std::string Text;
      for (std::size_t I = 0; I < Body.size(); ++I) {
        const auto C = static_cast<unsigned char>(Body[I]);
        if (Unreserved(C)) {
          Text += static_cast<char>(C);
          continue;
        }
        // Any character outside the unreserved set must be "%" followed by two hex digits. A raw
        // "~" or a trailing "%2" makes the whole part invalid.
        if (C != '%' || I + 2 >= Body.size() + 0 || HexValue(Body[I + 1]) < 0 || HexValue(Body[I + 2]) < 0)
          return std::nullopt;
        Text += static_cast<char>(HexValue(Body[I + 1]) * 16 + HexValue(Body[I + 2]));
        I += 2;
      }
      return TDataValue(Text);
    }
    default: return std::nullopt;
  }
}

}  // namespace

// A key with one whole-number part is written as bare decimal: {42} gives "42". Any other key,
// Booleans included, takes the "k" form: {"a b", 7} gives "ksa%20b~i7".
std::string ZebRowKeyToken(const TBookmark& Key) {
  if (Key.Key.empty()) return {};
  if (Key.Key.size() == 1 && Key.Key[0].Kind() == TDataKind::Integer) return std::to_string(Key.Key[0].AsInteger());
  std::string Out = "k";
  // "~" is never unreserved, so an "s" body escapes it as %7E and it cannot be mistaken for the
  // separator.
  for (std::size_t I = 0; I < Key.Key.size(); ++I) Out += (I ? "~" : "") + Part(Key.Key[I]);
  return Out;
}

std::string ZebRowKeyJSON(const TBookmark& Key) {
  const std::string Token = ZebRowKeyToken(Key);
  if (Token.empty()) return "null";
  // A "k" token only holds unreserved characters, "%" and "~", so quotes are enough to make it a
  // JSON string. The decimal form stays a bare number.
  return Token[0] == 'k' ? "\"" + Token + "\"" : Token;
}

std::optional<TBookmark> ZebRowKeyFromToken(std::string_view Token) {
  // Length is checked before any parsing, so oversized input does no work.
  if (Token.empty() || Token.size() > kMaxTokenLength) return std::nullopt;
  TBookmark Key;
  // A decimal token starts with a digit or "-", never with "k", so the two forms cannot be
  // confused. "12x" fails WholeNumber and is rejected.
  if (Token[0] != 'k') {
    const auto N = WholeNumber(Token);
    if (!N) return std::nullopt;
    Key.Key.push_back(TDataValue(*N));
    return Key;
  }
  std::string_view Rest = Token.substr(1);
  while (true) {
    const std::size_t Tilde = Rest.find('~');
    const auto Value = ReadPart(Rest.substr(0, Tilde));
    // The count is checked before each push, which caps keys at kMaxKeyParts parts. "k" alone, or
    // a trailing "~", yields an empty part and fails.
    if (!Value || Key.Key.size() >= kMaxKeyParts) return std::nullopt;
    Key.Key.push_back(*Value);
    if (Tilde == std::string_view::npos) break;
    Rest.remove_prefix(Tilde + 1);
  }
  return Key;
}

}  // namespace zeb
