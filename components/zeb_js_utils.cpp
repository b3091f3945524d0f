#include "components/zeb_js_utils.h"

#include "js/ext_object.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/utf8.h"

namespace zeb {

namespace {

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

bool IsLatin1(const std::string& CharSet) {
  const std::string C = LowerCase(Trim(CharSet));
  return C == "iso-8859-1" || C == "latin1" || C == "latin-1" || C == "iso8859-1";
}

bool IsWindows1252(const std::string& CharSet) {
  const std::string C = LowerCase(Trim(CharSet));
  return C == "windows-1252" || C == "cp1252";
}

// Code points of the bytes 0x80..0x9F in windows-1252 (0 where undefined).
const uint16_t kCp1252High[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                  0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                  0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

}  // namespace

std::string GetEventUrl(TExtObject* Twin, const std::string& Event, const std::string& Root) {
  TExtThread* Session = Twin ? Twin->AttachedThread() : CurrentSessionThread();
  std::string Url = Session ? Session->MethodURI("HandleEvent") : std::string("/HandleEvent");
  Url += "?IsEvent=1&Obj=" + (Twin ? Twin->FJSName : std::string());
  if (!Root.empty()) Url += "&Root=" + Root;
  Url += "&Evt=" + Event + "&";
  return "\"" + ConvertSpecialChars(Url) + "\"+_S_ID";
}

std::string GetDataEventUrl(TExtObject* Twin, const std::string& Root) { return GetEventUrl(Twin, "data", Root); }

std::string URIDecode(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size());
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    if (Bytes[I] == '%' && I + 2 < Bytes.size() && HexDigit(Bytes[I + 1]) >= 0 && HexDigit(Bytes[I + 2]) >= 0) {
      Out += static_cast<char>(HexDigit(Bytes[I + 1]) * 16 + HexDigit(Bytes[I + 2]));
      I += 2;
    } else {
      Out += Bytes[I];
    }
  }
  return Out;
}

std::string DecodeParam(std::string_view Value, const std::string& CharSet) {
  std::string Set = CharSet;
  if (Set.empty())
    if (TExtThread* Session = CurrentSessionThread()) Set = Session->CharSet;
  return ReplaceAll(DecodeCharSet(URIDecode(Value), Set), "\xE2\x80\x8B", "");
}

std::string EncodeCharSet(std::string_view Text, const std::string& CharSet) {
  const std::string Clean = SanitizeUtf8(Text);
  if (!IsLatin1(CharSet) && !IsWindows1252(CharSet)) return Clean;
  // Code points without a byte in the charset become "?".
  std::string Out;
  for (std::size_t I = 0; I < Clean.size();) {
    const auto B = static_cast<unsigned char>(Clean[I]);
    uint32_t Cp = B;
    std::size_t Len = 1;
    if (B >= 0xF0) { Cp = B & 0x07; Len = 4; }
    else if (B >= 0xE0) { Cp = B & 0x0F; Len = 3; }
    else if (B >= 0xC0) { Cp = B & 0x1F; Len = 2; }
    for (std::size_t K = 1; K < Len; ++K) Cp = (Cp << 6) | (static_cast<unsigned char>(Clean[I + K]) & 0x3F);
    I += Len;
    char Byte = '?';
    if (Cp < 0x80 || (Cp < 0x100 && (IsLatin1(CharSet) || Cp >= 0xA0))) Byte = static_cast<char>(Cp);
    else if (IsWindows1252(CharSet))
      for (int K = 0; K < 32; ++K)
        if (kCp1252High[K] == Cp) Byte = static_cast<char>(0x80 + K);
    Out += Byte;
  }
  return Out;
}

std::string DecodeCharSet(std::string_view Bytes, const std::string& CharSet) {
  if (!IsLatin1(CharSet) && !IsWindows1252(CharSet)) return SanitizeUtf8(Bytes);
  std::string Out;
  for (char C : Bytes) {
    const auto B = static_cast<unsigned char>(C);
    uint32_t Cp = B;
    if (IsWindows1252(CharSet) && B >= 0x80 && B < 0xA0) Cp = kCp1252High[B - 0x80] ? kCp1252High[B - 0x80] : 0xFFFD;
    AppendUtf8(Out, Cp);
  }
  return Out;
}

bool IsTextMime(std::string_view Type) { return Type.size() >= 4 && SameText(Type.substr(0, 4), "text"); }

std::string ConvertCR(std::string_view Text) {
  std::string Out;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r') {
      Out += "<br>";
      if (I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    } else if (Text[I] == '\n') {
      Out += "<br>";
    } else {
      Out += Text[I];
    }
  }
  return Out;
}

std::string StrToRaw(std::string_view Text) {
  // Characters are UTF-8 here: each code point's low byte.
  std::string Out;
  const std::string Clean = SanitizeUtf8(Text);
  for (std::size_t I = 0; I < Clean.size();) {
    const auto B = static_cast<unsigned char>(Clean[I]);
    std::size_t Len = B >= 0xF0 ? 4 : B >= 0xE0 ? 3 : B >= 0xC0 ? 2 : 1;
    uint32_t Cp = Len == 1 ? B : (B & (0xFF >> (Len + 1)));
    for (std::size_t K = 1; K < Len; ++K) Cp = (Cp << 6) | (static_cast<unsigned char>(Clean[I + K]) & 0x3F);
    Out += static_cast<char>(Cp & 0xFF);
    I += Len;
  }
  return Out;
}

TZebShiftState GetShiftState(int Number) {
  TZebShiftState State;
  if (Number & 1) State.Include(ussShift);
  if (Number & 2) State.Include(ussAlt);
  if (Number & 4) State.Include(ussCtrl);
  return State;
}

}  // namespace zeb
