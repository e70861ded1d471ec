#pragma once
// The page table: one entry per tab of the main form's page tabs, in tab order.
#include <cstdint>
#include <string>
#include <vector>

namespace kv::cad {

// 1 an old-format base named on the command line, 2 a model (program file), 3 a project,
// 4 a page the run-time drives.
struct tTabArray {
  int32_t Kind = 3;
  std::string FileName, SegmentName = "\\";
  int32_t SegmentNumber = 0;
  bool Loaded = false;
  bool operator==(const tTabArray&) const = default;
};

std::vector<tTabArray>& KcadTabs();
int32_t& KcadCurrentPage();
bool& KcadXmlPage();

// The tab selected when the current one is removed: the previous one, or the next when the
// current is the first.
int KcadTabAfterRemoval(int current);
// A tab dragged from `from` to `to`: its entry moves there, those between shift towards `from`.
void KcadMoveTabEntry(std::vector<tTabArray>& tabs, int from, int to);

// Where a tool form of a docking tag may dock: left and right take 51 to 57, the bottom 51,
// 52, 53, 55 and 56 (a set of platform TDockSide bits).
unsigned KcadDockSidesOfTag(int tag);

}  // namespace kv::cad
