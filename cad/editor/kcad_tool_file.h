#pragma once
// User tool panels and their file kcad33tool.ini (Windows-1251, CR LF):
//   [KCADTools] PanelsCount
//   [Panel<i>]        name tag bandIndex buttonsCount left top width coolBar break panelIsVisible
//   [Panel<i>Tool<j>] icon lib func hint buttonID
// Three writers make the file: the default contents when it is missing, the settings
// dialog's confirmation (from the committed list) and the editor's end (with the live places
// of the tool bars).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv::cad {

struct tFuncBtn {
  std::string icon, lib, func, hint;  // hint "|" makes a divider
  int32_t buttonID = 0;
  int32_t imageIndex = -1;
  bool operator==(const tFuncBtn&) const = default;
};

struct tUserPanels {
  std::string name;
  int32_t tag = 0;
  int32_t bandIndex = -1;
  std::vector<tFuncBtn> buttons;  // buttonsCount is their number
  bool changed = false;
  int32_t left = 1, top = 1, width = 27;
  int32_t coolBar = 1;  // 1 or 2 docked in the bottom cool bar, anything else floats
  bool brk = true;      // the band starts a new row
  bool panelIsVisible = true;
  bool operator==(const tUserPanels&) const = default;
};

// A file cannot make the reader hold more than these (its counts are outside input).
inline constexpr size_t kKcadMaxPanels = 100, kKcadMaxPanelButtons = 500;

// The default file's bytes.
std::string KcadDefaultToolFileText();

// Reads the file, writing the default one first when it is missing. A visible panel placed
// at left < 100 and top < 10 comes to (10, 10); panel 11000 loses its button 11006 (the last
// one carrying it), which older versions wrote.
std::vector<tUserPanels> KcadReadToolFile(const std::filesystem::path& file);

// The confirmation's writer.
bool KcadWriteToolFile(const std::filesystem::path& file, const std::vector<tUserPanels>& panels);

// Where a panel's tool bar is as the editor closes: floating in its own window, or in a band
// of the bottom cool bar.
struct TToolBarPlace {
  bool floating = true;
  int32_t left = 0, top = 0, width = 0;
  std::optional<bool> brk;  // the band's break; none when no band holds the bar
  int32_t bandIndex = -1;
};
// The closing writer: `place` gives a panel's live place, none when its tool bar is gone;
// such a panel is written with its stored fields, so the count and the sections agree.
bool KcadSaveToolFileWithPlaces(const std::filesystem::path& file, const std::vector<tUserPanels>& panels,
                                const std::function<std::optional<TToolBarPlace>(const tUserPanels&)>& place);

// The next multiple of 1000 above the highest tag, at least 10000.
int32_t KcadNewPanelTag(const std::vector<tUserPanels>& panels);
// "Панель " and one more than the highest number such names carry, at least 1.
std::string KcadNewPanelName(const std::vector<tUserPanels>& panels);
// One above the panel's highest identifier (at least tag + 1), skipping identifiers any panel
// already uses.
int32_t KcadNewButtonID(const std::vector<tUserPanels>& panels, const tUserPanels& panel);
// The definition behind a tool button's tag: 11009 is the built-in block button; none found
// gives buttonID -1.
tFuncBtn KcadFindFuncButton(const std::vector<tUserPanels>& panels, int32_t tag);

}  // namespace kv::cad
