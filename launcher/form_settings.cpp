#include "launcher/form_settings.h"

#include <charconv>
#include <fstream>

#include "core/file_names.h"
#include "core/library_folder.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/terminator.h"

namespace kv::launcher {

namespace {

constexpr char kFormSection[] = "MainForm";

int ReadInt(const platform::IniFile& ini, const char* key) {
  const std::string text = ini.ReadString(kFormSection, key, "");
  int value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

}  // namespace

std::string ProgramIniFileName(std::string_view programFileName) { return fname::ChangeFileExt(programFileName, ".INI"); }

TFormGeometry ReadMainFormGeometry(std::string_view iniFile) {
  platform::IniFile ini;
  ini.Load(platform::NativePath(iniFile));  // a missing file reads as empty
  return {ReadInt(ini, "Left"), ReadInt(ini, "Top"), ReadInt(ini, "Width"), ReadInt(ini, "Height"),
          ReadInt(ini, "Panel3.Width")};
}

TFormGeometry ApplyMainFormGeometry(const TFormGeometry& saved, TFormGeometry designed) {
  if (saved.width <= 0) return designed;
  designed.left = saved.left, designed.top = saved.top, designed.width = saved.width, designed.height = saved.height;
  if (saved.panel3Width > 0) designed.panel3Width = saved.panel3Width;
  return designed;
}

bool WriteMainFormGeometry(std::string_view iniFile, const TFormGeometry& form) {
  platform::IniFile ini;
  const std::string path = platform::NativePath(iniFile);
  ini.Load(path);
  const std::pair<const char*, int> values[] = {{"Left", form.left},
                                                {"Top", form.top},
                                                {"Width", form.width},
                                                {"Height", form.height},
                                                {"Panel3.Width", form.panel3Width}};
  for (const auto& [key, value] : values) ini.WriteString(kFormSection, key, std::to_string(value));
  return ini.Save(path);
}

std::string ReadKavroXConfig(std::string_view folder) {
  const std::string file = WithTrailingDelimiter(std::string(folder)) + kConfigFileName;
  std::ifstream in(platform::NativePath(file), std::ios::binary);
  std::string line;
  if (!in || (!std::getline(in, line).good() && !in.eof())) {
    // "Не удалось прочитать файл "
    platform::FatalError(("\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xF2\xFC \xF4\xE0\xE9\xEB " +
                          file)
                             .c_str(),
                         "KavroX", 1);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty() || !platform::FileExists(line)) return {};
  return fname::ChangeFileExt(line, "");
}

}  // namespace kv::launcher
