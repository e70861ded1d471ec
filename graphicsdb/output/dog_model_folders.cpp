/*
 * Turns a stored model name into a file path, using folders and aliases from kcad.ini in the
 * library folder. A name with a leading colon is rewritten to the braced form and looked up among
 * the aliases; other names are appended to the model folder. A name that climbs above the folder
 * it would be joined to gives an empty string. Settings are loaded anew for each lookup.
 */
#include "graphicsdb/output/dog_model_folders.h"

#include <vector>

#include "core/library_folder.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace kv {
namespace {

platform::IniFile Settings() {
  platform::IniFile ini;
  ini.Load(platform::NativePath(LibraryFolder() + "kcad.ini"));
  return ini;
}

std::string ModelDirOf(const platform::IniFile& ini) {
  return ini.ReadString("General", "ModelDir", LibraryFolder() + "Model");
}

std::vector<tModelAlias> Aliases() {
  const platform::IniFile ini = Settings();
  const std::string modelDir = ModelDirOf(ini);
  std::vector<tModelAlias> out;
  long count = 0;
  try {
    count = std::stol(ini.ReadString("ModelAliases", "Count", "0"));
  } catch (...) {
    // std::stol throws on text that is no number or is too large; either way there are then no
    // aliases.
    count = 0;
  }
  for (long n = 1; n <= count && n <= 10000; ++n) {
    const std::string key = "Alias" + std::to_string(n);
    tModelAlias a{ini.ReadString("ModelAliases", key + "Name", ""), ini.ReadString("ModelAliases", key + "Path", ""), {}};
    if (a.Name.empty() || a.Path.empty()) continue;
    // The prefix and its backslash take 8 characters: with the model folder C:\M, "{Model}\Std"
    // becomes C:\M\Std. The min keeps substr from throwing on a bare 7-character "{MODEL}".
    a.Folder = platform::AnsiUpperCase(a.Path).rfind("{MODEL}", 0) == 0 ? modelDir + "\\" + a.Path.substr(std::min<size_t>(8, a.Path.size()))
                                                                       : a.Path;
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace

// Counts folder depth part by part: "a\..\b" goes 1, 0, 1 and passes, while "a\..\..\b" reaches -1
// and fails.
bool DogNameStaysInside(std::string_view relative) {
  int depth = 0;
  size_t from = 0;
  while (from <= relative.size()) {
    size_t end = relative.find_first_of("\\/", from);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view part = relative.substr(from, end - from);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    from = end + 1;
  }
  return true;
}

std::string DogModelDir() { return ModelDirOf(Settings()); }

std::string DogResolveModelAlias(std::string_view name) {
  const std::vector<tModelAlias> aliases = Aliases();
  if (name.empty() || name[0] != '{') return std::string(name);
  const std::string_view rest = name.substr(1);
  const size_t close = rest.find("}\\");
  if (close == std::string_view::npos) return std::string(name);
  const std::string alias = platform::AnsiUpperCase(rest.substr(0, close));
  // Keeps its leading backslash, so it joins directly to the alias folder.
  const std::string_view remainder = rest.substr(close + 1);
  for (const tModelAlias& a : aliases)
    if (platform::AnsiUpperCase(a.Name) == alias) return DogNameStaysInside(remainder) ? a.Folder + std::string(remainder) : std::string();
  return std::string(name);
}

std::string DogModelFileName(std::string_view stored) {
  if (stored.empty()) return {};
  std::string name = platform::OemToAnsi(stored);
  // For example, ":Std\a" becomes "{Std}\a".
  if (name[0] == ':') {
    const size_t slash = name.find('\\', 1);
    const std::string alias = name.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    name = "{" + alias + "}" + (slash == std::string::npos ? std::string() : name.substr(slash));
    return DogResolveModelAlias(name);
  }
  if (!DogNameStaysInside(name)) return {};
  return DogModelDir() + name;
}

}  // namespace kv
