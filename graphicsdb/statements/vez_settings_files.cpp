// READINI and WRITEINI: a key or a whole section (as key, value pairs of a set) of a settings
// file; the file is INIFILE's, else "default.ini" of the editor's configuration folder or of
// the library folder; "{temp}\" is the process's scratch folder.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error_byte.h"
#include "core/library_folder.h"
#include "core/long_string.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "core/short_string.h"
#include "core/string_helpers.h"
#include "errors/vez.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_set_values.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"

namespace kv {
namespace {

using namespace vez;
using vez::TSetValue;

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
  return platform::TempNameFile(name);
}

// The operands behind the section: a key, or SET with a set id.
struct TIniTarget {
  std::string File, Section, Key;
  int32_t Set = 0;  // the SET form when above 0
  int Next = 0;     // the cell behind the key
};

// SET id: the id the word carries, else the number behind it; error 130 outside 1..32767.
bool SetOperand(int i, TIniTarget& t) {
  double id = Vez.Cell(i).HasOperand() ? Vez.NumberAt(i) : 0;
  if (id == 0 && i + 1 <= Vez.Count && Vez.IsNumberAt(i + 1)) id = Vez.NumberAt(i + 1);
  if (!(id >= 1 && id <= 32767)) {
    ErrorByte = err::vez::SetNumberRange;
    return false;
  }
  t.Set = static_cast<int32_t>(id);
  return true;
}

// INIFILE name, section, then a key or SET id; false after an error.
bool ReadHead(TIniTarget& t) {
  int i = Vez.Word + 1;
  if (i <= Vez.Count && Vez.Cell(i).Tag == kIniFile) {
    if (i + 1 > Vez.Count || !Vez.IsStringAt(i + 1)) {
      ErrorByte = i + 1 > Vez.Count ? 114 : 113;
      return false;
    }
    t.File = TakeStringAt(i + 1);
    i += 2;
  }
  if (i + 1 > Vez.Count) {
    ErrorByte = err::vez::TooFewOperands;
    return false;
  }
  if (!Vez.IsStringAt(i)) {
    ErrorByte = err::vez::BadOperand;
    return false;
  }
  if (Vez.Cell(i + 1).Tag == kSetsSet) {
    t.Section = TakeStringAt(i);
    if (!SetOperand(i + 1, t)) return false;
  } else {
    if (!Vez.IsStringAt(i + 1)) {
      ErrorByte = err::vez::BadOperand;
      return false;
    }
    t.Section = TakeStringAt(i);
    t.Key = TakeStringAt(i + 1);
    t.Next = i + 2;
  }
  t.File = SettingsFile(t.File);
  return true;
}

void WriteIni() {
  TIniTarget t;
  if (!ReadHead(t)) return;
  std::vector<std::pair<std::string, std::string>> pairs;
  if (t.Set > 0) {
    std::vector<TSetValue> values;
    if (!ReadValueSet(t.Set, values) || values.size() % 2 != 0) {
      ErrorByte = err::vez::BadSettingsSet;
      return;
    }
    for (size_t k = 0; k < values.size(); k += 2) {
      if (!values[k].IsText || !values[k + 1].IsText) {
        ErrorByte = err::vez::BadSettingsSet;
        return;
      }
      pairs.emplace_back(values[k].Text, values[k + 1].Text);
    }
  } else {
    const int i = t.Next;
    if (i > Vez.Count) {
      ErrorByte = err::vez::TooFewOperands;
      return;
    }
    std::string value;
    if (Vez.IsStringAt(i)) {
      value = TakeStringAt(i);
    } else if (Vez.IsNumberAt(i)) {
      ShortString s;
      RealToTrimmedStr(11, Real48Encode(Vez.NumberAt(i)), s);
      value = s.Str();
    } else {
      ErrorByte = err::vez::BadOperand;
      return;
    }
    pairs.emplace_back(t.Key, value);
  }
  platform::IniFile ini;
  const std::string native = platform::NativePath(t.File);
  if (platform::FileExists(t.File)) ini.Load(native);
  for (const auto& [key, value] : pairs)
    if (!ini.WriteString(t.Section, key, value)) {
      ErrorByte = err::vez::SettingsNotWritten;
      return;
    }
  if (!ini.Save(native)) ErrorByte = err::vez::SettingsNotWritten;
}

void ReadIni() {
  TIniTarget t;
  if (!ReadHead(t)) return;
  platform::IniFile ini;
  if (platform::FileExists(t.File) && !ini.Load(platform::NativePath(t.File))) {
    ErrorByte = err::vez::SettingsNotRead;
    return;
  }
  if (t.Set > 0) {
    if (!OpenValueSet(t.Set)) {
      ErrorByte = err::vez::SettingsNotRead;
      return;
    }
    for (const auto& [key, value] : ini.Values(t.Section))
      if (!AddSetText(t.Set, key) || !AddSetText(t.Set, value)) return;
    return;
  }
  const int i = t.Next;
  if (i > Vez.Count) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  const std::optional<std::string> found = ini.Find(t.Section, t.Key);
  if (IsStringVariable(i)) {
    std::string def = i + 1 <= Vez.Count && Vez.IsStringAt(i + 1) ? TakeStringAt(i + 1) : std::string();
    SetStringVariable(i, found ? *found : def);
  } else if (IsNumberVariable(i)) {
    const double def = i + 1 <= Vez.Count && Vez.IsNumberAt(i + 1) ? Vez.NumberAt(i + 1) : 0;
    double v = def;
    int code = 0;
    if (!found || !ValReal(*found, v, code) || code != 0) v = def;
    SetNumberVariable(i, v);
  } else {
    ErrorByte = err::vez::BadOperand;
  }
}

}  // namespace

void InstallVezSettingsFileStatements() {
  VezSetHandler(kReadIni, ReadIni);
  VezSetHandler(kWriteIni, WriteIni);
}

}  // namespace kv
