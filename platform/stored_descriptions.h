#pragma once
// Stored descriptions of classes (forms, frames, data modules): text in the
// reader's format (platform/stored_reader.h), kept by the name of the class
// its root object line names ("object MainForm: TMainForm" -> "TMainForm").
//
// They come from files beside the application's source, embedded at build
// time (cmake: zeb_embed_descriptions(target files...)), or from a folder
// read at start-up (LoadStoredDescriptionFolder). A later registration of the
// same class replaces the earlier one. Lookups are case-insensitive and
// thread-safe.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

struct TStoredObject;

// The class name on the root object line; empty when there is none.
std::string StoredDescriptionClassName(std::string_view Text);

// Registers the text under the class its root line names; Origin (a file
// name) is kept for messages. Returns false when the text names no class.
bool RegisterStoredDescription(std::string_view Text, std::string_view Origin = "");
// Registers under an explicit class name.
void RegisterStoredDescriptionAs(std::string_view ClassName, std::string_view Text, std::string_view Origin = "");
void UnregisterStoredDescription(std::string_view ClassName);

std::optional<std::string> FindStoredDescription(std::string_view ClassName);
// The description read into its tree, once per registration (every object
// of the class shares it; nobody changes it); nullptr when the class has
// none. A text that cannot be read throws EReadError, at every call.
std::shared_ptr<const TStoredObject> FindStoredDescriptionTree(std::string_view ClassName);
bool HasStoredDescription(std::string_view ClassName);
// Where the description came from ("" when unknown or absent).
std::string StoredDescriptionOrigin(std::string_view ClassName);

// Registers every regular file of Folder whose name ends in Extension (not
// case-sensitive). Files that name no class or cannot be read are listed in
// Failed (when given) and skipped. Returns the number registered.
int LoadStoredDescriptionFolder(const std::string& Folder, const std::string& Extension = ".zfm",
                                std::vector<std::string>* Failed = nullptr);

}  // namespace zeb
