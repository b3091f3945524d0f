/*
 * Rewrites a date format into the client library's notation: it lower-cases the format and applies
 * fixed text replacements in table order.
 */
#include "js/date_format.h"

#include "js/js_string_utils.h"

namespace zeb {

std::string NativeToExtDateFormat(std::string_view Format) {
  if (Format.empty()) return "";
  // Character 1 keeps a converted two-letter day or month from being converted again.
  static const std::pair<const char*, const char*> kSteps[] = {
      {"dddd", "l"}, {"ddd", "D"},  {"dd", "\x01"},  {"d", "j"},     {"\x01", "d"}, {"hh", "H"},
      {"h", "G"},    {"nn", "i"},   {"n", "i"},      {"am/pm", "A"}, {"ampm", "A"}, {"am", "A"},
      {"pm", "A"},   {"mmmm", "F"}, {"mmm", "M"},    {"mm", "\x01"}, {"m", "n"},    {"\x01", "m"},
      {"yyyy", "Y"}, {"yy", "y"},   {"S", "s"},      {"ss", "s"}};
  std::string Text = LowerCase(std::string(Format));
  // Order matters: "dd" becomes byte 1 before "d" becomes "j", and byte 1 then becomes "d". So
  // "dd/mm/yyyy" gives "d/m/Y".
  for (const auto& [From, To] : kSteps) Text = ReplaceAll(Text, From, To);
  return Text;
}

}  // namespace zeb
