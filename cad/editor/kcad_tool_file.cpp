/*
 * Reads and writes the user tool panels as numbered ini sections, supplies the default set, and
 * hands out tags, names and identifiers for new panels and buttons. The three writers share the
 * same helpers, which number sections from 1 in list order, just as the reader looks them up. The
 * default texts are UTF-8 in this source and are converted once as a whole; the other two writers
 * put out the panels' strings as they are. Keys a writer omits are filled in by the reader's
 * fallbacks.
 */
#include "cad/editor/kcad_tool_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "platform/codepage.h"
#include "platform/ini_file.h"

namespace kv::cad {

namespace {

// The numbers are given in member order: {12000, 1, 0, 1} means tag 12000, a band that starts a
// new row, band index 0, visible.
struct TDefaultPanel {
  const char* name;
  int32_t tag, brk, bandIndex, visible;
  std::vector<tFuncBtn> buttons;
};

// Each panel's tag is a multiple of 1000 and its buttons count up from the tag plus 1.
// KcadNewPanelTag and KcadNewButtonID continue this scheme.
std::vector<TDefaultPanel> DefaultPanels() {
  const std::string dk = "DrawLIB\\Dogkavro.kvl", bl = "DrawLIB\\Blocks.kvl";
  std::vector<tFuncBtn> p1 = {
      {"DrawLIB\\BMP\\NormCUT.bmp", dk, "NormCUT", "поправить отрезок", 10001},
      {"DrawLIB\\BMP\\Extend.bmp", "DrawLIB\\DOGKAVRO.KVL", "Extend", "удлинить элемент", 10002},
      {"DrawLIB\\BMP\\TrimCUT.bmp", dk, "TrimCUT", "отсечь элемент", 10003},
      {"DrawLIB\\BMP\\Divide.bmp", dk, "Divide", "разделить элемент", 10005},
      {"DrawLIB\\BMP\\RoundCUTS.bmp", dk, "RoundCut", "сопряжение отрезков", 10006},
      {"DrawLIB\\bmp\\LineCUTS.bmp", dk, "LineCut", "фаска", 10011},
      {"DrawLIB\\BMP\\Distroy.bmp", dk, "Destroy", "разрушить элемент", 10004},
      {"DrawLIB\\bmp\\impP.bmp", dk, "ImpP", "взять точку", 10009},
      {"DrawLIB\\bmp\\impLC.bmp", dk, "ImpLC", "в прямую/окружность", 10008},
      {"DrawLIB\\bmp\\impGeom.bmp", dk, "ImpGeom", "в геометрический контур", 10007},
      {"DrawLIB\\bmp\\GraphByGeom.bmp", dk, "GraphByGeom", "графика по геометрии", 10010},
  };
  std::vector<tFuncBtn> p2;
  const std::pair<const char*, const char*> blocks[] = {
      {"DrawLIB\\BMP\\SelectBlockMode.bmp", "Выбор элементов текущего блока"},
      {"DrawLIB\\BMP\\MoveBlock.bmp", "Линейное перемещение"},
      {"DrawLIB\\BMP\\RotateBlock.bmp", "Поворот"},
      {"DrawLIB\\BMP\\mirror.bmp", "Зеркальное копирование"},
      {"DrawLIB\\bmp\\ScaleBlock.bmp", "Масштабирование"},
      {"DrawLIB\\bmp\\RestoreBlock.bmp", "Восстановление блока"},
      {"DrawLIB\\bmp\\EraseBlockMode.bmp", "Удаление выбранных элементов"}};
  // Paired with blocks by index, so both lists must keep the same order and length. 11006 is left
  // out here, and the reader removes it from panel 11000.
  const int32_t blockIds[] = {11001, 11002, 11003, 11004, 11005, 11007, 11008};
  for (int i = 0; i < 7; ++i) p2.push_back({blocks[i].first, bl, "blkEntry", blocks[i].second, blockIds[i]});
  std::vector<tFuncBtn> p3;
  const std::tuple<const char*, const char*, int32_t, bool> drawing[] = {
      {"SelectMode", "редактирование графического элемента", 12001, false},
      {"EraseMode", "удаление графического элемента", 12002, false},
      {"Cut", "отрезок", 12003, false},
      {"Crk", "окружность", 12004, false},
      {"Arc", "дуга", 12005, false},
      {"Box", "прямоугольник", 12006, false},
      {"SizeL", "линейный размер", 12008, false},
      {"SizeR", "размер радиальный", 12009, false},
      {"SizeA", "размер угловой", 12010, false},
      {"Format", "формат", 12011, false},
      {"Gtabl", "таблица", 12012, false},
      {"GtablOut", "текст таблицы", 12013, false},
      {"Poz", "обозначение позиции", 12014, false},
      {"Trs", "траектория сечения", 12015, false},
      {"Sher", "шероховатость", 12016, false},
      {"Text", "текст", 12017, false},
      {"Hatch", "штриховка", 12018, true},
      {"Bitmap", "растр", 12019, true}};
  // The flag only selects the spelling of the folder: Hatch becomes DrawLIB\BMP\Hatch.bmp, Cut
  // becomes DrawLIB\bmp\Cut.bmp. All these buttons share one library and function, so the
  // identifier is what tells them apart.
  for (const auto& [icon, hint, id, upper] : drawing)
    p3.push_back({std::string(upper ? "DrawLIB\\BMP\\" : "DrawLIB\\bmp\\") + icon + ".bmp", dk, "Dogkavro", hint, id});
  std::vector<tFuncBtn> p4 = {
      {"DrawLIB\\bmp\\PozModel.bmp", "{Оформление по ЕСКД}\\Атрибуты чертежа\\Позиция.s", "", "Позиция", 13001},
      {"DrawLib\\BMP\\Specific.bmp", "{Оформление по ЕСКД}\\Атрибуты чертежа\\Спецификация сборка.s", "",
       "Спецификация сборка", 13002}};
  std::vector<tFuncBtn> p5;
  int32_t id = 14001;
  // Icon and script differ only in their extension, and the identifiers run from 14001 to 14004 in
  // the order of the names.
  for (const char* name : {"Опоры", "Зажимные устройства", "Оправки", "Центра"}) {
    const std::string base = std::string("{Оформление по ЕСКД}\\Технологические обозначения\\") + name;
    p5.push_back({base + ".bmp", base + ".s", "", name, id++});
  }
  return {{"Дополнительные функции", 10000, 0, 1, 1, p1},
          {"Блоки", 11000, 0, 2, 1, p2},
          {"Черчение", 12000, 1, 0, 1, p3},
          {"Спецификация", 13000, 0, 3, 0, p4},
          {"Технологические обозначения", 14000, 0, 4, 0, p5}};
}

// Collects the whole file in memory with explicit CR LF endings, so the text can be converted or
// written in one piece.
class TLines {
 public:
  void Line(const std::string& s) { text_ += s + "\r\n"; }
  void Key(const char* key, const std::string& v) { Line(std::string(key) + "=" + v); }
  // Integers and bools both arrive here; a bool is written as 1 or 0, which the reader compares
  // with 0.
  void Key(const char* key, int64_t v) { Key(key, std::to_string(v)); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Uses nothing of the panel but its buttons. For i = 0 and j = 2 the section is [Panel1Tool3].
void WriteButtons(TLines& out, size_t i, const tUserPanels& p) {
  for (size_t j = 0; j < p.buttons.size(); ++j) {
    const tFuncBtn& b = p.buttons[j];
    out.Line("[Panel" + std::to_string(i + 1) + "Tool" + std::to_string(j + 1) + "]");
    out.Key("icon", b.icon);
    out.Key("lib", b.lib);
    out.Key("func", b.func);
    out.Key("hint", b.hint);
    out.Key("buttonID", b.buttonID);
    out.Line("");
  }
}

// The file's head and the first lines of a panel's section, as all three writers begin them.
void FileHead(TLines& out, size_t panels) {
  out.Line("[KCADTools]");
  out.Key("PanelsCount", static_cast<int64_t>(panels));
  out.Line("");
}

// Leaves the section open: the caller has to add the panel's remaining keys before WriteButtons
// starts the next section.
void PanelHead(TLines& out, size_t i, const std::string& name, int32_t tag) {
  out.Line("[Panel" + std::to_string(i + 1) + "]");
  out.Key("name", name);
  out.Key("tag", tag);
}

// Binary mode keeps the CR LF pairs as they are on every platform. The flush comes before the
// check, so a failed opening or write gives false.
bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

// The default applies only when the key is missing. A value that is not entirely a number within
// range, such as "12px" or an empty one, gives 0.
int32_t IntOf(const platform::IniFile& ini, const std::string& section, const char* key, int32_t def) {
  const auto v = ini.Find(section, key);
  if (!v) return def;
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  return ec == std::errc() && end == v->data() + v->size() ? n : 0;
}

}  // namespace

// No left, top or width is written, so the reader supplies 1, 1 and 27. It then moves the three
// visible panels to (10, 10), while the two hidden ones stay at (1, 1).
std::string KcadDefaultToolFileText() {
  TLines out;
  const auto panels = DefaultPanels();
  FileHead(out, panels.size());
  for (size_t i = 0; i < panels.size(); ++i) {
    const TDefaultPanel& d = panels[i];
    PanelHead(out, i, d.name, d.tag);
    out.Key("buttonsCount", static_cast<int64_t>(d.buttons.size()));
    out.Key("coolBar", 2);
    out.Key("break", d.brk);
    out.Key("bandIndex", d.bandIndex);
    out.Key("panelIsVisible", d.visible);
    out.Line("");
    // A temporary panel that carries the buttons, since WriteButtons takes a tUserPanels.
    tUserPanels p;
    p.buttons = d.buttons;
    WriteButtons(out, i, p);
  }
  // Converted only here, when the text is complete; converting parts earlier would encode them
  // twice.
  return platform::FromUtf8(out.Text());
}

std::vector<tUserPanels> KcadReadToolFile(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) WriteText(file, KcadDefaultToolFileText());
  platform::IniFile ini;
  ini.Load(file);
  std::vector<tUserPanels> panels;
  // The count from the file is capped before anything is built from it; zero or a negative count
  // gives an empty list.
  const int32_t count = std::min<int32_t>(IntOf(ini, "KCADTools", "PanelsCount", 0), kKcadMaxPanels);
  for (int32_t i = 1; i <= count; ++i) {
    const std::string s = "Panel" + std::to_string(i);
    tUserPanels p;
    p.name = ini.ReadString(s, "name", "");
    p.tag = IntOf(ini, s, "tag", 0);
    p.bandIndex = IntOf(ini, s, "bandIndex", -1);
    // Capped in the same way, for each panel separately.
    const int32_t buttons = std::min<int32_t>(IntOf(ini, s, "buttonsCount", 0), kKcadMaxPanelButtons);
    p.left = IntOf(ini, s, "left", 1);
    p.top = IntOf(ini, s, "top", 1);
    p.width = IntOf(ini, s, "width", 27);
    p.coolBar = IntOf(ini, s, "coolBar", 1);
    p.brk = IntOf(ini, s, "break", 1) != 0;
    p.panelIsVisible = IntOf(ini, s, "panelIsVisible", 1) != 0;
    // A window stored under the screen's top edge would be out of reach.
    if (p.panelIsVisible && p.left < 100 && p.top < 10) p.left = p.top = 10;
    for (int32_t j = 1; j <= buttons; ++j) {
      const std::string b = s + "Tool" + std::to_string(j);
      p.buttons.push_back({ini.ReadString(b, "icon", ""), ini.ReadString(b, "lib", ""), ini.ReadString(b, "func", ""),
                           ini.ReadString(b, "hint", ""), IntOf(ini, b, "buttonID", 0)});
    }
    // Searches from the end and stops at the first hit, so at most one button goes. The test k-- >
    // 0 ends the loop before the unsigned index is used below zero.
    if (p.tag == 11000)
      for (size_t k = p.buttons.size(); k-- > 0;)
        if (p.buttons[k].buttonID == 11006) {
          p.buttons.erase(p.buttons.begin() + static_cast<std::ptrdiff_t>(k));
          break;
        }
    panels.push_back(std::move(p));
  }
  return panels;
}

// Writes the stored fields of every panel. The strings are expected to be in the file's code page
// already, as no conversion happens here.
bool KcadWriteToolFile(const std::filesystem::path& file, const std::vector<tUserPanels>& panels) {
  TLines out;
  FileHead(out, panels.size());
  for (size_t i = 0; i < panels.size(); ++i) {
    const tUserPanels& p = panels[i];
    PanelHead(out, i, p.name, p.tag);
    out.Key("bandIndex", p.bandIndex);
    out.Key("buttonsCount", static_cast<int64_t>(p.buttons.size()));
    out.Key("left", p.left);
    out.Key("top", p.top);
    out.Key("width", p.width);
    out.Key("coolBar", p.coolBar);
    out.Key("break", p.brk);
    out.Key("panelIsVisible", p.panelIsVisible);
    out.Line("");
    WriteButtons(out, i, p);
  }
  return WriteText(file, out.Text());
}

bool KcadSaveToolFileWithPlaces(const std::filesystem::path& file, const std::vector<tUserPanels>& panels,
                                const std::function<std::optional<TToolBarPlace>(const tUserPanels&)>& place) {
  TLines out;
  FileHead(out, panels.size());
  for (size_t i = 0; i < panels.size(); ++i) {
    const tUserPanels& p = panels[i];
    PanelHead(out, i, p.name, p.tag);
    out.Key("buttonsCount", static_cast<int64_t>(p.buttons.size()));
    // An empty function counts as having no place for any panel, so all of them are written with
    // their stored fields.
    const std::optional<TToolBarPlace> at = place ? place(p) : std::nullopt;
    if (!at) {
      out.Key("left", p.left);
      out.Key("top", p.top);
      out.Key("width", p.width);
      out.Key("coolBar", p.coolBar);
      out.Key("break", p.brk);
      out.Key("bandIndex", p.bandIndex);
    } else if (at->floating) {
      out.Key("left", at->left);
      out.Key("top", at->top);
      out.Key("width", at->width);
      out.Key("coolBar", 0);
      out.Key("bandIndex", -1);
    } else {
      out.Key("left", at->left);
      out.Key("top", at->top);
      out.Key("width", at->width);
      out.Key("coolBar", 2);
      // Without a band neither key is written, and the next reading takes break 1 and bandIndex
      // -1.
      if (at->brk) {
        out.Key("break", *at->brk);
        out.Key("bandIndex", at->bandIndex);
      }
    }
    out.Key("panelIsVisible", p.panelIsVisible);
    out.Line("");
    WriteButtons(out, i, p);
  }
  return WriteText(file, out.Text());
}

// Each tag at or above the candidate lifts it to the next thousand: 14000 gives 15000, and 12345
// gives 13000. Lower tags change nothing, so the order of the panels does not matter.
int32_t KcadNewPanelTag(const std::vector<tUserPanels>& panels) {
  int32_t candidate = 10000;
  for (const tUserPanels& p : panels)
    if (p.tag >= candidate) candidate = (p.tag / 1000) * 1000 + 1000;
  return candidate;
}

std::string KcadNewPanelName(const std::vector<tUserPanels>& panels) {
  // Converted to the code page so that it can be compared byte by byte with the names of the
  // panels.
  const std::string prefix = platform::FromUtf8("Панель ");
  int32_t highest = 0;
  for (const tUserPanels& p : panels) {
    if (p.name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = p.name.substr(prefix.size());
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // The rest of the name must be a number to its very end: "Панель 5" counts, "Панель 5a" does
    // not. Gaps are not filled, so 2 and 5 lead to 6.
    if (ec == std::errc() && end == rest.data() + rest.size() && n > highest) highest = n;
  }
  return prefix + std::to_string(highest + 1);
}

// The panel's own buttons are checked first, so it need not be in the list itself. With tag 10000
// and a highest identifier of 10011, the search starts at 10012.
int32_t KcadNewButtonID(const std::vector<tUserPanels>& panels, const tUserPanels& panel) {
  int32_t candidate = panel.tag + 1;
  for (const tFuncBtn& b : panel.buttons)
    if (b.buttonID >= candidate) candidate = b.buttonID + 1;
  // Identifiers must be unique across all panels, because KcadFindFuncButton looks a button up by
  // identifier alone. After each step the whole list is searched again, until one pass finds no
  // match.
  for (bool taken = true; taken;) {
    taken = false;
    for (const tUserPanels& p : panels)
      for (const tFuncBtn& b : p.buttons)
        if (b.buttonID == candidate) taken = true;
    if (taken) ++candidate;
  }
  return candidate;
}

// 11009 is answered before the search, so it needs no entry in any panel. Otherwise the first
// match in panel order is returned as a copy.
tFuncBtn KcadFindFuncButton(const std::vector<tUserPanels>& panels, int32_t tag) {
  if (tag == 11009) return {"", "DrawLIB\\Blocks.kvl", "blkEntry", "", 11009};
  for (const tUserPanels& p : panels)
    for (const tFuncBtn& b : p.buttons)
      if (b.buttonID == tag) return b;
  tFuncBtn none;
  none.buttonID = -1;
  return none;
}

}  // namespace kv::cad
