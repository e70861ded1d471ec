/*
 * Keeps the desktop record: it makes the default one, overlays it with what the ini holds, writes
 * it back, and maintains the list of recently opened files. Reading changes mostly the fields
 * whose keys are present, so the record should be filled, for instance by KcadDefaultDesktop,
 * before KcadReadDesktop runs. Reader and writer build the same key names, which must stay in
 * step.
 */
#include "cad/editor/kcad_desktop.h"

#include <vector>

#include "cad/editor/kcad_ini.h"
#include "platform/ansi_text.h"

namespace kv::cad {

namespace {

constexpr const char* kDock = "DockInfo";
// Returned for a missing key, which tells it apart from a key stored with an empty value.
constexpr const char* kEmpty = "%empty%";

// Window indexes count from 0 but keys from 1: index 0 with WPlace gives Win1.WPlace.
std::string Win(int i, const char* field) { return "Win" + std::to_string(i + 1) + "." + field; }

}  // namespace

TDesktopRecord KcadDefaultDesktop(const std::array<TDeskWindow, dwCount>& sizes, const std::array<int32_t, 6>& colWidths) {
  TDesktopRecord r;
  for (int i = 0; i < dwCount; ++i) {
    // Two windows borrow another's size: dwInspector that of dwProjectTree, dwGeometry that of
    // dwModels.
    const int from = i == dwInspector ? dwProjectTree : i == dwGeometry ? dwModels : i;
    r.Windows[i] = sizes[from];
    r.Windows[i].WPlace = i == dwDebugger || i == dwParameters ? 3 : 1;
    r.Windows[i].WVisible = true;
  }
  for (size_t c = 0; c < colWidths.size(); ++c) r.ColWidth[c] = std::max(colWidths[c], 10);
  r.GeomPanelTools = {true, false, true, true, true, true, true, true, false, false};
  return r;
}

void KcadReadDesktop(const tKcadIni& ini, TDesktopRecord& r, const TFileExists& exists) {
  std::vector<std::string> names;
  // The first empty name ends the list, so names stored after a gap are not read.
  for (int i = 0; i < 8; ++i) {
    std::string n = ini.Str("Reopen", "Name" + std::to_string(i), "");
    if (n.empty()) break;
    names.push_back(std::move(n));
  }
  r.Reopen = {};
  for (size_t i = 0; i < names.size(); ++i) r.Reopen[i] = names[i];
  // A vanished file leaves its slot empty and the others stay in place: A, B, C without B becomes
  // A, empty, C.
  for (int i = 7; i >= 0; --i)
    if (!r.Reopen[i].empty() && !exists(r.Reopen[i])) r.Reopen[i].clear();
  for (auto [key, field] : {std::pair{"PageLeft", &r.PageLeft}, {"PageRight", &r.PageRight}, {"PageBottom", &r.PageBottom}})
    if (std::string v = ini.Str(kDock, key, kEmpty); v != kEmpty) *field = v;
  for (int i = 0; i < dwCount; ++i) {
    TDeskWindow& w = r.Windows[i];
    // -1 stands for a missing key, so a negative stored value is also passed over and the field
    // keeps what it had.
    for (auto [key, field] : {std::pair{"WPlace", &w.WPlace}, {"WWidth", &w.WWidth}, {"WHeight", &w.WHeight},
                              {"WTop", &w.WTop}, {"WLeft", &w.WLeft}})
      if (const int32_t v = ini.Int(kDock, Win(i, key), -1); v >= 0) *field = v;
    // A boolean has no spare value to mean missing, so the key is looked up first.
    if (ini.Has(kDock, Win(i, "WVisible"))) w.WVisible = ini.Bool(kDock, Win(i, "WVisible"), false);
  }
  for (int c = 0; c < 6; ++c)
    if (const int32_t v = ini.Int(kDock, "ColWidth" + std::to_string(c), -1); v >= 0) r.ColWidth[c] = v;
  for (int t = 0; t < 10; ++t)
    if (const std::string k = "GeomPanelTools" + std::to_string(t + 1); ini.Has(kDock, k))
      r.GeomPanelTools[t] = ini.Bool(kDock, k, false);
}

void KcadWriteDesktop(tKcadIni& ini, const TDesktopRecord& r) {
  // Empty names are written too, so a shorter list overwrites the old one and the reader stops at
  // its end.
  for (int i = 0; i < 8; ++i) ini.SetStr("Reopen", "Name" + std::to_string(i), r.Reopen[i]);
  ini.SetStr(kDock, "PageLeft", r.PageLeft);
  ini.SetStr(kDock, "PageRight", r.PageRight);
  ini.SetStr(kDock, "PageBottom", r.PageBottom);
  for (int i = 0; i < dwCount; ++i) {
    const TDeskWindow& w = r.Windows[i];
    ini.SetInt(kDock, Win(i, "WPlace"), w.WPlace);
    ini.SetInt(kDock, Win(i, "WWidth"), w.WWidth);
    ini.SetInt(kDock, Win(i, "WHeight"), w.WHeight);
    ini.SetInt(kDock, Win(i, "WTop"), w.WTop);
    ini.SetInt(kDock, Win(i, "WLeft"), w.WLeft);
    ini.SetBool(kDock, Win(i, "WVisible"), w.WVisible);
  }
  for (int c = 0; c < 6; ++c) ini.SetInt(kDock, "ColWidth" + std::to_string(c), r.ColWidth[c]);
  for (int t = 0; t < 10; ++t) ini.SetBool(kDock, "GeomPanelTools" + std::to_string(t + 1), r.GeomPanelTools[t]);
}

void KcadAddToReopenList(std::array<std::string, 8>& list, std::string_view file, const TFileExists& exists) {
  if (platform::AnsiLowerCase(file).find("noname") != std::string::npos) return;
  // The new file goes first and at most seven old ones follow. This limit applies before missing
  // files and duplicates are dropped, so the result may be shorter than eight but never overruns
  // the list.
  std::vector<std::string> entries{std::string(file.substr(0, 255))};
  for (const std::string& e : list)
    if (!e.empty() && entries.size() < 8) entries.push_back(e);
  std::vector<std::string> kept;
  for (std::string& e : entries)
    if (exists(e)) kept.push_back(std::move(e));
  // Erasing shifts the later indexes, so the search restarts after each removal. The earlier copy
  // stays: adding B to A, B gives B, A, B and then B, A. Names are compared exactly, case
  // included.
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < kept.size() && !again; ++i)
      for (size_t j = i + 1; j < kept.size(); ++j)
        if (kept[i] == kept[j]) {
          kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(j));
          again = true;
          break;
        }
  }
  list = {};
  for (size_t i = 0; i < kept.size(); ++i) list[i] = kept[i];
}

}  // namespace kv::cad
