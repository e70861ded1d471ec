#pragma once
// The menu statements of the KIMS module and the menu window that runs menus, file lists and
// the file-mask dialog.
#include <string>

#include "dialogs/kims/kims_menu_block.h"

namespace kv {

// Words 101-105 and 144-147: the menu name off the first operand, then the statement.
void KimsMenuStatement(int word);
// Words 106-108 while a definition is open.
void KimsDefinitionStatement(int word);
// The first 8 characters, upper case.
std::string KimsMenuNameOf(std::string text);

void KimsMenu();
void KimsShowMenuStatement();
void KimsGetMark();

// How a window runs: 4 for MENU (function keys and the key bar), 6 for the rest.
inline constexpr int kMenuMode = 4, kListMode = 6;

struct TKimsRunOptions {
  int Mode = kListMode;
  bool Restore = true;
  bool LeaveOnMove = false;
  int LastRow = 0;  // 0: derived from the console
  int Style = 1;
  bool DrawOnly = false;  // SHOWMENU and MENU ... LOADMENU: drawn, not run
};

// Opens, runs and closes a window on the block; sets the module's last item and leaves the
// ending key in the console key code. Error 33 when the menu does not fit.
void KimsRunMenu(TKimsMenuBlock& block, const TKimsRunOptions& options);

// Stores the value into the variable HOTKEY registered (a local one only while its
// subroutine is current).
void KimsServeHotKey(double value);

// The text of the file-mask dialog, and a file list's pick of a mask (empty: none).
std::string KimsMaskDialog();
std::string KimsFileListForMask(const std::string& mask);
// The file list at (column, row) over a mask, in the block's colours: the picked entry's
// value text, empty when nothing was picked.
std::string KimsFileList(TKimsMenuBlock& block, int column, int row, bool full, const std::string& mask);

}  // namespace kv
