#pragma once
// The main form's dock layout file kcad.dsk, little-endian:
//
//   +--------+---------------------+  form state: the window's own state blob (docks and
//   | int32 n| n bytes             |  tool bars) after its length
//   +--------+---------------------+
//   | 16  int32 left, top, right, bottom of the normal window rectangle
//   | 12  int32 width, height, visible of the library form's panel
//   |  4  bytes: match case, whole words, prompt on replace, search downwards
//   | 610 find history: 10 x (length byte + 60 characters)
//   | 610 replace history: the same
//   | 640 tool-bar table: 20 x TToolBarEntry
//
// The bytes after a history text's last character are not defined; only its length counts.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::cad {

#pragma pack(push, 1)
struct TToolBarEntry {
  uint8_t NameLength = 0;
  char Name[20] = {};
  uint8_t Visible = 0;
  uint8_t Unused[2] = {};
  int32_t Left = 0, Top = 0;
};
#pragma pack(pop)
static_assert(sizeof(TToolBarEntry) == 32);

struct TDeskFile {
  std::string FormState;
  std::array<int32_t, 4> WindowRect{};
  std::array<int32_t, 3> LibraryPanel{};
  std::array<uint8_t, 4> SearchOptions{};
  std::array<std::string, 10> FindHistory, ReplaceHistory;
  std::array<TToolBarEntry, 20> ToolBars{};
};

// The names of the tool bars the table holds from entry 0 on when the desktop is saved.
const std::vector<std::string>& KcadDeskToolBarNames();
std::string ToolBarEntryName(const TToolBarEntry& entry);
void SetToolBarEntryName(TToolBarEntry& entry, std::string_view name);

std::string KcadWriteDeskFile(const TDeskFile& desk);
// None when the bytes end early, a length is out of range or bytes are left over.
std::optional<TDeskFile> KcadReadDeskFile(std::string_view bytes);

}  // namespace kv::cad
