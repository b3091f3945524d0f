/*
 * Builds event URLs for browser-side JavaScript and decodes request parameters: percent-decoding,
 * charset conversion and UTF-8 cleanup. It also turns text into HTML line breaks or raw bytes, and
 * a modifier bit mask into a shift-state set.
 */
#include "components/zeb_js_utils.h"

#include "js/ext_object.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"

namespace zeb {

namespace {

// Gives the value of one hexadecimal digit in either case, or -1 for any other character, so
// callers test for a digit and read its value with one call.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

}  // namespace

std::string GetEventUrl(TExtObject* Twin, const std::string& Event, const std::string& Root) {
  // Without a twin the URL belongs to the calling thread's session; with no session at all it
  // falls back to the bare path "/HandleEvent".
  TExtThread* Session = Twin ? Twin->AttachedThread() : CurrentSessionThread();
  std::string Url = Session ? Session->MethodURI("HandleEvent") : std::string("/HandleEvent");
  Url += "?IsEvent=1&Obj=" + (Twin ? Twin->FJSName : std::string());
  if (!Root.empty()) Url += "&Root=" + Root;
  Url += "&Evt=" + Event + "&";
  // _S_ID stays outside the quotes, so the browser appends the session id when the script runs.
  return "\"" + ConvertSpecialChars(Url) + "\"+_S_ID";
}

std::string GetDataEventUrl(TExtObject* Twin, const std::string& Root) { return GetEventUrl(Twin, "data", Root); }

std::string URIDecode(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size());
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    // Example: "a%41b" gives 'a', the byte 4*16+1=65 and 'b'; "%zz" fails the digit test and is
    // copied as it is.
    if (Bytes[I] == '%' && I + 2 < Bytes.size() && HexDigit(Bytes[I + 1]) >= 0 && HexDigit(Bytes[I + 2]) >= 0) {
      Out += static_cast<char>(HexDigit(Bytes[I + 1]) * 16 + HexDigit(Bytes[I + 2]));
      I += 2;
    } else {
      Out += Bytes[I];
    }
  }
  return Out;
}

// The order matters: bytes are percent-decoded first, then converted from the charset, and only
// then checked as UTF-8. An empty CharSet takes the current session's charset, if there is a
// session.
std::string DecodeParam(std::string_view Value, const std::string& CharSet) {
  std::string Set = CharSet;
  if (Set.empty())
    if (TExtThread* Session = CurrentSessionThread()) Set = Session->CharSet;
  // Text that still is not UTF-8 after the conversion gets U+FFFD for its bad bytes.
  return ReplaceAll(SanitizeUtf8(DecodeCharSet(URIDecode(Value), Set)), "\xE2\x80\x8B", "");
}

// The size test keeps substr and SameText from comparing fewer than four characters, so "tex" is
// false while "TEXT/html" is true.
bool IsTextMime(std::string_view Type) { return Type.size() >= 4 && SameText(Type.substr(0, 4), "text"); }

std::string ConvertCR(std::string_view Text) {
  std::string Out;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r') {
      Out += "<br>";
      // A CR directly followed by LF skips the LF, so "a\r\nb\rc" becomes "a<br>b<br>c" with one
      // break per line end.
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
    // The sequence length comes from the lead byte; sanitizing first ensures that the continuation
    // bytes read below exist.
    std::size_t Len = B >= 0xF0 ? 4 : B >= 0xE0 ? 3 : B >= 0xC0 ? 2 : 1;
    // Example: "é" is C3 A9, so Len is 2 and Cp starts at 0xC3&0x1F=3; (3<<6)|0x29 gives 0xE9, the
    // byte written. Code points above 0xFF keep only their low byte.
    uint32_t Cp = Len == 1 ? B : (B & (0xFF >> (Len + 1)));
    for (std::size_t K = 1; K < Len; ++K) Cp = (Cp << 6) | (static_cast<unsigned char>(Clean[I + K]) & 0x3F);
    Out += static_cast<char>(Cp & 0xFF);
    I += Len;
  }
  return Out;
}

TZebShiftState GetShiftState(int Number) {
  TZebShiftState State;
  // Example: 5 sets bits 1 and 4, giving Shift and Ctrl.
  if (Number & 1) State.Include(ussShift);
  if (Number & 2) State.Include(ussAlt);
  if (Number & 4) State.Include(ussCtrl);
  return State;
}

}  // namespace zeb
