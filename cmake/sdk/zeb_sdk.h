#pragma once
// For applications built against the installed SDK (find_package(Zeb) and
// Zeb::zeb in their CMakeLists.txt).

#include <string>

#include "server/path_translation.h"
#include "server/server_module.h"

namespace zeb {

// The SDK's folder of browser files (PREFIX/share/zebserver/): defined in a
// source that find_package(Zeb) writes into the application's build folder.
const char* ZebSdkRuntimeFolder();

// Points the server module at the browser files it serves: Ext JS 6.2.0 and
// the framework folder. A deployed application keeps them beside its
// executable; one started from its build folder serves the SDK's. Called
// from the server module's FirstInit; a settings file or /set: arguments
// can still name other folders (ExtRoot, ZebRoot).
inline void ZebUseRuntimeFolder(TZebGUIServerModule& Module) {
  Module.ExtJSVersion = "6.2.0";
  std::string Folder = ExecutableFolder();
  if (!DirectoryExists(Folder + "ext-6.2.0")) Folder = ZebSdkRuntimeFolder();
  Module.SetExtRoot(Folder + "ext-6.2.0");
  Module.SetZebRoot(Folder + "zeb-0.99.95.1296");
}

}  // namespace zeb
