/*
 * Points the alias "gost" at the library's "bases" folder, reporting success without writing when
 * the entry is already right.
 */
#include "cad/editor/kcad_gost_alias.h"

#include <string>

#include "platform/database_aliases.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace kv::cad {

bool KcadRegisterGostAlias(std::string_view libraryDir) {
  // The name is appended directly, so libraryDir has to end with a separator.
  const std::string bases = std::string(libraryDir) + "bases";
  if (!platform::DirectoryExists(bases)) return false;
  const std::string path = platform::NativePath(bases);
  const std::string table = platform::db::AliasFilePath();
  platform::IniFile ini;
  if (!ini.Load(table)) return false;
  if (ini.ReadString("gost", "Driver", "") == "FOLDER" && ini.ReadString("gost", "Path", "") == path) return true;
  ini.WriteString("gost", "Driver", "FOLDER");
  ini.WriteString("gost", "Path", path);
  std::error_code ec;
  // An error here is ignored; the result of Save decides.
  std::filesystem::create_directories(std::filesystem::path(table).parent_path(), ec);
  return ini.Save(table);
}

}  // namespace kv::cad
