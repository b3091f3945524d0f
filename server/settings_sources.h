#pragma once
// Settings from outside the program, so that an operator changes a server
// setting without rebuilding: a settings file in the stored-description
// format and "/set:" arguments. Both write published properties by name, so
// every setting the server module (or one of its groups) publishes can be
// given, also those added later, without code here.
//
//   object ZebServerModule: TZebServerModule      (zebserver.zfm)
//     Port = 8080
//     ServerLimits.MaxSessions = 500
//     Options = [soAutoPlatformSwitch, soWipeShadowSessions, soDontCompressDownloads,
//       soEnableSessionMonitor]
//   end
//
//   zebserver /config=/etc/zebserver/site.zfm "/set:Title=My site" /set:ServerLimits.MaxSessions=600
//
// A wrong name, type or value raises ESettingsError with one line that names
// where it was written (file and line, or the argument) and the property.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

class TPersistent;

class ESettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TZebSettingsArguments {
  std::string ConfigFile;                // "/config=PATH" (the last one); empty when not given
  std::vector<std::string> Assignments;  // "Name.Sub=Value" of every "/set:" argument, in order
};

// The settings switches among the command-line arguments (the switch names
// are not case-sensitive).
TZebSettingsArguments ZebReadSettingsArguments(const std::vector<std::string>& Arguments);

// Applies the property lines of a settings text (one root object, no nested
// objects) to Target in their order. The root object's class must be
// Target's class or one of its bases. File names the text in messages.
void ZebApplySettingsText(TPersistent& Target, std::string_view Text, const std::string& File);
// Reads the file and applies it; a file that cannot be read is an error.
void ZebApplySettingsFile(TPersistent& Target, const std::string& Path);
// The port a switch such as /port=N names: decimal digits only, 1 to 65535;
// nullopt for anything else (empty, a sign, junk after the digits, 0).
std::optional<uint16_t> ZebParsePort(std::string_view Text);

// Applies one "Name.Sub=Value" assignment; the value is written as in a
// settings file, except that a text setting takes the value as it stands.
void ZebApplySettingAssignment(TPersistent& Target, const std::string& Assignment);

}  // namespace zeb
