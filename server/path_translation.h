#pragma once
// Folder settings: "\\" accepted and normalised to "/", relative paths resolved
// against a root, and the "[mark]" root templates of the client library folders.

#include <string>
#include <vector>

#include "platform/executable_path.h"  // ExecutableFolder

namespace zeb {

std::string NormalizePathDelimiters(std::string Path);
std::string IncludeTrailingPathDelimiter(const std::string& Path);
std::string ExcludeTrailingPathDelimiter(const std::string& Path);
std::string TrimText(const std::string& Text);
std::string AsciiLowerCase(std::string Text);

// Resolves Partial against Root: "./x" and plain "x" go under the root, each
// leading "../" drops one folder of the root, an absolute path stays as it is.
std::string TranslateFullPath(const std::string& Root, const std::string& Partial, bool TrailingDelimiter);

// "[mark]/" gives DefaultRoot + FolderName; "some/folder/[mark]/" gives
// "some/folder/" + FolderName; anything else is returned unchanged (trimmed).
std::string TranslateXRoot(const std::string& RootText, const std::string& Mark, const std::string& FolderName,
                           const std::string& DefaultRoot);

// The running executable's file name (its folder: ExecutableFolder).
std::string ExecutableFileName();
// The process's command-line arguments (without the program itself), as the
// kernel holds them.
std::vector<std::string> ProcessArguments();

bool ForceDirectories(const std::string& Path);
bool DirectoryExists(const std::string& Path);
bool FileExists(const std::string& Path);

}  // namespace zeb
