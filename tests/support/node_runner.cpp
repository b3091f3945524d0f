#include "support/node_runner.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace zeb::test {

namespace {

std::string Trimmed(std::string S) {
  while (!S.empty() && (S.back() == '\n' || S.back() == '\r' || S.back() == ' ')) S.pop_back();
  return S;
}

std::string TempFile(const std::string& Content) {
  auto Path = std::filesystem::temp_directory_path() /
              ("zeb_node_" + std::to_string(::getpid()) + "_" + std::to_string(std::random_device{}()) + ".txt");
  std::ofstream(Path, std::ios::binary) << Content;
  return Path.string();
}

std::string Run(const std::string& Command) {
  std::string Output;
  if (FILE* Pipe = popen(Command.c_str(), "r")) {
    char Buffer[4096];
    std::size_t N;
    while ((N = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Output.append(Buffer, N);
    pclose(Pipe);
  }
  return Output;
}

}  // namespace

std::string NodePath() {
  static const std::string Path = Trimmed(Run("command -v node 2>/dev/null"));
  return Path;
}

std::string RunNodeScript(const std::string& Script, const std::string& Input, const std::vector<std::string>& Args) {
  const std::string File = TempFile(Input);
  std::string Command = "'" + NodePath() + "' '" + Script + "' '" + File + "'";
  for (const std::string& Arg : Args) Command += " '" + Arg + "'";
  const std::string Output = Run(Command + " 2>&1");
  std::filesystem::remove(File);
  return Output;
}

std::string JSSyntaxError(const std::string& Code) {
  const std::string File = TempFile(Code);
  const std::string Output = Trimmed(Run(
      "'" + NodePath() +
      "' -e \"try{new (require('vm').Script)(require('fs').readFileSync(process.argv[1],'utf8'))}"
      "catch(e){console.log('SyntaxError: '+e.message)}\" '" + File + "' 2>&1"));
  std::filesystem::remove(File);
  return Output;
}

}  // namespace zeb::test
