/*
 * Each function converts UTF-8 into an ICU string, applies ICU's case mapping or NFD normaliser,
 * and converts the result back to UTF-8.
 */
#include "platform/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace zeb {

namespace {

icu::UnicodeString FromUtf8(std::string_view Text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(Text.data(), static_cast<int32_t>(Text.size())));
}

std::string ToUtf8(const icu::UnicodeString& Text) {
  std::string Out;
  Text.toUTF8String(Out);
  return Out;
}

}  // namespace

// The root locale: the same result whatever the process's locale is.
std::string UnicodeUpperCase(std::string_view Text) {
  icu::UnicodeString U = FromUtf8(Text);
  U.toUpper(icu::Locale::getRoot());
  return ToUtf8(U);
}

std::string UnicodeLowerCase(std::string_view Text) {
  icu::UnicodeString U = FromUtf8(Text);
  U.toLower(icu::Locale::getRoot());
  return ToUtf8(U);
}

std::string UnicodeNormalizeNFD(std::string_view Text) {
  UErrorCode Status = U_ZERO_ERROR;
  const icu::Normalizer2* NFD = icu::Normalizer2::getNFDInstance(Status);
  // If ICU cannot supply or apply the NFD normaliser, the input comes back unchanged rather than
  // empty or partial.
  if (U_FAILURE(Status) || !NFD) return std::string(Text);
  icu::UnicodeString Out = NFD->normalize(FromUtf8(Text), Status);
  return U_FAILURE(Status) ? std::string(Text) : ToUtf8(Out);
}

}  // namespace zeb
