/*
 * Reads the settings switches from command-line arguments and applies settings to a published
 * object from a file, a text or single Name=Value assignments. Reading a file first checks that
 * the path is a regular file of at most 1 MiB, then hands the text to the text applier. The text
 * applier parses the text into a stored tree, checks the root class and writes each property in
 * order. Both the text path and the assignment path refuse event properties and turn every failure
 * into a one-line ESettingsError that names the place and the property.
 */
#include "server/settings_sources.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/published_properties.h"
#include "platform/stored_reader.h"
#include "platform/string_list.h"

namespace zeb {

namespace {

// A settings file is a few dozen lines; anything this large is a wrong path.
constexpr std::streamoff kMaxSettingsFileSize = 1024 * 1024;
// Arguments are quoted in messages up to this many bytes.
constexpr std::size_t kMaxQuotedArgument = 200;

// Messages are one line: line breaks and other control characters of a
// value or a path become blanks.
std::string OneLine(std::string Text) {
  // Bytes below 0x20 and DEL are replaced in place, so a message stays on one line even when a
  // path or a value holds a line break.
  for (char& C : Text)
    if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) C = ' ';
  return Text;
}

std::string WithProperty(const std::string& Property, const std::string& Message) {
  // The prefix is added only when the message does not already mention the property, so the name
  // does not appear twice.
  if (Message.find(Property) != std::string::npos) return Message;
  return "property \"" + Property + "\": " + Message;
}

bool StartsWithNoCase(const std::string& Text, std::string_view Prefix) {
  // Only the prefix is compared, and without regard to case, so "/CONFIG=x" matches "/config=".
  return Text.size() >= Prefix.size() && SameText(std::string_view(Text).substr(0, Prefix.size()), Prefix);
}

// Events name methods of the program: they are not settings.
void CheckIsSetting(const TPersistent& Target, const std::string& Property) {
  // A name that has no property info passes this check.
  const TPropertyInfo* Info = FindPropertyInfo(Target, Property);
  if (Info && Info->Kind == TPropertyKind::Event)
    throw EPropertyError("Property \"" + Property + "\" is an event, which only the program can set");
}

bool IsClassOrBase(const TPersistent& Target, const std::string& ClassName) {
  // Walks from the object's own published class up through Parent() until null, so a settings file
  // written for a base class also fits a derived object.
  for (const TPublishedClass* C = &Target.Published(); C; C = C->Parent())
    if (SameText(C->Name(), ClassName)) return true;
  return false;
}

}  // namespace

TZebSettingsArguments ZebReadSettingsArguments(const std::vector<std::string>& Arguments) {
  TZebSettingsArguments Result;
  for (const std::string& Argument : Arguments) {
    // A later "/config=" overwrites an earlier one. 8 and 5 are the lengths of the two switch
    // prefixes, so "/set:Port=80" yields "Port=80". Arguments with neither prefix are ignored.
    if (StartsWithNoCase(Argument, "/config="))
      Result.ConfigFile = Argument.substr(8);
    else if (StartsWithNoCase(Argument, "/set:"))
      Result.Assignments.push_back(Argument.substr(5));
  }
  return Result;
}

void ZebApplySettingsText(TPersistent& Target, std::string_view Text, const std::string& File) {
  // Fail always throws, so nothing after a parse error runs with an unparsed Tree.
  auto Fail = [&File](int Line, const std::string& Message) {
    throw ESettingsError(OneLine(File + ":" + std::to_string(Line) + ": " + Message));
  };
  TStoredObject Tree;
  try {
    Tree = ParseStoredText(Text);
  } catch (const EReadError& E) {
    Fail(E.Line(), E.Reason());
  }
  // Checked before any property is written, so a file meant for another class changes nothing.
  if (!IsClassOrBase(Target, Tree.ClassName))
    Fail(Tree.Line, "the settings of " + Target.ClassName() + " are expected, not of " + Tree.ClassName);
  // Only the first nested object is named in the message, and nothing is applied when there is
  // any.
  if (!Tree.Children.empty()) {
    const TStoredObject& Child = Tree.Children.front();
    Fail(Child.Line, "object " + (Child.Name.empty() ? Child.ClassName : Child.Name) +
                         ": a settings file holds settings, not objects");
  }
  // Properties are applied one by one: an error stops at the failing line, and the lines before it
  // stay applied.
  for (const TStoredProperty& Property : Tree.Properties) {
    TPropertyContext Context;
    Context.Root = &Target;
    Context.Line = Property.Line;
    try {
      CheckIsSetting(Target, Property.Name);
      SetPropertyValue(Target, Property.Name, Property.Value, Context);
    } catch (const EReadError& E) {
      // The read error's own line is preferred; a line of 0 or less falls back to the property's
      // line.
      Fail(E.Line() > 0 ? E.Line() : Property.Line, WithProperty(Property.Name, E.Reason()));
    } catch (const std::exception& E) {
      Fail(Property.Line, WithProperty(Property.Name, E.what()));
    }
  }
}

void ZebApplySettingsFile(TPersistent& Target, const std::string& Path) {
  struct stat Info {};
  // stat comes first so that a missing file reports the system's reason, taken from errno.
  if (::stat(Path.c_str(), &Info) != 0)
    throw ESettingsError(OneLine(Path + ": settings file not readable: " + std::strerror(errno)));
  if (!S_ISREG(Info.st_mode)) throw ESettingsError(OneLine(Path + ": the settings file is not a regular file"));
  // For example, a file of 1,048,577 bytes is refused before anything is read.
  if (Info.st_size > kMaxSettingsFileSize)
    throw ESettingsError(OneLine(Path + ": the settings file is larger than 1 MiB"));
  std::ifstream File(Path, std::ios::binary);
  std::ostringstream Text;
  Text << File.rdbuf();
  if (!File.good() && !File.eof())
    throw ESettingsError(OneLine(Path + ": settings file not readable"));
  ZebApplySettingsText(Target, Text.str(), Path);
}

std::optional<uint16_t> ZebParsePort(std::string_view Text) {
  // More than five digits is refused before the loop, so Value stays at most 99999 and cannot
  // overflow; "65536" passes this check and is refused by the range check.
  if (Text.empty() || Text.size() > 5) return std::nullopt;
  uint32_t Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return std::nullopt;
    Value = Value * 10 + static_cast<uint32_t>(C - '0');
  }
  if (Value == 0 || Value > 65535) return std::nullopt;
  return static_cast<uint16_t>(Value);
}

void ZebApplySettingAssignment(TPersistent& Target, const std::string& Assignment) {
  // Messages quote at most 200 bytes of the assignment, followed by "..." when it was cut.
  std::string Quoted = "/set:" + Assignment.substr(0, kMaxQuotedArgument);
  if (Assignment.size() > kMaxQuotedArgument) Quoted += "...";
  Quoted = OneLine(Quoted);
  // The split is at the first "=", so "/set:Title=a=b" sets Title to "a=b".
  const std::size_t Equals = Assignment.find('=');
  if (Equals == std::string::npos)
    throw ESettingsError("\"" + Quoted + "\": expected /set:Name=Value (for example /set:ServerLimits.MaxSessions=500)");
  // Only blanks around the name are trimmed; the value after "=" is passed as it stands, leading
  // blanks included.
  std::string_view Name = std::string_view(Assignment).substr(0, Equals);
  while (!Name.empty() && Name.front() == ' ') Name.remove_prefix(1);
  while (!Name.empty() && Name.back() == ' ') Name.remove_suffix(1);
  if (Name.empty()) throw ESettingsError("\"" + Quoted + "\": the property name is missing");
  const std::string Property(Name);
  try {
    CheckIsSetting(Target, Property);
    // Unlike the file path, this passes the raw text with no line context.
    SetPropertyText(Target, Property, std::string_view(Assignment).substr(Equals + 1));
  } catch (const std::exception& E) {
    throw ESettingsError(OneLine("\"" + Quoted + "\": " + WithProperty(Property, E.what())));
  }
}

}  // namespace zeb
