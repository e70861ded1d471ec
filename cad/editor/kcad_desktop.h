#pragma once
// The desktop record: the pages in front of the main form's three page controls, the places
// of the seven dockable windows, the parameter grid's column widths, the geometry
// inspector's tool bars shown and the reopen list. Kept in [DockInfo] and [Reopen] of
// kcad33.ini.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kv::cad {

class tKcadIni;

// Where a window is: 0 floating, 1 docked on the left, 2 on the right, 3 anywhere else.
struct TDeskWindow {
  int32_t WPlace = 0, WWidth = 0, WHeight = 0, WTop = 0, WLeft = 0;
  bool WVisible = false;
  bool operator==(const TDeskWindow&) const = default;
};

// The windows in entry order.
enum TDeskWindowIndex { dwDebugger, dwProjectTree, dwParameters, dwInspector, dwLayers, dwModels, dwGeometry, dwCount };

struct TDesktopRecord {
  std::string PageLeft, PageRight, PageBottom;
  std::array<TDeskWindow, dwCount> Windows{};
  std::array<int32_t, 6> ColWidth{};
  std::array<bool, 10> GeomPanelTools{};
  std::array<std::string, 8> Reopen{};
};

using TFileExists = std::function<bool(const std::string&)>;

// The record for a settings file of another desktop version: debugger and parameters below,
// the rest on the left, all shown; sizes from the windows as they are (`sizes`, in entry
// order; the inspector takes the project tree's, the geometry inspector the library's).
TDesktopRecord KcadDefaultDesktop(const std::array<TDeskWindow, dwCount>& sizes, const std::array<int32_t, 6>& colWidths);

// What the settings file holds replaces the record's values: values of -1 (absent) keep
// the record's; reopen names end at the first empty one and those naming no file are
// emptied.
void KcadReadDesktop(const tKcadIni& ini, TDesktopRecord& record, const TFileExists& exists);
void KcadWriteDesktop(tKcadIni& ini, const TDesktopRecord& record);

// A file opened or saved goes to the head of the list; "noname" files never do, vanished
// files and repeated names leave it.
void KcadAddToReopenList(std::array<std::string, 8>& list, std::string_view file, const TFileExists& exists);

}  // namespace kv::cad
