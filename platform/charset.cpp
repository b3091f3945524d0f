#include "platform/charset.h"

#include <iconv.h>

#include <cerrno>

namespace zeb {

namespace {

bool SameNoCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    char X = A[I], Y = B[I];
    if (X >= 'A' && X <= 'Z') X = static_cast<char>(X - 'A' + 'a');
    if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y - 'A' + 'a');
    if (X != Y) return false;
  }
  return true;
}

// Bytes of the UTF-8 sequence that starts with Lead (1 for a byte that cannot start one).
std::size_t SequenceLength(unsigned char Lead) {
  if (Lead >= 0xF0 && Lead <= 0xF4) return 4;
  if (Lead >= 0xE0) return Lead <= 0xEF ? 3 : 1;
  if (Lead >= 0xC2) return 2;
  return 1;
}

class TConverter {
 public:
  explicit TConverter(const std::string& CharSet) : FHandle(iconv_open(CharSet.c_str(), "UTF-8")) {}
  ~TConverter() {
    if (Valid()) iconv_close(FHandle);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;
  bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle() const { return FHandle; }

 private:
  iconv_t FHandle;
};

}  // namespace

bool IsUtf8CharSet(std::string_view CharSet) {
  return CharSet.empty() || SameNoCase(CharSet, "utf-8") || SameNoCase(CharSet, "utf8");
}

bool IsTextContentType(std::string_view ContentType) {
  std::string Type;
  for (char C : ContentType.substr(0, ContentType.find(';'))) {
    if (C == ' ' || C == '\t') continue;
    Type += (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
  }
  return Type.empty() || Type.rfind("text/", 0) == 0 || Type.find("javascript") != std::string::npos ||
         Type.find("json") != std::string::npos || Type.find("xml") != std::string::npos;
}

std::string ReplyTextCharSet(std::string_view ContentType, const std::string& CharSet) {
  if (IsUtf8CharSet(CharSet) || !IsTextContentType(ContentType)) return std::string();
  for (std::size_t I = 0; I + 8 <= ContentType.size(); ++I)
    if (SameNoCase(ContentType.substr(I, 8), "charset=")) return std::string();
  return CharSet;
}

bool CharSetSupported(const std::string& CharSet) {
  return IsUtf8CharSet(CharSet) || TConverter(CharSet).Valid();
}

std::string EncodeCharSet(std::string_view Text, const std::string& CharSet) {
  if (IsUtf8CharSet(CharSet) || Text.empty()) return std::string(Text);
  TConverter Converter(CharSet);
  if (!Converter.Valid()) return std::string(Text);
  std::string Out;
  Out.resize(Text.size() + 16);
  char* In = const_cast<char*>(Text.data());
  std::size_t InLeft = Text.size();
  std::size_t Used = 0;
  while (InLeft > 0) {
    char* OutPtr = Out.data() + Used;
    std::size_t OutLeft = Out.size() - Used;
    const std::size_t Result = iconv(Converter.Handle(), &In, &InLeft, &OutPtr, &OutLeft);
    Used = Out.size() - OutLeft;
    if (Result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      Out.resize(Out.size() * 2 + 16);
      continue;
    }
    // EILSEQ: a character the set lacks, or bytes that are not UTF-8;
    // EINVAL: a sequence cut off at the end. Either way one "?" stands for it.
    std::size_t Skip = InLeft;
    if (errno != EINVAL) {
      const std::size_t Length = SequenceLength(static_cast<unsigned char>(*In));
      Skip = 1;
      while (Skip < Length && Skip < InLeft && (static_cast<unsigned char>(In[Skip]) & 0xC0) == 0x80) ++Skip;
    }
    In += Skip;
    InLeft -= Skip;
    // The "?" goes through the converter too, so that sets with shift states stay right.
    char Question[] = "?";
    char* QuestionPtr = Question;
    std::size_t QuestionLeft = 1;
    while (QuestionLeft > 0) {
      if (Out.size() - Used < 16) Out.resize(Out.size() * 2 + 16);
      char* QOut = Out.data() + Used;
      std::size_t QOutLeft = Out.size() - Used;
      const std::size_t QResult = iconv(Converter.Handle(), &QuestionPtr, &QuestionLeft, &QOut, &QOutLeft);
      Used = Out.size() - QOutLeft;
      if (QResult != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) Out.resize(Out.size() * 2 + 16);
      else break;  // the set has no "?" either
    }
  }
  // Sets with shift states end in the initial one.
  for (;;) {
    char* OutPtr = Out.data() + Used;
    std::size_t OutLeft = Out.size() - Used;
    const std::size_t Result = iconv(Converter.Handle(), nullptr, nullptr, &OutPtr, &OutLeft);
    Used = Out.size() - OutLeft;
    if (Result != static_cast<std::size_t>(-1) || errno != E2BIG) break;
    Out.resize(Out.size() * 2 + 16);
  }
  Out.resize(Used);
  return Out;
}

}  // namespace zeb
