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
  explicit TConverter(const std::string& CharSet, const char* From = "UTF-8")
      : FHandle(iconv_open(CharSet.c_str(), From)) {}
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

// Converter output that grows as iconv asks for room.
class TConverterOutput {
 public:
  explicit TConverterOutput(std::size_t Room) { FOut.resize(Room + 16); }
  // Converts all of *In (all pending shift state when In is null), growing
  // the output as needed; 0 when done, else EILSEQ or EINVAL with *In at the
  // bytes that stopped it.
  int Feed(iconv_t Handle, char** In, std::size_t* InLeft) {
    for (;;) {
      char* OutPtr = FOut.data() + FUsed;
      std::size_t OutLeft = FOut.size() - FUsed;
      const std::size_t Result = iconv(Handle, In, InLeft, &OutPtr, &OutLeft);
      const int Error = errno;
      FUsed = FOut.size() - OutLeft;
      if (Result != static_cast<std::size_t>(-1)) return 0;
      if (Error != E2BIG) return Error;
      FOut.resize(FOut.size() * 2 + 16);
    }
  }
  void Append(std::string_view Bytes) {
    if (FOut.size() - FUsed < Bytes.size()) FOut.resize(FOut.size() * 2 + Bytes.size());
    FOut.replace(FUsed, Bytes.size(), Bytes);
    FUsed += Bytes.size();
  }
  std::string Take() {
    FOut.resize(FUsed);
    return std::move(FOut);
  }

 private:
  std::string FOut;
  std::size_t FUsed = 0;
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
  TConverterOutput Out(Text.size());
  char* In = const_cast<char*>(Text.data());
  std::size_t InLeft = Text.size();
  while (InLeft > 0) {
    const int Error = Out.Feed(Converter.Handle(), &In, &InLeft);
    if (Error == 0) break;
    // EILSEQ: a character the set lacks, or bytes that are not UTF-8;
    // EINVAL: a sequence cut off at the end. Either way one "?" stands for it.
    std::size_t Skip = InLeft;
    if (Error != EINVAL) {
      const std::size_t Length = SequenceLength(static_cast<unsigned char>(*In));
      Skip = 1;
      while (Skip < Length && Skip < InLeft && (static_cast<unsigned char>(In[Skip]) & 0xC0) == 0x80) ++Skip;
    }
    In += Skip;
    InLeft -= Skip;
    // The "?" goes through the converter too, so that sets with shift states
    // stay right; a set without "?" leaves it out.
    char Question[] = "?";
    char* QuestionPtr = Question;
    std::size_t QuestionLeft = 1;
    Out.Feed(Converter.Handle(), &QuestionPtr, &QuestionLeft);
  }
  // Sets with shift states end in the initial one.
  Out.Feed(Converter.Handle(), nullptr, nullptr);
  return Out.Take();
}

std::string DecodeCharSet(std::string_view Bytes, const std::string& CharSet) {
  if (IsUtf8CharSet(CharSet) || Bytes.empty()) return std::string(Bytes);
  TConverter Converter("UTF-8", CharSet.c_str());
  if (!Converter.Valid()) return std::string(Bytes);
  TConverterOutput Out(Bytes.size() * 2);
  char* In = const_cast<char*>(Bytes.data());
  std::size_t InLeft = Bytes.size();
  while (InLeft > 0) {
    const int Error = Out.Feed(Converter.Handle(), &In, &InLeft);
    if (Error == 0) break;
    // EILSEQ: a byte the set does not define, skipped with one U+FFFD so that
    // the loop always moves on; EINVAL: a sequence cut off at the end, one
    // U+FFFD for all of it.
    const std::size_t Skip = Error == EINVAL ? InLeft : 1;
    In += Skip;
    InLeft -= Skip;
    Out.Append("\xEF\xBF\xBD");
  }
  Out.Feed(Converter.Handle(), nullptr, nullptr);
  return Out.Take();
}

}  // namespace zeb
