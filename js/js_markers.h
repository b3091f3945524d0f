#pragma once
// Marker characters and texts that the response buffer uses to find its
// insertion points. All of them are removed when a response is finished.

#include <string>
#include <string_view>

namespace zeb {

// Stands immediately before every variable declaration statement.
inline constexpr char JSDelim = '\x03';
// Brackets the sequence part of a generated JS name: "O" + IdentDelim + hex + IdentDelim.
inline constexpr char IdentDelim = '\x04';
// Separates queued commands inside an object's command queue; never written to a response.
inline constexpr char CommandDelim = '\x05';
// Opens every variable declaration (the trailing blank survives finishing).
inline constexpr std::string_view DeclareJS = "/*var*/ ";

// "/*" + JSName + "*/": where further config options of an object are inserted.
inline std::string ConfigMarker(std::string_view JSName) {
  std::string marker;
  marker.reserve(JSName.size() + 4);
  marker += "/*";
  marker += JSName;
  marker += "*/";
  return marker;
}

// "/*[" + JSName + "]*/": the end-of-creation mark written after a component's creation script.
inline std::string GetEocMark(std::string_view JSName) {
  std::string mark = "/*[";
  mark += JSName;
  mark += "]*/";
  return mark;
}

// "/*" + IdentDelim + "*/": the end mark written after a component's creation script.
inline std::string EndOfCreationScriptMark() { return std::string("/*") + IdentDelim + "*/"; }

// A generated JS name for the given upper-case hexadecimal sequence text.
inline std::string GeneratedJSName(std::string_view HexSequence) {
  std::string name = "O";
  name += IdentDelim;
  name += HexSequence;
  name += IdentDelim;
  return name;
}

// The name without its IdentDelim characters, as the browser and the registry see it.
inline std::string RemoveJSDelimeter(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text)
    if (c != IdentDelim) out += c;
  return out;
}

}  // namespace zeb
