#pragma once
// What the launcher keeps between runs and reads before one: the main window's geometry in the
// program's ini file (section "MainForm") and the program that KavroX.cfg names. Texts and
// paths are Windows-1251 path texts.
#include <string>
#include <string_view>

namespace kv::launcher {

// Left, Top, Width, Height of the main window and the width of its control bar
// ("Panel3.Width"); -1 where a file holds no value.
struct TFormGeometry {
  int left = -1, top = -1, width = -1, height = -1, panel3Width = -1;
  bool operator==(const TFormGeometry&) const = default;
};

// The program file name with its extension replaced by ".INI".
std::string ProgramIniFileName(std::string_view programFileName);
TFormGeometry ReadMainFormGeometry(std::string_view iniFile);
// The saved geometry over the designed one: a positive Width brings Left, Top, Width and
// Height, and only then a positive Panel3.Width the control bar's width.
TFormGeometry ApplyMainFormGeometry(const TFormGeometry& saved, TFormGeometry designed);
// False when the file cannot be written.
bool WriteMainFormGeometry(std::string_view iniFile, const TFormGeometry& form);

inline constexpr char kConfigFileName[] = "KavroX.cfg";
// The program named by the first line of KavroX.cfg in `folder`, without its extension, or
// empty when that names no existing file. A missing or unreadable file is fatal: the reason
// is shown and the process ends with exit code 1.
std::string ReadKavroXConfig(std::string_view folder);

}  // namespace kv::launcher
