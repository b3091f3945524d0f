// Return marks replaced in a finished reply, number marks only in code.

#include "js/js_return_marks.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace zeb {

namespace {

bool IsAsciiWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

// Letters beyond ASCII may be part of a name as well.
bool IsWordChar(char c) { return IsAsciiWordChar(c) || static_cast<unsigned char>(c) >= 0x80; }

// Follows a script byte by byte far enough to tell code from the inside of
// literals and comments. A "/" in code opens a regular expression where an
// operand is expected (after an operator, an opening bracket, a separator or
// a keyword such as return) and divides elsewhere, as a browser reads it.
class TScriptScanner {
 public:
  explicit TScriptScanner(std::string_view Text) : FText(Text) {}

  bool InCode() const { return FState == TState::Code; }
  // Code just had an operand (a replaced mark): a "/" after it divides.
  void OperandEnded() {
    FLast = ')';
    FWordLength = 0;
  }
  // Moves past the byte at I (and the byte it pairs with); returns the next position.
  std::size_t Step(std::size_t I) {
    const char c = FText[I];
    const char Next = I + 1 < FText.size() ? FText[I + 1] : '\0';
    switch (FState) {
      case TState::Code:
        return StepCode(I, c, Next);
      case TState::Quote:
        if (c == '\\') return I + 2;
        if (c == FQuote) {
          FState = TState::Code;
          OperandEnded();
        } else if ((c == '\n' || c == '\r') && FQuote != '`') {
          FState = TState::Code;  // unterminated: the browser stops there too
        }
        return I + 1;
      case TState::Regex:
        if (c == '\\') return I + 2;
        if (c == '[') FState = TState::RegexClass;
        if (c == '/') {
          FState = TState::Code;
          OperandEnded();
        }
        if (c == '\n' || c == '\r') FState = TState::Code;
        return I + 1;
      case TState::RegexClass:
        if (c == '\\') return I + 2;
        if (c == ']') FState = TState::Regex;
        if (c == '\n' || c == '\r') FState = TState::Code;
        return I + 1;
      case TState::LineComment:
        if (c == '\n' || c == '\r') FState = TState::Code;
        return I + 1;
      case TState::BlockComment:
        if (c == '*' && Next == '/') {
          FState = TState::Code;
          return I + 2;
        }
        return I + 1;
    }
    return I + 1;
  }

 private:
  enum class TState { Code, Quote, Regex, RegexClass, LineComment, BlockComment };

  std::size_t StepCode(std::size_t I, char c, char Next) {
    if (static_cast<unsigned char>(c) <= ' ') return I + 1;  // blanks and the buffer's marker bytes
    if (c == '"' || c == '\'' || c == '`') {
      FState = TState::Quote;
      FQuote = c;
      return I + 1;
    }
    if (c == '/' && Next == '/') {
      FState = TState::LineComment;
      return I + 2;
    }
    if (c == '/' && Next == '*') {
      FState = TState::BlockComment;
      return I + 2;
    }
    if (c == '/' && OperandExpected()) {
      FState = TState::Regex;
      return I + 1;
    }
    if (IsWordChar(c)) {
      if (!IsWordChar(FLast) || FWordLength == 0) FWordStart = I;
      FWordLength = I + 1 - FWordStart;
    } else {
      FWordLength = 0;
    }
    FLast = c;
    return I + 1;
  }

  bool OperandExpected() const {
    if (FLast == '\0') return true;
    if (std::string_view("(,=:[!&|?{};+-*%<>~^").find(FLast) != std::string_view::npos) return true;
    if (!IsWordChar(FLast) || FWordLength == 0) return false;
    static constexpr std::string_view kKeywords[] = {"return", "typeof", "instanceof", "in",   "of",
                                                     "new",    "delete", "void",       "throw", "case",
                                                     "do",     "else",   "yield",      "await"};
    const std::string_view Word = FText.substr(FWordStart, FWordLength);
    return std::find(std::begin(kKeywords), std::end(kKeywords), Word) != std::end(kKeywords);
  }

  std::string_view FText;
  TState FState = TState::Code;
  char FQuote = '"';
  char FLast = '\0';  // the last byte of code that is not blank
  std::size_t FWordStart = 0, FWordLength = 0;  // the word FLast ends
};

}  // namespace

std::string ReplaceReturnMarks(const std::string& Text, const std::vector<std::pair<std::string, std::string>>& Marks) {
  std::unordered_map<std::string_view, const std::string*> Expressions;
  std::vector<std::size_t> Lengths;
  for (const auto& [Mark, Expression] : Marks) {
    if (Mark.size() < 2 || Mark[0] != '-') continue;
    Expressions.emplace(Mark, &Expression);
    if (std::find(Lengths.begin(), Lengths.end(), Mark.size()) == Lengths.end()) Lengths.push_back(Mark.size());
  }
  if (Expressions.empty() || Text.find('-') == std::string::npos) return Text;
  // Longest first, so that a mark never takes the start of a longer one.
  std::sort(Lengths.rbegin(), Lengths.rend());
  const std::string_view View(Text);
  TScriptScanner Scanner(View);
  std::string Out;
  Out.reserve(Text.size());
  std::size_t Copied = 0;
  std::size_t I = 0;
  while (I < Text.size()) {
    if (Text[I] == '-') {
      bool Replaced = false;
      for (std::size_t Length : Lengths) {
        if (I + Length > Text.size()) continue;
        if (I + Length < Text.size() && IsAsciiWordChar(Text[I + Length])) continue;
        const bool NumberMark = Text[I + 1] != '$';
        if (NumberMark && !Scanner.InCode()) continue;
        auto It = Expressions.find(View.substr(I, Length));
        if (It == Expressions.end()) continue;
        Out.append(Text, Copied, I - Copied);
        Out += *It->second;
        I += Length;
        Copied = I;
        if (Scanner.InCode()) Scanner.OperandEnded();
        Replaced = true;
        break;
      }
      if (Replaced) continue;
    }
    I = Scanner.Step(I);
  }
  if (Copied == 0) return Text;
  Out.append(Text, Copied, std::string::npos);
  return Out;
}

}  // namespace zeb
