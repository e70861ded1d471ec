// READINI and WRITEINI: a key of a settings file; the file is INIFILE's, else "default.ini" of
// the editor's configuration folder or of the library folder; "{temp}\" is the temporary folder.
#include <optional>
#include <string>

#include "core/error_byte.h"
#include "core/library_folder.h"
#include "core/long_string.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "core/short_string.h"
#include "core/string_helpers.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace kv {
namespace {

using namespace vez;

constexpr int32_t kReadIni = 124, kWriteIni = 125;
constexpr int16_t kIniFileWord = 126;

std::string SettingsFile(std::string name) {
  if (name.empty()) {
    std::string folder = LibraryFolder();
    if (auto confPath = KcadFunction<TKcadPathFn>(TKcadFn::kcadGetConfPath)) {
      PLongStr path = nullptr;
      confPath(&path);
      folder = std::string(LongStrView(path));
      LongStrRelease(path);
    }
    return platform::IncludeTrailingSlash(folder) + "default.ini";
  }
  constexpr std::string_view kTemp = "{temp}\\";
  if (name.size() >= kTemp.size() && platform::SameTextAnsi(name.substr(0, kTemp.size()), kTemp))
    name = platform::IncludeTrailingSlash(platform::TempFolder()) + name.substr(kTemp.size());
  return name;
}

// INIFILE name, section, key: the cell behind the key, or 0 after an error.
int ReadHead(std::string& file, std::string& section, std::string& key) {
  int i = Vez.Start + 1;
  if (i <= Vez.End && TagAt(i) == kIniFileWord) {
    if (i + 1 > Vez.End || !IsString(i + 1)) {
      ErrorByte = i + 1 > Vez.End ? 114 : 113;
      return 0;
    }
    file = TakeString(i + 1);
    i += 2;
  }
  if (i + 1 > Vez.End) {
    ErrorByte = 114;
    return 0;
  }
  if (!IsString(i) || !IsString(i + 1)) {
    ErrorByte = 113;
    return 0;
  }
  section = TakeString(i);
  key = TakeString(i + 1);
  file = SettingsFile(file);
  return i + 2;
}

void WriteIni() {
  std::string file, section, key;
  const int i = ReadHead(file, section, key);
  if (i == 0) return;
  if (i > Vez.End) {
    ErrorByte = 114;
    return;
  }
  std::string value;
  if (IsString(i)) {
    value = TakeString(i);
  } else if (IsNumber(i)) {
    ShortString s;
    RealToTrimmedStr(11, Real48Encode(Value(i)), s);
    value = s.Str();
  } else {
    ErrorByte = 113;
    return;
  }
  platform::IniFile ini;
  const std::string native = platform::NativePath(file);
  if (platform::FileExists(file)) ini.Load(native);
  if (!ini.WriteString(section, key, value) || !ini.Save(native)) ErrorByte = 134;
}

void ReadIni() {
  std::string file, section, key;
  const int i = ReadHead(file, section, key);
  if (i == 0) return;
  if (i > Vez.End) {
    ErrorByte = 114;
    return;
  }
  platform::IniFile ini;
  if (platform::FileExists(file) && !ini.Load(platform::NativePath(file))) {
    ErrorByte = 135;
    return;
  }
  const std::optional<std::string> found = ini.Find(section, key);
  if (IsStringVariable(i)) {
    std::string def = i + 1 <= Vez.End && IsString(i + 1) ? TakeString(i + 1) : std::string();
    SetStringVariable(i, found ? *found : def);
  } else if (IsNumberVariable(i)) {
    const double def = i + 1 <= Vez.End && IsNumber(i + 1) ? Value(i + 1) : 0;
    double v = def;
    int code = 0;
    if (!found || !ValReal(*found, v, code) || code != 0) v = def;
    SetNumberVariable(i, v);
  } else {
    ErrorByte = 113;
  }
}

}  // namespace

void InstallVezSettingsFileStatements() {
  VezSetHandler(kReadIni, ReadIni);
  VezSetHandler(kWriteIni, WriteIni);
}

}  // namespace kv
