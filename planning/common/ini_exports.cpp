// The one ini file programs keep their settings in. Every read and write goes to the file at
// once, with the private-profile rules of platform/ini_file.h.
#include <charconv>
#include <optional>

#include "planning/common/bindings.h"
#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

using namespace kv;
using namespace kv::planning;

namespace {

std::optional<std::string> heldFile;  // the path text the exports work on

// Read values are cut at 2047 characters, name lists at what a 16384-character buffer holds.
constexpr size_t kValueRoom = 2047, kListRoom = 16384;
// The default kvReadStringOEM reads with: getting it back means the key is absent.
constexpr const char* kAbsent = "{0BC00AFB-FFEB-4B92-BD39-5917E0CACC41}";

// A bare name lies in the Windows folder, as the profile functions place it.
std::string PlaceOf(const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos) return name;
  return platform::IncludeTrailingSlash(platform::SpecialFolderPath(platform::CSIDL_WINDOWS | platform::CSIDL_FLAG_CREATE)) +
         name;
}

platform::IniFile Loaded() {
  platform::IniFile ini;
  if (heldFile) ini.Load(platform::NativePath(*heldFile));
  return ini;
}

std::string Read(const char* section, const char* key, const std::string& def) {
  if (!heldFile) return def;
  return platform::GetPrivateProfileString(InText(section), InText(key), def, platform::NativePath(*heldFile))
      .substr(0, kValueRoom);
}

void Write(const char* section, const char* key, const char* value) {
  if (!heldFile) return;
  if (!platform::WritePrivateProfileString(InText(section), key, value, platform::NativePath(*heldFile)))
    throw TCallFailure("Unable to write to " + *heldFile);
}

std::vector<std::string> WithinListRoom(std::vector<std::string> names) {
  size_t used = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    used += names[i].size() + 1;
    if (used >= kListRoom) {
      names.resize(i);
      break;
    }
  }
  return names;
}

// Rows 1 .. N of field "str" of the caller's structure; the number of rows.
int32_t PutRows(int32_t structure, const std::vector<std::string>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) PutStructFldLStr(structure, static_cast<int32_t>(i + 1), "str", rows[i]);
  return static_cast<int32_t>(rows.size());
}

}  // namespace

KV_EXPORT void kvCreateIni(const char* file) { heldFile = PlaceOf(InText(file)); }
KV_EXPORT void kvDestroyIni() { heldFile.reset(); }

KV_EXPORT void kvReadString(char** out, const char* section, const char* key, const char* def) {
  SetOutText(out, Read(section, key, InText(def)));
}

KV_EXPORT int32_t kvReadInteger(const char* section, const char* key, int32_t def) {
  const std::string text = Read(section, key, "");
  std::string_view digits = text;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  } else if (!digits.empty() && digits[0] == '$') {
    digits.remove_prefix(1);
    base = 16;
  }
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  return ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() ? value : def;
}

KV_EXPORT void kvReadStringOEM(char** out, const char* section, const char* key, const char* def) {
  const std::string text = Read(section, key, kAbsent);
  SetOutText(out, text == kAbsent ? InText(def) : platform::OemToAnsi(text));
}

KV_EXPORT void kvWriteString(const char* section, const char* key, const char* value) {
  GuardedVoid([&] { Write(section, key, value ? value : ""); });
}

KV_EXPORT void kvWriteInteger(const char* section, const char* key, int32_t value) {
  GuardedVoid([&] { Write(section, key, std::to_string(value).c_str()); });
}

KV_EXPORT void kvWriteStringOEM(const char* section, const char* key, const char* value) {
  GuardedVoid([&] { Write(section, key, platform::AnsiToOem(InText(value)).c_str()); });
}

KV_EXPORT void kvDeleteKey(const char* section, const char* key) {
  GuardedVoid([&] {
    if (key) Write(section, key, nullptr);
  });
}

KV_EXPORT void kvEraseSection(const char* section) {
  GuardedVoid([&] { Write(section, nullptr, nullptr); });
}

KV_EXPORT int32_t kvSectionExists(const char* section) {
  return Loaded().Keys(InText(section)).empty() ? 0 : 1;  // a section without keys counts as absent
}

KV_EXPORT int32_t kvValueExists(const char* section, const char* key) {
  return Loaded().ValueExists(InText(section), InText(key)) ? 1 : 0;
}

KV_EXPORT int32_t kvReadSections(int32_t structure) {
  return PutRows(structure, WithinListRoom(Loaded().Sections()));
}

KV_EXPORT int32_t kvReadSection(const char* section, int32_t structure) {
  return PutRows(structure, WithinListRoom(Loaded().Keys(InText(section))));
}

KV_EXPORT int32_t kvReadSectionValues(const char* section, int32_t structure) {
  std::vector<std::string> rows;
  for (const std::string& key : WithinListRoom(Loaded().Keys(InText(section))))
    rows.push_back(key + "=" + Read(section, key.c_str(), ""));
  return PutRows(structure, rows);
}
