#include "platform/registry.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/ini_file.h"

namespace kv::platform {
namespace {

std::filesystem::path EnvFolder(const char* var, const std::filesystem::path& fallback) {
  const char* v = std::getenv(var);
  if (v && *v) return v;
  return fallback;
}

std::string_view Lowered(std::string_view s, std::string& buf) {
  buf.assign(s);
  for (auto& c : buf)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return buf;
}

bool StartsWithText(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameTextAnsi(s.substr(0, prefix.size()), prefix);
}

// Key paths compare ignoring case; "" is the hive itself.
bool Normalize(std::string_view subKey, std::string& out) {
  if (!subKey.empty() && (subKey.front() == '\\' || subKey.front() == '/')) return false;
  while (!subKey.empty() && subKey.back() == '\\') subKey.remove_suffix(1);
  out.assign(subKey);
  // The hive file could not hold these as section names.
  for (char c : out)
    if (c == ']' || c == '\r' || c == '\n') return false;
  return out.find("\\\\") == std::string::npos;
}

bool KeyExists(const IniFile& ini, const std::string& path) {
  if (path.empty() || ini.SectionExists(path)) return true;
  for (const auto& s : ini.Sections())
    if (StartsWithText(s, path + "\\")) return true;
  return false;
}

std::string ValueKey(std::string_view name) { return name.empty() ? std::string("@") : std::string(name); }

const char kHex[] = "0123456789abcdef";

std::string HexBytes(std::string_view data) {
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    const auto b = static_cast<unsigned char>(data[i]);
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<std::string> ParseHexBytes(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    if (i >= text.size()) break;
    unsigned v = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + std::min(text.size(), i + 2), v, 16);
    if (r.ec != std::errc() || r.ptr != text.data() + std::min(text.size(), i + 2)) return std::nullopt;
    out += static_cast<char>(v);
    i += 2;
  }
  return out;
}

// Whether the plain "Name=text" form gives back exactly this REG_SZ data.
bool PlainFormFits(std::string_view data) {
  if (data.empty() || data.back() != '\0') return false;
  const std::string_view text = data.substr(0, data.size() - 1);
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  std::string buf;
  const std::string_view low = Lowered(text, buf);
  return !(low.starts_with("hex:") || low.starts_with("hex(") || low.starts_with("dword:"));
}

std::string EncodeValue(const RegistryValue& v) {
  if (v.type == REG_SZ && PlainFormFits(v.data)) {
    const std::string_view text(v.data.data(), v.data.size() - 1);
    const bool quote = !text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                                         text.back() == '\t' || text.front() == '"' || text.front() == '\'');
    return quote ? "\"" + std::string(text) + "\"" : std::string(text);
  }
  if (v.type == REG_DWORD && v.data.size() == 4) {
    uint32_t d = 0;
    for (int i = 3; i >= 0; --i) d = d << 8 | static_cast<unsigned char>(v.data[i]);
    std::string out = "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(d >> shift) & 15];
    return out;
  }
  if (v.type == REG_BINARY) return "hex:" + HexBytes(v.data);
  return "hex(" + std::to_string(v.type) + "):" + HexBytes(v.data);
}

std::optional<RegistryValue> DecodeValue(std::string_view line) {
  std::string buf;
  const std::string_view low = Lowered(line, buf);
  if (low.starts_with("dword:")) {
    const std::string_view digits = line.substr(6);
    uint32_t d = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), d, 16);
    if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return std::nullopt;
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i) data[i] = static_cast<char>(d >> (8 * i));
    return RegistryValue{REG_DWORD, data};
  }
  if (low.starts_with("hex:")) {
    auto data = ParseHexBytes(line.substr(4));
    if (!data) return std::nullopt;
    return RegistryValue{REG_BINARY, *data};
  }
  if (low.starts_with("hex(")) {
    const size_t close = line.find("):");
    if (close == std::string_view::npos) return std::nullopt;
    uint32_t type = 0;
    const auto r = std::from_chars(line.data() + 4, line.data() + close, type, 16);
    if (close == 4 || r.ptr != line.data() + close) return std::nullopt;
    auto data = ParseHexBytes(line.substr(close + 2));
    if (!data) return std::nullopt;
    return RegistryValue{type, *data};
  }
  std::string data(line);
  data += '\0';
  return RegistryValue{REG_SZ, data};
}

}  // namespace

std::filesystem::path RegistryHiveFile(HKEY root) {
  if (root == HKEY_LOCAL_MACHINE) return EnvFolder("KV_MACHINE_CONFIG", "/etc/kavro3") / "registry-machine.ini";
  std::filesystem::path home = EnvFolder("HOME", "/");
  const char* file = root == HKEY_CLASSES_ROOT ? "registry-classes.ini" : "registry-user.ini";
  return EnvFolder("XDG_CONFIG_HOME", home / ".config") / "kavro3" / file;
}

std::optional<RegistryKey> RegistryKey::Open(HKEY root, std::string_view subKey, uint32_t access) {
  std::string path;
  if (!Normalize(subKey, path)) return std::nullopt;
  IniFile ini;
  if (!ini.Load(RegistryHiveFile(root)) || !KeyExists(ini, path)) return std::nullopt;
  return RegistryKey(root, std::move(path), access);
}

std::optional<RegistryKey> RegistryKey::Create(HKEY root, std::string_view subKey) {
  std::string path;
  if (!Normalize(subKey, path)) return std::nullopt;
  const auto file = RegistryHiveFile(root);
  IniFile ini;
  if (!ini.Load(file)) return std::nullopt;
  if (!KeyExists(ini, path)) {
    // An empty section marks the key; its parents exist through it.
    if (!ini.EnsureSection(path) || !ini.Save(file)) return std::nullopt;
  }
  return RegistryKey(root, std::move(path), KEY_ALL_ACCESS);
}

std::optional<RegistryValue> RegistryKey::QueryValue(std::string_view name) const {
  if (!(access_ & KEY_QUERY_VALUE)) return std::nullopt;
  IniFile ini;
  if (!ini.Load(RegistryHiveFile(root_))) return std::nullopt;
  const auto line = ini.Find(path_, ValueKey(name));
  if (!line) return std::nullopt;
  return DecodeValue(*line);
}

std::optional<std::string> RegistryKey::ReadString(std::string_view name) const {
  auto v = QueryValue(name);
  if (!v || v->type != REG_SZ) return std::nullopt;
  if (!v->data.empty() && v->data.back() == '\0') v->data.pop_back();
  return std::move(v->data);
}

bool RegistryKey::SetValue(std::string_view name, const RegistryValue& value) {
  if (!(access_ & KEY_SET_VALUE)) return false;
  // Names the ini line could not give back as they were.
  if (name == "@" || name.find('=') != std::string_view::npos) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  if (!name.empty() && (name.front() == '[' || name.front() == ';' || name.front() == ' ' || name.back() == ' '))
    return false;
  const auto file = RegistryHiveFile(root_);
  IniFile ini;
  if (!ini.Load(file)) return false;
  return ini.WriteString(path_, ValueKey(name), EncodeValue(value)) && ini.Save(file);
}

bool RegistryKey::WriteString(std::string_view name, std::string_view text) {
  std::string data(text);
  data += '\0';
  return SetValue(name, RegistryValue{REG_SZ, data});
}

bool RegistryKey::WriteDword(std::string_view name, uint32_t value) {
  std::string data(4, '\0');
  for (int i = 0; i < 4; ++i) data[i] = static_cast<char>(value >> (8 * i));
  return SetValue(name, RegistryValue{REG_DWORD, data});
}

bool RegistryKey::DeleteValue(std::string_view name) {
  if (!(access_ & KEY_SET_VALUE)) return false;
  const auto file = RegistryHiveFile(root_);
  IniFile ini;
  if (!ini.Load(file) || !ini.DeleteKey(path_, ValueKey(name))) return false;
  return ini.Save(file);
}

std::vector<std::string> RegistryKey::ValueNames() const {
  IniFile ini;
  ini.Load(RegistryHiveFile(root_));
  std::vector<std::string> names = ini.Keys(path_);
  for (auto& n : names)
    if (n == "@") n.clear();
  return names;
}

std::vector<std::string> RegistryKey::SubKeyNames() const {
  IniFile ini;
  ini.Load(RegistryHiveFile(root_));
  const std::string prefix = path_.empty() ? std::string() : path_ + "\\";
  std::vector<std::string> out;
  for (const auto& s : ini.Sections()) {
    if (!StartsWithText(s, prefix) || s.size() == prefix.size()) continue;
    std::string child = s.substr(prefix.size());
    child = child.substr(0, child.find('\\'));
    bool seen = false;
    for (const auto& o : out) seen = seen || SameTextAnsi(o, child);
    if (!seen && !child.empty()) out.push_back(child);
  }
  return out;
}

bool RegistryDeleteKey(HKEY root, std::string_view subKey) {
  std::string path;
  if (!Normalize(subKey, path) || path.empty()) return false;
  const auto file = RegistryHiveFile(root);
  IniFile ini;
  if (!ini.Load(file) || !KeyExists(ini, path)) return false;
  ini.EraseSection(path);
  for (const auto& s : ini.Sections())
    if (StartsWithText(s, path + "\\")) ini.EraseSection(s);
  return ini.Save(file);
}

}  // namespace kv::platform
