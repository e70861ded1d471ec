#include "cad/editor/kcad_model_aliases.h"

#include "cad/editor/kcad_ini.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"

namespace kv::cad {

namespace {

constexpr int32_t kSetUpVersion = 10047;

bool StartsWithNoCase(std::string_view s, std::string_view head) {
  return s.size() >= head.size() &&
         platform::AnsiUpperCase(s.substr(0, head.size())) == platform::AnsiUpperCase(head);
}

}  // namespace

tModelAliases& ModelAliases() {
  static tModelAliases table;
  return table;
}

tModelAliases KcadReadModelAliases(tKcadIni& ini, int32_t* current) {
  if (ini.SetUpVersion() == 0) {
    ini.SetSetUpVersion(kSetUpVersion);
    KcadWriteModelAliases(ini, {{platform::FromUtf8("Конструкторская"), platform::FromUtf8("{Model}\\Конструкторская"), ""},
                                {platform::FromUtf8("Оформление по ЕСКД"), platform::FromUtf8("{Model}\\Оформление по ЕСКД"), ""}});
    ini.SetInt("ModelAliases", "Current", 0);
    ini.Save();
  }
  tModelAliases aliases;
  const int32_t count = ini.Int("ModelAliases", "Count", 0);
  for (int32_t i = 1; i <= count; ++i) {
    const std::string n = "Alias" + std::to_string(i);
    tModelAlias a{ini.Str("ModelAliases", n + "Name", ""), ini.Str("ModelAliases", n + "Path", ""), ""};
    if (!a.name.empty() && !a.path.empty()) aliases.push_back(std::move(a));
  }
  if (current) *current = ini.Int("ModelAliases", "Current", -1);
  return aliases;
}

void KcadAliasesFullPaths(tModelAliases& aliases, std::string_view modelDir) {
  for (tModelAlias& a : aliases)
    a.fullPath = StartsWithNoCase(a.path, "{MODEL}") ? std::string(modelDir) + "\\" + (a.path.size() > 8 ? a.path.substr(8) : "")
                                                     : a.path;
}

void KcadWriteModelAliases(tKcadIni& ini, const tModelAliases& aliases) {
  ini.SetInt("ModelAliases", "Count", static_cast<int64_t>(aliases.size()));
  for (size_t i = 0; i < aliases.size(); ++i) {
    const std::string n = "Alias" + std::to_string(i + 1);
    ini.SetStr("ModelAliases", n + "Name", aliases[i].name);
    ini.SetStr("ModelAliases", n + "Path", aliases[i].path);
  }
}

int KcadBadAliasName(const tModelAliases& aliases) {
  for (size_t i = 0; i < aliases.size(); ++i)
    if (aliases[i].name.find_first_of("{}:\\/") != std::string::npos) return static_cast<int>(i);
  return -1;
}

std::vector<int> KcadDuplicateAliases(const tModelAliases& aliases) {
  std::vector<int> later;
  for (size_t i = 1; i < aliases.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (platform::SameTextAnsi(aliases[i].name, aliases[j].name)) {
        later.push_back(static_cast<int>(i));
        break;
      }
  return later;
}

std::string KcadAliasPathForFolder(std::string_view folder, std::string_view modelDir) {
  if (!modelDir.empty() && StartsWithNoCase(folder, modelDir)) return "{Model}" + std::string(folder.substr(modelDir.size()));
  return std::string(folder);
}

}  // namespace kv::cad
