#include "cad/editor/kcad_pages.h"

#include <algorithm>

#include "platform/main_window.h"

namespace kv::cad {

std::vector<tTabArray>& KcadTabs() {
  static std::vector<tTabArray> tabs;
  return tabs;
}

int32_t& KcadCurrentPage() {
  static int32_t page = 0;
  return page;
}

bool& KcadXmlPage() {
  static bool xml = false;
  return xml;
}

int KcadTabAfterRemoval(int current) { return current > 0 ? current - 1 : current + 1; }

void KcadMoveTabEntry(std::vector<tTabArray>& tabs, int from, int to) {
  const int n = static_cast<int>(tabs.size());
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
  if (from < to) std::rotate(tabs.begin() + from, tabs.begin() + from + 1, tabs.begin() + to + 1);
  else std::rotate(tabs.begin() + to, tabs.begin() + from, tabs.begin() + from + 1);
}

unsigned KcadDockSidesOfTag(int tag) {
  unsigned sides = 0;
  if (tag >= 51 && tag <= 57) sides |= platform::dsLeft | platform::dsRight;
  if (tag == 51 || tag == 52 || tag == 53 || tag == 55 || tag == 56) sides |= platform::dsBottom;
  return sides;
}

}  // namespace kv::cad
