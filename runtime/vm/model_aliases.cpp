/*
 * Resolves a name such as "{ALIAS}REST" to a path, asking the editor's bound function first and
 * reading the settings file when there is none or it answers with an empty text. A name without a
 * brace prefix, or with an alias that is not found, comes back as it was, so callers get no error.
 * The settings file is loaded anew for each lookup.
 */
#include "runtime/vm/model_aliases.h"

#include <charconv>
#include <optional>

#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace kv {

TModelPathProc EditorModelPathProc = nullptr;

namespace {

constexpr std::string_view kSection = "ModelAliases";
constexpr std::string_view kModelPrefix = "{MODEL}";
// Nobody keeps more aliases than this; a larger count is damage.
constexpr int kMaxAliases = 10000;

// The whole text must be a number of 0 or more: "12x" and "-1" give 0, so no alias is tried, and
// 20000 is cut to 10000.
int ReadCount(const platform::IniFile& ini) {
  const std::string text = ini.ReadString(kSection, "Count", "0");
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 0) return 0;
  return std::min(n, kMaxAliases);
}

}  // namespace

std::string ModelAliasFile() {
  return platform::UserDataFolder() +
         "/KAVRO Technology/KavroCAD/Version 3/kcad33.ini";
}

std::string ExpandModelAliasFrom(std::string_view name, const std::string& iniFile) {
  if (name.empty() || name.front() != '{') return std::string(name);
  const size_t close = name.find('}');
  if (close == std::string_view::npos) return std::string(name);
  // For "{Lib}\a", close is 4, the alias is "LIB" and the rest is "\a"; upper case on both sides
  // makes the match ignore case.
  const std::string alias = platform::AnsiUpperCase(name.substr(1, close - 1));
  const std::string_view rest = name.substr(close + 1);
  platform::IniFile ini;
  if (!ini.Load(platform::NativePath(iniFile))) return std::string(name);
  const int count = ReadCount(ini);
  for (int n = 1; n <= count; ++n) {
    const std::string key = "Alias" + std::to_string(n);
    if (platform::AnsiUpperCase(ini.ReadString(kSection, key + "Name", "")) != alias) continue;
    const std::string path = ini.ReadString(kSection, key + "Path", "");
    if (path.compare(0, kModelPrefix.size(), kModelPrefix) == 0) {
      // Drops eight characters, the seven of "{MODEL}" and the one after it: "{MODEL}\Std\" leaves
      // "Std\".
      const std::string tail = path.size() > 8 ? path.substr(8) : std::string();
      return platform::IncludeTrailingSlash(platform::ExecutableFolder()) +
             "Model\\" + tail + std::string(rest);
    }
    return path + std::string(rest);
  }
  return std::string(name);
}

std::string ExpandModelAlias(std::string_view name) {
  if (name.empty() || name.front() != '{') return std::string(name);
  if (EditorModelPathProc) {
    std::string expanded = EditorModelPathProc(name);
    if (!expanded.empty()) return expanded;
  }
  return ExpandModelAliasFrom(name, ModelAliasFile());
}

}  // namespace kv
