#pragma once
// The settings object behind kcad33.ini in the configuration folder. Sections and keys
// ignore letter case; a key the file lacks reads as the caller's default and a number that
// is no number as 0. Setters mark the object changed only when the value differs.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"

namespace kv::cad {

// One page of the page list ([TabArray]).
struct TKcadIniTab {
  int32_t Code = 3;
  std::string BaseName, SegmName;
};

class tKcadIni {
 public:
  explicit tKcadIni(std::filesystem::path file);

  const std::filesystem::path& File() const { return file_; }
  bool Changed() const { return changed_; }
  // Writes the file and clears the changed mark; the variant writes only when changed.
  bool Save();
  bool SaveIfChanged() { return changed_ ? Save() : true; }

  bool Has(std::string_view section, std::string_view key) const { return ini_.ValueExists(section, key); }
  int32_t Int(std::string_view section, std::string_view key, int32_t def) const;
  double Double(std::string_view section, std::string_view key, double def) const;
  bool Bool(std::string_view section, std::string_view key, bool def) const { return Int(section, key, def) != 0; }
  std::string Str(std::string_view section, std::string_view key, std::string_view def) const;
  void SetInt(std::string_view section, std::string_view key, int64_t value);
  void SetDouble(std::string_view section, std::string_view key, double value);
  void SetBool(std::string_view section, std::string_view key, bool value) { SetInt(section, key, value ? 1 : 0); }
  void SetStr(std::string_view section, std::string_view key, std::string_view value);
  void EraseSection(std::string_view section);

  // [Main]: 0 when the file never held them.
  int32_t SetUpVersion() const { return Int("Main", "SetUpVersion", 0); }
  int32_t DskVersion() const { return Int("Main", "DskVersion", 0); }
  int32_t IniVersion() const { return Int("Main", "iniVersion", 0); }
  void SetSetUpVersion(int32_t v) { SetInt("Main", "SetUpVersion", v); }
  void SetDskVersion(int32_t v) { SetInt("Main", "DskVersion", v); }
  void SetIniVersion(int32_t v) { SetInt("Main", "iniVersion", v); }

  // [TabArray]: the highest index and the current one (-1 when absent), and the pages.
  int32_t TabArraySize() const { return Int("TabArray", "TabArraySize", -1); }
  int32_t ActiveTab() const { return Int("TabArray", "ActiveTab", -1); }
  std::vector<TKcadIniTab> Tabs() const;
  void SetTabs(const std::vector<TKcadIniTab>& tabs, int32_t active);

 private:
  std::filesystem::path file_;
  platform::IniFile ini_;
  bool changed_ = false;
};

}  // namespace kv::cad
