#pragma once
// The menu table of the KIMS module: 128 named menus, of which at most eight keep their
// blocks in memory; the rest wait in swap files in the process's scratch folder. Slot 0 is
// the work slot: the block of an open definition.
//
// Ages: 3 for the menu used last, lowered by one (not below 0) whenever another is used;
// kSwappedOut while the block lives in its swap file.
#include <array>
#include <cstdint>
#include <string>

#include "dialogs/kims/kims_menu_block.h"

namespace kv {

inline constexpr int kMenuSlots = 128;
inline constexpr int kSwappedOut = -32767;
inline constexpr int kMenusInMemory = 8;

struct TKimsMenuSlot {
  std::string Name;  // up to 8 characters, upper case
  std::int32_t Age = 0;
  TKimsMenuBlock Block;
};

struct TKimsMenuTable {
  std::array<TKimsMenuSlot, kMenuSlots + 2> Slots;  // 0 work slot, 1..128, one more for a dialog
  int Count = 0;
  int LastLength = 0;  // the last LENGTH of the open definition
};

TKimsMenuTable& KimsMenus();

// Slot 1..count of a name, 0 when absent (names compare exactly).
int KimsFindMenu(const std::string& name);
// Marks the menu of slot s as used; with `load` a swapped-out block comes back. May swap the
// least recently used of eight others out. Sets error 46 when a swap file fails.
void KimsTouchMenu(int s, bool load);
// The slot of a menu of the table brought into memory; 0 with error 8 when there is none
// (or 46 when its swap file fails).
int KimsMenuInMemory(const std::string& name);
// Reads directory prefix + name + ".MNU" into slot s; error 46 when it cannot be read or is
// no sound menu.
bool KimsReadMenuFile(int s);
// Adds the menu named by the module's menu name from its file (LOADMENU).
void KimsLoadMenu();
// Frees the block, erases the swap file and closes the gap.
void KimsDeleteMenu(int s);
// Every menu, from the last to the first, and an open definition.
void KimsDeleteAllMenus();

// The swap file of a menu name (in the scratch folder, as a Linux path).
std::string KimsSwapPath(const std::string& name);

}  // namespace kv
