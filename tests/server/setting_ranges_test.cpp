// Every numeric setting of the server module has a range: a value outside it,
// from the settings file, a /set: argument or the program's own code, stops
// the start with one line that names where it came from. Documented special
// values (0 = off, -1 = automatic) lie inside the ranges.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "http/server_limits.h"
#include "platform/collection.h"
#include "platform/published_properties.h"
#include "platform/published_ranges.h"
#include "server/server_module.h"
#include "server/settings_sources.h"
#include "folder_module.h"
#include "test_support.h"

// A namespace of its own: the suite is compiled in batches of files.
namespace zeb::test::ranges {
namespace {

struct TRange {
  std::string Path;
  int64_t Min, Max;
};

// The published numeric settings and their ranges.
const std::vector<TRange>& Ranges() {
  static const std::vector<TRange> Table = {
      {"Port", 0, 65535},  // 0: the system chooses
      {"SSL.SSLPort", 0, 65535},
      {"SSL.SSLOptions.VerifyDepth", 0, 100},
      {"HTTPServerOptions.MaxAliveSecs", 0, 86400},
      {"HTTPServerOptions.MaxPoolSize", 0, 1000000},
      {"HTTPServerOptions.MaxEventBodySize", 0, 1 << 30},
      {"HTTPServerOptions.MinBodyRate", 1, 1 << 30},
      {"HTTPServerOptions.ListenQueue", 0, 65535},  // 0: the system's maximum
      {"HTTPServerOptions.StopTimeoutSecs", 0, 86400},
      {"Compression.MinTextSize", 0, INT32_MAX},
      {"SessionTimeout", 1000, INT32_MAX},
      {"AjaxTimeout", 1000, 3600000},
      {"IdleTimeoutSecs", 0, 86400},
      {"ServerLimits.ThreadPoolSize", 0, 100000},
      {"ServerLimits.MaxSessions", 0, 1000000},
      {"ServerLimits.MaxRequests", 0, 100000},
      {"ServerLimits.MaxConnections", 0, 1000000},
      {"ServerLimits.MaxGDIObjects", 0, INT32_MAX},
      {"ServerLimits.AntiFloodPerIP", 0, 3600000},
      {"ServerLimits.MaxConnectionsPerIP", 0, 1000000},
      {"ServerLimits.NewSessionsPerIPPerMinute", 0, 1000000},
      {"ServerLimits.MaxSessionsPerIP", -1, 1000000},  // -1: a tenth of MaxSessions
      {"ServerLimits.MaxSessionsPerNetwork", -1, 1000000},  // -1: a quarter of MaxSessions
      {"ServerLimits.MaxFormsPerSession", 0, 100000},
      {"ServerLimits.MaxSessionClientData", 0, INT32_MAX},
      {"ServerLimits.MaxReplySize", 0, INT32_MAX},
      {"ConnectionFailureRecovery.ReplyCacheKB", 0, 16 << 20},
      {"ConnectionFailureRecovery.ShowMaskAfterErrorCount", 0, 1000},
      {"ISAPIOptions.ThreadPoolsize", 0, 100000},
      {"ISAPIOptions.ThreadRecycleCount", 0, 1000000},
      {"ISAPIOptions.ThreadStackSize", 0, 1 << 30},
  };
  return Table;
}

// The message of the ESettingsError that F raises; "" when it raises none.
template <class F>
std::string SettingsError(F&& Apply) {
  try {
    Apply();
  } catch (const ESettingsError& E) {
    return E.what();
  }
  return "";
}

// Paths of every published integer of the object, its groups and the items
// of its collections.
void IntegerPaths(TPersistent& Object, const std::string& Prefix, std::set<std::string>& Paths) {
  for (const TPropertyInfo* Info : Object.Published().Properties()) {
    if (!Info->AliasOf.empty() || Info->Ignored) continue;
    if (Info->Kind == TPropertyKind::Group && Info->Object)
      IntegerPaths(*Info->Object(Object), Prefix + Info->Name + ".", Paths);
    else if (Info->Kind == TPropertyKind::Integer)
      Paths.insert(Prefix + Info->Name);
  }
}

TEST(SettingRanges, TheTableCoversEveryNumericSetting) {
  TZebGUIServerModule M;
  std::set<std::string> Published;
  IntegerPaths(M, "", Published);
  Published.erase("Tag");  // the component's own number, no server setting
  std::set<std::string> Listed;
  for (const TRange& R : Ranges()) Listed.insert(R.Path);
  EXPECT_EQ(Published, Listed);
  // A binding's port (an item of Bindings and SSL.SSLBindings) has the port range.
  EXPECT_NE(SettingsError([&] {
              ZebApplySettingsText(M, "object M: TZebGUIServerModule\n  Bindings = <\n    item\n      Port = 65536\n"
                                      "    end>\nend\n", "site.zfm");
            }).find("site.zfm:4: Value 65536 out of range (0..65535)"),
            std::string::npos);
}

TEST(SettingRanges, EachBoundIsTakenAndTheValueBeyondItRefusedWithOneLine) {
  for (const TRange& R : Ranges()) {
    for (const int64_t Good : {R.Min, R.Max}) {
      TZebGUIServerModule M;
      const std::string Assignment = R.Path + "=" + std::to_string(Good);
      EXPECT_EQ(SettingsError([&] { ZebApplySettingAssignment(M, Assignment); }), "") << Assignment;
      EXPECT_TRUE(FindIntegersOutOfRange(M).empty()) << Assignment;
    }
    for (const int64_t Bad : {R.Min - 1, R.Max + 1}) {
      const std::string Value = std::to_string(Bad);
      const std::string Range = "(" + std::to_string(R.Min) + ".." + std::to_string(R.Max) + ")";
      TZebGUIServerModule M;
      const std::string Assignment = R.Path + "=" + Value;
      EXPECT_EQ(SettingsError([&] { ZebApplySettingAssignment(M, Assignment); }),
                "\"/set:" + Assignment + "\": Value " + Value + " out of range " + Range + " for property \"" +
                    R.Path + "\"");
      // The settings file names its line.
      const std::string File = "object ZebServerModule: TZebGUIServerModule\n  Title = 'x'\n  " + R.Path + " = " +
                               Value + "\nend\n";
      EXPECT_EQ(SettingsError([&] { ZebApplySettingsText(M, File, "site.zfm"); }),
                "site.zfm:3: Value " + Value + " out of range " + Range + " for property \"" + R.Path + "\"");
    }
  }
}

// A module in a temp folder whose start-up handler sets a value in code.
class TCodeSetModule : public TFolderModule {
 public:
  TCodeSetModule(const std::string& Folder, std::function<void(TZebGUIServerModule&)> Set) : TFolderModule(Folder) {
    OnBeforeInit = [this, Set](TObject*) { Set(*this); };
  }
};

TEST(SettingRanges, AValueTheProgramSetsOutOfRangeStopsTheStart) {
  const struct {
    std::function<void(TZebGUIServerModule&)> Set;
    std::string Expected;
  } Cases[] = {
      {[](TZebGUIServerModule& M) { M.ServerLimits().MaxSessions = -5; },
       "ServerLimits.MaxSessions = -5 is out of range (0..1000000), set by the program"},
      {[](TZebGUIServerModule& M) { M.ServerLimits().MaxConnections = -1; },
       "ServerLimits.MaxConnections = -1 is out of range (0..1000000), set by the program"},
      {[](TZebGUIServerModule& M) { M.HTTPServerOptions.ListenQueue = -1; },
       "HTTPServerOptions.ListenQueue = -1 is out of range (0..65535), set by the program"},
      {[](TZebGUIServerModule& M) { M.SessionTimeout = 0; },
       "SessionTimeout = 0 is out of range (1000..2147483647), set by the program"},
  };
  for (const auto& C : Cases) {
    TTempFolder Folder;
    TCodeSetModule M(Folder.Path(), C.Set);
    EXPECT_EQ(SettingsError([&] { M.Startup(); }), C.Expected);
  }
  // The documented special values start.
  TTempFolder Folder;
  TCodeSetModule M(Folder.Path(), [](TZebGUIServerModule& Module) {
    Module.ServerLimits().MaxSessionsPerIP = -1;
    Module.ServerLimits().MaxConnections = 0;
    Module.HTTPServerOptions.ListenQueue = 0;
    Module.Enabled = false;
  });
  EXPECT_EQ(SettingsError([&] { M.Startup(); }), "");
}

}  // namespace
}  // namespace zeb::test::ranges
