#include "components/zeb_script_text.h"

#include <cstdio>

namespace zeb {

namespace {

bool IsQuote(char C) { return C == '\'' || C == '"' || C == '`'; }

bool IsIdentChar(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '$' ||
         static_cast<unsigned char>(C) >= 0x80;
}

// The length of the line break at I (CR LF, CR, LF, U+2028, U+2029), or 0.
std::size_t LineBreakAt(std::string_view T, std::size_t I) {
  if (T[I] == '\r') return I + 1 < T.size() && T[I + 1] == '\n' ? 2 : 1;
  if (T[I] == '\n') return 1;
  if (T.compare(I, 3, "\xE2\x80\xA8") == 0 || T.compare(I, 3, "\xE2\x80\xA9") == 0) return 3;
  return 0;
}

// A string literal (not a template) cannot run past CR or LF; U+2028 and
// U+2029 may stand in it.
bool EndsString(char Quote, char C) { return Quote != '`' && (C == '\r' || C == '\n'); }

// Where a scan of JavaScript text stands.
enum class TScan { Code, String, Block, Line };

// Walks the text and tells, for every character, whether it is code. The
// callback gets the index and returns how many characters it consumed (0:
// the walker moves on by one).
template <class F>
void WalkCode(std::string_view T, F OnCode) {
  TScan State = TScan::Code;
  char Quote = 0;
  for (std::size_t I = 0; I < T.size();) {
    const char C = T[I];
    switch (State) {
      case TScan::Code:
        if (IsQuote(C)) {
          State = TScan::String;
          Quote = C;
        } else if (C == '/' && I + 1 < T.size() && T[I + 1] == '*') {
          State = TScan::Block;
          I += 2;
          continue;
        } else if (C == '/' && I + 1 < T.size() && T[I + 1] == '/') {
          State = TScan::Line;
          I += 2;
          continue;
        } else if (std::size_t Used = OnCode(I)) {
          I += Used;
          continue;
        }
        break;
      case TScan::String:
        if (C == '\\') {
          I += 2;
          continue;
        }
        if (C == Quote || EndsString(Quote, C)) State = TScan::Code;
        break;
      case TScan::Block:
        if (C == '*' && I + 1 < T.size() && T[I + 1] == '/') {
          State = TScan::Code;
          I += 2;
          continue;
        }
        break;
      case TScan::Line:
        if (LineBreakAt(T, I)) State = TScan::Code;
        break;
    }
    ++I;
  }
}

// The first whole word Word in code (outside strings and comments).
std::size_t FindKeyword(std::string_view T, std::string_view Word) {
  std::size_t Found = std::string_view::npos;
  WalkCode(T, [&](std::size_t I) -> std::size_t {
    if (Found != std::string_view::npos) return T.size() - I;
    if (T.compare(I, Word.size(), Word) != 0) return 0;
    const bool Before = I > 0 && IsIdentChar(T[I - 1]);
    const bool After = I + Word.size() < T.size() && IsIdentChar(T[I + Word.size()]);
    if (!Before && !After) Found = I;
    return Word.size();
  });
  return Found;
}

// Control characters other than CR, LF and TAB as \u escapes: the same value
// inside strings, and nothing the response buffer could take for its markers.
std::string EscapeControls(std::string_view T) {
  std::string Out;
  Out.reserve(T.size());
  for (char C : T) {
    const auto U = static_cast<unsigned char>(C);
    if (U < 0x20 && C != '\r' && C != '\n' && C != '\t') {
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "\\u%04X", U);
      Out += Buf;
    } else {
      Out += C;
    }
  }
  return Out;
}

// CR LF, TAB, LF and CR each become one blank.
std::string BlankLineBreaks(std::string_view T) {
  std::string Out;
  Out.reserve(T.size());
  for (std::size_t I = 0; I < T.size(); ++I) {
    if (T[I] == '\r' && I + 1 < T.size() && T[I + 1] == '\n') ++I;
    Out += (T[I] == '\r' || T[I] == '\n' || T[I] == '\t') ? ' ' : T[I];
  }
  return Out;
}

char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// Every occurrence of Tag (lower case), in any case, written in lower case.
void LowerTags(std::string& T, std::string_view Tag) {
  for (std::size_t I = 0; I + Tag.size() <= T.size(); ++I) {
    bool Match = true;
    for (std::size_t K = 0; K < Tag.size() && Match; ++K) Match = Lower(T[I + K]) == Tag[K];
    if (Match)
      for (std::size_t K = 0; K < Tag.size(); ++K) T[I + K] = Tag[K];
  }
}

// Deletes the first Tag up to and including the next ">".
void DeleteFirstTag(std::string& T, std::string_view Tag) {
  const std::size_t P = T.find(Tag);
  if (P == std::string::npos) return;
  const std::size_t End = T.find('>', P + Tag.size());
  if (End != std::string::npos) T.erase(P, End - P + 1);
}

// Inside string literals every "/" next to a "*" and every "*" next to a
// "/" gets a backslash (the same character in the string): the reply
// buffer takes any "/*" ... "*/" for a comment of its own.
std::string ProtectStrings(std::string_view T) {
  std::string Out;
  Out.reserve(T.size() + 8);
  TScan State = TScan::Code;
  char Quote = 0;
  auto Pairs = [&](std::size_t I) {
    const char Other = T[I] == '/' ? '*' : '/';
    return (I > 0 && T[I - 1] == Other) || (I + 1 < T.size() && T[I + 1] == Other);
  };
  for (std::size_t I = 0; I < T.size(); ++I) {
    const char C = T[I];
    switch (State) {
      case TScan::Code:
        if (IsQuote(C)) {
          State = TScan::String;
          Quote = C;
        } else if (C == '/' && I + 1 < T.size() && (T[I + 1] == '*' || T[I + 1] == '/')) {
          State = T[I + 1] == '*' ? TScan::Block : TScan::Line;
          Out += C;
          Out += T[++I];
          continue;
        }
        break;
      case TScan::String:
        if (C == '\\' && I + 1 < T.size()) {
          Out += C;
          Out += T[++I];
          continue;
        }
        if (C == Quote || EndsString(Quote, C)) {
          State = TScan::Code;
        } else if ((C == '/' || C == '*') && Pairs(I)) {
          Out += '\\';
        }
        break;
      case TScan::Block:
        if (C == '*' && I + 1 < T.size() && T[I + 1] == '/') {
          Out += "*/";
          ++I;
          State = TScan::Code;
          continue;
        }
        break;
      case TScan::Line:
        if (LineBreakAt(T, I)) State = TScan::Code;
        break;
    }
    Out += C;
  }
  return Out;
}

}  // namespace

std::string ConvertComments(std::string_view T) {
  std::string Out;
  Out.reserve(T.size() + 8);
  TScan State = TScan::Code;
  char Quote = 0;
  for (std::size_t I = 0; I < T.size(); ++I) {
    const char C = T[I];
    switch (State) {
      case TScan::Code:
        if (IsQuote(C)) {
          State = TScan::String;
          Quote = C;
        } else if (C == '/' && I + 1 < T.size() && T[I + 1] == '*') {
          State = TScan::Block;
          Out += "/*";
          ++I;
          continue;
        } else if (C == '/' && I + 1 < T.size() && T[I + 1] == '/' && !(I > 0 && (T[I - 1] == ':' || T[I - 1] == '\\'))) {
          // A line comment: opened as a block comment here, closed at its line break.
          State = TScan::Line;
          Out += "/*";
          ++I;
          continue;
        }
        Out += C;
        break;
      case TScan::String:
        Out += C;
        if (C == '\\' && I + 1 < T.size()) {
          Out += T[++I];
        } else if (C == Quote || EndsString(Quote, C)) {
          State = TScan::Code;
        }
        break;
      case TScan::Block:
        Out += C;
        if (C == '*' && I + 1 < T.size() && T[I + 1] == '/') {
          Out += T[++I];
          State = TScan::Code;
        }
        break;
      case TScan::Line:
        if (LineBreakAt(T, I)) {
          Out += "*/";
          Out += C;
          State = TScan::Code;
        } else if (C == '*' && I + 1 < T.size() && T[I + 1] == '/') {
          Out += "* ";  // "*/" would end the block comment early
        } else {
          Out += C;
        }
        break;
    }
  }
  if (State == TScan::Line) Out += "*/";
  return Out;
}

std::string PrepareJSFunction(std::string_view Text, bool OnlyBody) {
  std::string T = ProtectStrings(EscapeControls(BlankLineBreaks(ConvertComments(Text))));
  const std::size_t P = FindKeyword(T, "function");
  if (P == std::string::npos) return T;
  if (OnlyBody) {
    const std::size_t Close = T.find(')', P);
    if (Close != std::string::npos) T.erase(P, Close - P + 1);
  } else {
    const std::size_t Open = T.find('(', P + 8);
    if (Open != std::string::npos) T.erase(P + 8, Open - (P + 8));
  }
  return T;
}

std::string AdjustJSCode(const std::vector<std::string>& Lines) {
  std::string Joined;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    if (I) Joined += "\r\n";
    Joined += Lines[I];
  }
  std::string T = ConvertComments(Joined);
  if (T.empty()) return T;
  if (T.back() != ';') T += ';';
  LowerTags(T, "<script");
  LowerTags(T, "</script");
  T = ProtectStrings(EscapeControls(BlankLineBreaks(T)));
  DeleteFirstTag(T, "<script");
  DeleteFirstTag(T, "</script");
  return T;
}

}  // namespace zeb
