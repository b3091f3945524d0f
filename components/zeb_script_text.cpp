#include "components/zeb_script_text.h"

#include <algorithm>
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

// The kinds of text a scan of JavaScript tells apart.
enum class TScan { Code, String, Block, Line };

// Cuts the text into runs of one kind, in order, and hands each to
// Visit(Kind, Begin, End). A string runs from its quote through the closing
// one (or up to the line break that ends it unclosed); a block comment from
// "/*" through "*/"; a line comment from "//" up to its line break. "//"
// right after ":" (a URL scheme) or after a backslash (a slash escaped in a
// regular expression) is code.
template <class F>
void ForEachRun(std::string_view T, F Visit) {
  std::size_t Begin = 0, I = 0;
  auto Emit = [&](TScan Kind, std::size_t End) {
    if (End > Begin) Visit(Kind, Begin, End);
    Begin = End;
  };
  while (I < T.size()) {
    const char C = T[I];
    const bool Pair = I + 1 < T.size();
    if (IsQuote(C)) {
      Emit(TScan::Code, I);
      std::size_t K = I + 1;
      while (K < T.size() && T[K] != C && !EndsString(C, T[K])) K += T[K] == '\\' ? 2 : 1;
      I = K < T.size() && T[K] == C ? K + 1 : std::min(K, T.size());
      Emit(TScan::String, I);
    } else if (C == '/' && Pair && T[I + 1] == '*') {
      Emit(TScan::Code, I);
      const std::size_t Close = T.find("*/", I + 2);
      I = Close == std::string_view::npos ? T.size() : Close + 2;
      Emit(TScan::Block, I);
    } else if (C == '/' && Pair && T[I + 1] == '/' && !(I > 0 && (T[I - 1] == ':' || T[I - 1] == '\\'))) {
      Emit(TScan::Code, I);
      std::size_t K = I + 2;
      while (K < T.size() && !LineBreakAt(T, K)) ++K;
      I = K;
      Emit(TScan::Line, I);
    } else {
      ++I;
    }
  }
  Emit(TScan::Code, T.size());
}

// The first whole word Word in code (outside strings and comments).
std::size_t FindKeyword(std::string_view T, std::string_view Word) {
  std::size_t Found = std::string_view::npos;
  ForEachRun(T, [&](TScan Kind, std::size_t Begin, std::size_t End) {
    for (std::size_t I = Begin; Kind == TScan::Code && Found == std::string_view::npos && I + Word.size() <= End; ++I)
      if (T.compare(I, Word.size(), Word) == 0 && !(I > 0 && IsIdentChar(T[I - 1])) &&
          !(I + Word.size() < T.size() && IsIdentChar(T[I + Word.size()])))
        Found = I;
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
  ForEachRun(T, [&](TScan Kind, std::size_t Begin, std::size_t End) {
    for (std::size_t I = Begin; I < End; ++I) {
      const char C = T[I];
      if (Kind == TScan::String && C == '\\' && I + 1 < End) {
        Out += C;
        Out += T[++I];
        continue;
      }
      const char Other = C == '/' ? '*' : '/';
      if (Kind == TScan::String && (C == '/' || C == '*') &&
          ((I > Begin && T[I - 1] == Other) || (I + 1 < End && T[I + 1] == Other)))
        Out += '\\';
      Out += C;
    }
  });
  return Out;
}

}  // namespace

std::string ConvertComments(std::string_view T) {
  std::string Out;
  Out.reserve(T.size() + 8);
  ForEachRun(T, [&](TScan Kind, std::size_t Begin, std::size_t End) {
    if (Kind != TScan::Line) {
      Out.append(T.substr(Begin, End - Begin));
      return;
    }
    // "// text" becomes "/* text*/"; a "*/" in the text would end it early.
    Out += "/*";
    for (std::size_t I = Begin + 2; I < End; ++I) {
      Out += T[I];
      if (T[I] == '*' && I + 1 < End && T[I + 1] == '/') Out += ' ';
    }
    Out += "*/";
  });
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
