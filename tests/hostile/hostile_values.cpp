/*
 * Produces the parameter values a hostile test driver sends. Some values come from fixed tables of
 * hostile numbers and texts, some are generated long texts and random bytes, and the rest are
 * plausible values chosen by the parameter's name. ValueFor is the per-parameter entry point: with
 * the caller's hostile percentage it returns HostileValue, otherwise it matches the name against
 * known groups and falls back to PlainText. FieldBlock builds the "_fp_" value from input field
 * names with FieldValue and Encoded. All randomness is drawn from the caller's TRng, so the same
 * seed gives the same sequence of values.
 */
#include "hostile/hostile_values.h"

#include <cctype>

namespace zeb::hostile {

namespace {

// Numbers on or just past the 32-bit and double limits, signs and spacing that a strict parser
// refuses, and strings that are not numbers at all. HostileValue picks one whole entry.
const std::vector<std::string>& HostileNumbers() {
  // The std::string(ptr, 5) form keeps the embedded NUL. A plain literal "12\0" "34" used as a C
  // string would stop at "12".
  static const std::vector<std::string> Values = {
      "-1", "-100000", "-2147483648", "-2147483649", "2147483647", "2147483648", "4294967296",
      "99999999999999999999999", "1e308", "1e309", "-1e309", "1.7976931348623157e308", "NaN", "nan", "Infinity",
      "-Infinity", "0x10", "", " ", "abc", " 12", "12 ", "1.5", "-0", "0.0000001", "1e-400", "+5", "--5", "1,5",
      std::string("12\0" "34", 5), "\xC3\x28", "\xFF", "١٢٣"};
  return Values;
}

// Texts with NUL and control bytes, markup, quotes, percent signs and query-like fragments. The
// last three use the same "\x03" separator that FieldValue puts into a grid cell.
const std::vector<std::string>& HostileTexts() {
  static const std::vector<std::string> Values = {
      std::string("\0", 1), std::string("a\0b", 3), "\xC3\x28", "\xFF\xFE", "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\xC0\xAF", "</script><script>alert(1)</script>", "\"'\\", "\xE2\x80\x8B", "\xE2\x80\xA8\xE2\x80\xA9",
      "\x01\x02\x03\x04", "${x}`y`", "%", "%%41", "%G1", "&_S_ID=x&Obj=O1", "\r\n\r\nHTTP/1.1 200", "@@x", "@*x",
      "\x03" "b\x03" "TRUE", "\x03" "d\x03" "99999999999999", "\x03" "d\x03" "x"};
  return Values;
}

// The range is inclusive. Below(Rng, High - Low + 1) yields 0..High-Low, so Number(Rng, -5, 0) is
// one of -5..0. If High < Low, Below gets N <= 0 and returns 0, so the result is Low.
std::string Number(TRng& Rng, int Low, int High) { return std::to_string(Low + Below(Rng, High - Low + 1)); }

std::string PlainText(TRng& Rng) {
  static const std::vector<std::string> Words = {"Hello", "Grüße", "✓ ok", "a&b", "x=1", "<b>", "line\nnext", "",
                                                 "Ünïcödé", "100%", "+", "tab\tbed"};
  std::string Text;
  // The loop runs Below(Rng, 4) + 1 times, joining one to four words with no separator. Since ""
  // is one of the words, the result can be empty.
  for (int I = Below(Rng, 4); I >= 0; --I) Text += Pick(Rng, Words);
  return Text;
}

}  // namespace

// Passes ASCII letters, digits and "-_.~" through and turns every other byte into %XX with
// uppercase hex. For example, "a b" becomes "a%20b" and byte 0xFF becomes "%FF". The reserve
// covers the worst case, where each byte grows to three characters.
std::string Encoded(const std::string& Raw) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string Out;
  Out.reserve(Raw.size() * 3);
  for (const char C : Raw) {
    // The byte is read as unsigned because std::isalnum is undefined for negative values. A signed
    // byte shifted by 4 would also give a negative index into kHex.
    const auto B = static_cast<unsigned char>(C);
    if (std::isalnum(B) || C == '-' || C == '_' || C == '.' || C == '~') {
      Out += C;
    } else {
      Out += '%';
      Out += kHex[B >> 4];
      Out += kHex[B & 15];
    }
  }
  return Out;
}

std::string HostileValue(TRng& Rng) {
  // Four equally likely kinds: a table number, a table text, a long mostly-'x' text, or 1 to 12
  // random bytes.
  switch (Below(Rng, 4)) {
    case 0: return Pick(Rng, HostileNumbers());
    case 1: return Pick(Rng, HostileTexts());
    case 2: {
      // Long texts: a few kilobytes, sometimes far more.
      const std::size_t Size = Chance(Rng, 10) ? 200000 + Below(Rng, 100000) : 1000 + Below(Rng, 8000);
      std::string Text(Size, 'x');
      // Every 97th position is replaced by a random byte, which may be NUL. A 1000-byte text gets
      // 11 such bytes, at 0, 97, …, 970.
      for (std::size_t I = 0; I < Size; I += 97) Text[I] = static_cast<char>(Below(Rng, 256));
      return Text;
    }
    default: {
      std::string Bytes;
      for (int I = Below(Rng, 12); I >= 0; --I) Bytes += static_cast<char>(Below(Rng, 256));
      return Bytes;
    }
  }
}

std::string ValueFor(TRng& Rng, const std::string& Param, const std::string& Obj, int HostilePercent) {
  // The hostile chance is decided before the name is looked at, so any parameter can receive a
  // hostile value. The checks after it are tried in order and the first matching name wins.
  if (Chance(Rng, HostilePercent)) return HostileValue(Rng);
  // In 90 percent of cases this is the listener's own object. Otherwise it is an "O" name numbered
  // 0–299, which may or may not exist.
  if (Param == "this" || Param == "This") return Chance(Rng, 90) ? Obj : "O" + std::to_string(Below(Rng, 300));
  // Sizes are mostly 1–1600, and sometimes zero or negative (-5..0).
  if (Param == "w" || Param == "h") return Chance(Rng, 90) ? Number(Rng, 1, 1600) : Number(Rng, -5, 0);
  if (Param == "x" || Param == "y" || Param == "X" || Param == "Y") return Number(Rng, -200, 1600);
  if (Param == "B") return Number(Rng, 0, 3);
  if (Param == "ButtonID") {
    static const std::vector<std::string> Answers = {"ok", "cancel", "yes", "no", "abort", "OK", ""};
    return Pick(Rng, Answers);
  }
  // The key is either a numeric code 8–123 or the first character of a plain text. That character
  // can be a lone UTF-8 lead byte, or empty when the text is empty.
  if (Param == "key") return Chance(Rng, 50) ? Number(Rng, 8, 123) : PlainText(Rng).substr(0, 1);
  if (Param == "shift" || Param == "ss") return Number(Rng, 0, 7);
  if (Param == "idle" || Param == "notSeq") return "1";
  if (Param == "start" || Param == "page") return Number(Rng, 0, 80);
  if (Param == "limit") return Number(Rng, 0, 60);
  if (Param == "sort") {
    static const std::vector<std::string> Sorts = {"[{\"property\":\"1\",\"direction\":\"DESC\"}]",
                                                   "[{\"property\":\"0\",\"direction\":\"ASC\"},{\"property\":\"3\"}]",
                                                   "[{\"property\":\"name\",\"direction\":\"DESC\"}]",
                                                   "[{\"property\":\"id\",\"direction\":\"ASC\"}]",
                                                   "[{\"property\":\"nope\",\"direction\":\"X\"}]", "[", "{}",
                                                   "[{\"property\":\"price; DROP TABLE products\"}]"};
    return Pick(Rng, Sorts);
  }
  // Indices run from -1 to 12, so -1 and positions past short lists are sent.
  if (Param == "R" || Param == "C" || Param == "r" || Param == "c" || Param == "row" || Param == "col" ||
      Param == "columnIndex" || Param == "buttonId" || Param == "id" || Param == "index" || Param == "rr" ||
      Param == "cc" || Param == "oldDataIndex" || Param == "oldIndex" || Param == "newIndex" || Param == "sels" ||
      Param == "options")
    return Number(Rng, -1, 12);
  // Grid rows by key (the memory data sets' records are numbered from 1).
  if (Param == "K" || Param == "rid" || Param == "rkey" || Param == "RN") return Number(Rng, 0, 35);
  if (Param == "ba") return Chance(Rng, 80) ? "1" : "0";
  if (Param == "char") return Chance(Rng, 70) ? std::string(1, static_cast<char>('a' + Below(Rng, 26))) : PlainText(Rng);
  if (Param == "checked" || Param == "pressed" || Param == "value" || Param == "b")
    return Chance(Rng, 50) ? "true" : "false";
  // Value-like parameters take the same shapes as input fields.
  if (Param == "V" || Param == "O" || Param == "newValue" || Param == "oldValue") return FieldValue(Rng);
  // Any name not matched above gets plain text.
  return PlainText(Rng);
}

std::string FieldValue(TRng& Rng) {
  // Eight equal slots. Slots 6 and 7 both reach default, so plain text comes a quarter of the
  // time.
  switch (Below(Rng, 8)) {
    case 0: return Chance(Rng, 50) ? "true" : "false";
    case 1: return Number(Rng, -5, 100);
    // A date ("yyyymmdd") or a date and time ("yyyymmddhhnnss"), or a time.
    case 2: return "2024" + std::string(Chance(Rng, 50) ? "0229" : "1231") + (Chance(Rng, 50) ? "134500" : "");
    // Minutes are 10–59 and so always two digits, while the hour may have one, e.g. "7:45:00".
    case 3: return Number(Rng, 0, 23) + ":" + Number(Rng, 10, 59) + ":00";
    // A grid's current cell: row, column, key, and sometimes selected keys.
    case 4: {
      // Row 0–12, column -1..6 and key 0–35, each preceded and followed by "\x03". For example:
      // "\x03" "3" "\x03" "-1" "\x03" "17" "\x03".
      std::string Cell = "\x03" + Number(Rng, 0, 12) + "\x03" + Number(Rng, -1, 6) + "\x03" + Number(Rng, 0, 35) + "\x03";
      // In 40 percent of cases this appends "[" and two comma-separated numbers 1–30.
      if (Chance(Rng, 40)) Cell += "[" + Number(Rng, 1, 30) + "," + Number(Rng, 1, 30);
      return Cell;
    }
    // With the submit state in front.
    case 5: return "\x02" + Number(Rng, 0, 15) + "\x02" + PlainText(Rng) + "\x02" + PlainText(Rng);
    default: return PlainText(Rng);
  }
}

std::string FieldBlock(TRng& Rng, const std::vector<std::string>& Fields, const std::string& SessionId,
                       int HostilePercent) {
  // With chance HostilePercent / 3 + 1 the block is a single hostile value encoded once, with no
  // field names and no _S_ID. For example, 30 percent gives an 11 percent chance.
  if (Chance(Rng, HostilePercent / 3 + 1)) return Encoded(HostileValue(Rng));
  std::string Block;
  for (const std::string& Field : Fields) {
    // Each field is sent only 60 percent of the time, so the block may hold any subset, including
    // no fields.
    if (!Chance(Rng, 60)) continue;
    if (!Block.empty()) Block += "&";
    const std::string Value = Chance(Rng, HostilePercent) ? HostileValue(Rng) : FieldValue(Rng);
    // Each value is encoded here and the whole block again below. A space in a value therefore
    // ends up as "%2520".
    Block += Field + "=" + Encoded(Value);
  }
  // The session id always comes last, joined with "&" only when fields precede it.
  Block += (Block.empty() ? "" : "&") + std::string("_S_ID=") + SessionId;
  return Encoded(Block);
}

const std::vector<std::string>& KnownEvents() {
  static const std::vector<std::string> Events = {
      "click", "dblclick", "change", "select", "focus", "blur", "keydown", "keyup", "keypress", "mousedown",
      "mouseup", "mouseover", "mouseout", "resize", "move", "enddrag", "beforeclose", "activate", "deactivate",
      "show", "hide", "afterrender", "maximize", "minimize", "restore", "callback", "promptcallback", "timer",
      "uresize", "cinfo", "data", "load", "tabchange", "beforetabchange", "cellclick", "celldblclick", "edited",
      "edit", "validateedit", "beforeedit", "expand", "collapse", "itemclick", "toolclick", "headerclick",
      "sortchange", "columnresize", "selectionchange", "blurchange", "activeitemchange", "menuclick", "upload",
      "_dummy_", "submit", "cancel", "vpsize", "checkchange", "spin", "datachange", "HandleEvent", "CLICK",
      "trgclick", "containerclick", "containerdblclick", "actionclick", "columnmove", "canceledit",
      "beforeactivate", "prefetch", "tap", "edited", "tabchange"};
  return Events;
}

// Five equal kinds: "O" with 100000–199999, a run of 60–459 'O's, the empty name, "constructor",
// or "O1" followed by one random byte.
std::string UnknownName(TRng& Rng) {
  switch (Below(Rng, 5)) {
    case 0: return "O" + std::to_string(100000 + Below(Rng, 100000));
    case 1: return std::string(Below(Rng, 400) + 60, 'O');
    case 2: return "";
    case 3: return "constructor";
    default: return "O1" + std::string(1, static_cast<char>(Below(Rng, 256)));
  }
}

}  // namespace zeb::hostile
