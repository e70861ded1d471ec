#include "cad/editor/kcad_ini.h"

#include <charconv>
#include <cstdio>

namespace kv::cad {

tKcadIni::tKcadIni(std::filesystem::path file) : file_(std::move(file)) { ini_.Load(file_); }

bool tKcadIni::Save() {
  if (!ini_.Save(file_)) return false;
  changed_ = false;
  return true;
}

int32_t tKcadIni::Int(std::string_view section, std::string_view key, int32_t def) const {
  const auto v = ini_.Find(section, key);
  if (!v) return def;
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  if (ec != std::errc() || end != v->data() + v->size()) return 0;
  return static_cast<int32_t>(n);
}

double tKcadIni::Double(std::string_view section, std::string_view key, double def) const {
  const auto v = ini_.Find(section, key);
  if (!v) return def;
  double d = 0;
  const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), d);
  if (ec != std::errc() || end != v->data() + v->size()) return 0;
  return d;
}

std::string tKcadIni::Str(std::string_view section, std::string_view key, std::string_view def) const {
  const auto v = ini_.Find(section, key);
  return v ? *v : std::string(def);
}

void tKcadIni::SetStr(std::string_view section, std::string_view key, std::string_view value) {
  if (const auto v = ini_.Find(section, key); v && *v == value) return;
  if (ini_.WriteString(section, key, value)) changed_ = true;
}

void tKcadIni::SetInt(std::string_view section, std::string_view key, int64_t value) {
  SetStr(section, key, std::to_string(value));
}

void tKcadIni::SetDouble(std::string_view section, std::string_view key, double value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  SetStr(section, key, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

void tKcadIni::EraseSection(std::string_view section) {
  if (ini_.EraseSection(section)) changed_ = true;
}

std::vector<TKcadIniTab> tKcadIni::Tabs() const {
  std::vector<TKcadIniTab> tabs;
  for (int32_t i = 0; i <= TabArraySize(); ++i) {
    const std::string n = "Tab" + std::to_string(i);
    tabs.push_back({Int("TabArray", n + "Code", 3), Str("TabArray", n + "BaseName", ""), Str("TabArray", n + "SegmName", "\\")});
  }
  return tabs;
}

void tKcadIni::SetTabs(const std::vector<TKcadIniTab>& tabs, int32_t active) {
  SetInt("TabArray", "TabArraySize", static_cast<int64_t>(tabs.size()) - 1);
  SetInt("TabArray", "ActiveTab", active);
  for (size_t i = 0; i < tabs.size(); ++i) {
    const std::string n = "Tab" + std::to_string(i);
    SetInt("TabArray", n + "Code", tabs[i].Code);
    SetStr("TabArray", n + "BaseName", tabs[i].BaseName);
    SetStr("TabArray", n + "SegmName", tabs[i].SegmName);
  }
}

}  // namespace kv::cad
