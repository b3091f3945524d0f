/*
 * Splits and rewrites single lines of a stored description without parsing the whole text. Each
 * function first trims the line, then looks only for the first separator, so a value that contains
 * the separator again stays whole. The property helpers fix the separator to '='. The object
 * helpers recognize an object line by its first word and split name from class at ':'.
 */
#include "platform/stored_line.h"

#include "platform/string_list.h"

namespace zeb {

namespace {

// Bytes are compared as unsigned, so UTF-8 bytes of 128 and above are kept, while tabs, line
// breaks and other control bytes count as blanks.
std::string_view TrimView(std::string_view S) {
  std::size_t B = 0, E = S.size();
  while (B < E && static_cast<unsigned char>(S[B]) <= ' ') ++B;
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ') --E;
  return S.substr(B, E - B);
}

// The position of the separator in a line that can carry a name and a value.
std::size_t SeparatorAt(std::string_view Line, char Separator) {
  // The check runs on the trimmed line, so indented continuation lines are excluded as well.
  if (Line.empty() || Line.front() == '\'' || Line.front() == '#') return std::string_view::npos;
  return Line.find(Separator);
}

}  // namespace

std::string GetName(std::string_view Line, char Separator) {
  Line = TrimView(Line);
  const std::size_t At = SeparatorAt(Line, Separator);
  return At == std::string_view::npos ? std::string() : std::string(TrimView(Line.substr(0, At)));
}

std::string GetValue(std::string_view Line, char Separator) {
  Line = TrimView(Line);
  const std::size_t At = SeparatorAt(Line, Separator);
  return At == std::string_view::npos ? std::string() : std::string(TrimView(Line.substr(At + 1)));
}

std::string SetValue(std::string_view Line, char Separator, std::string_view Value) {
  Line = TrimView(Line);
  // The separator is searched directly, so unlike GetValue a line starting with a quote or # is
  // still rewritten at its first separator.
  const std::size_t At = Line.find(Separator);
  if (At == std::string_view::npos) return std::string();
  // Value is appended exactly as given, without trimming.
  return std::string(TrimView(Line.substr(0, At + 1))) + " " + std::string(Value);
}

std::string GetAttrib(std::string_view Line) {
  Line = TrimView(Line);
  // Only a space ends the word, so a tab right after the keyword leaves it joined to the next
  // word.
  const std::size_t Blank = Line.find(' ');
  return std::string(Blank == std::string_view::npos ? Line : Line.substr(0, Blank));
}

std::string GetPropertyName(std::string_view Line) { return GetName(Line, '='); }
std::string GetPropertyValue(std::string_view Line) { return GetValue(Line, '='); }
std::string SetPropertyValue(std::string_view Line, std::string_view Value) { return SetValue(Line, '=', Value); }

bool IsObjectLine(std::string_view Line) {
  const std::string Word = GetAttrib(Line);
  return SameText(Word, "object") || SameText(Word, "inherited") || SameText(Word, "inline");
}

std::string GetObjectName(std::string_view Line) {
  Line = TrimView(Line);
  // Only the leading keyword goes: a name may contain the word itself.
  if (IsObjectLine(Line)) Line = TrimView(Line.substr(GetAttrib(Line).size()));
  // After the keyword is removed, the first ':' ends the name; without a colon the whole remaining
  // text is the name.
  const std::size_t Colon = Line.find(':');
  return std::string(TrimView(Colon == std::string_view::npos ? Line : Line.substr(0, Colon)));
}

// The keyword stays in the line but lies before the colon, so the class is the trimmed text after
// ':'; a line without a colon gives an empty class.
std::string GetObjectClass(std::string_view Line) { return GetValue(Line, ':'); }

}  // namespace zeb
