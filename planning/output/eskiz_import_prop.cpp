/*
 * Shows a modal window over the sketch import settings of an INI file and stores them back when
 * the user confirms. An index into kEskizNumberKeys is also the index into kLabels, kPanelOfKey
 * and boxes_, so the constructor, Read, Write and the key handling all mean the same setting by
 * the same number. EskizImportProp drives the order: load the file, fill the controls with Read,
 * run the window, then Write into a freshly loaded copy. shown_ and focused_ record which panel
 * and which box scripted clicks and keys go to.
 */
#include "planning/output/eskiz_import_prop.h"

#include <charconv>
#include <cstdint>

#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/output/output_exports.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {

using platform::FromUtf8;

// One label per entry of kEskizNumberKeys, in the same order; a key added there needs a label here
// and a panel number in kPanelOfKey.
const char* const kLabels[] = {
    "Толщина тонкой линии, точек",      "Толщина основной линии, точек", "Толщина толстой линии, точек",
    "Точность вывода, точек на мм",     "Толщина тонкой линии, точек",   "Толщина основной линии, точек",
    "Точность вывода, точек на мм",     "Ширина растра, точек",          "Высота растра, точек",
    "Поля вокруг рисунка, %"};
// Matched by index with kColorLabels and colors_; all three are stored in the Kompas section.
const char* const kColorKeys[] = {"lineColorThin", "lineColorPrimary", "lineColorThick"};
const char* const kColorLabels[] = {"Цвет тонкой линии", "Цвет основной линии", "Цвет толстой линии"};
// The position in this list is the panel number: the tree's item index goes straight to ShowPanel.
const char* const kEntries[] = {"Импорт из Компаса", "Импорт из KavroCAD", "Импорт из SolidWorks"};
// Keys 0 to 3 lie on panel 0, 4 to 6 on panel 1 and 7 to 9 on panel 2, matching the sections in
// kEskizNumberKeys.
const int kPanelOfKey[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};

constexpr int kPanelLeft = 186, kPanelTop = 8, kPanelWidth = 380, kPanelHeight = 250;

// ReadInteger: the key's number, `def` when it is missing or no number; nullopt when the number
// does not fit the box's 16 bits (a colour has 32).
std::optional<int> ReadNumber(const platform::IniFile& ini, const char* section, const char* key, int def,
                              bool colour = false) {
  const std::optional<std::string> text = ini.Find(section, key);
  if (!text) return def;
  // Parsed wider than either target range, so that a value such as 40000 is recognised as too big
  // for a box instead of being cut.
  long long v = 0;
  const char* b = text->data();
  const auto [end, ec] = std::from_chars(b, b + text->size(), v);
  // The whole text must be a number: "12abc" and "+5" give the default. So does a number too long
  // even for long long, because from_chars then reports an error; only values between the two
  // limits give nullopt.
  if (text->empty() || ec != std::errc() || end != b + text->size()) return def;
  if (colour ? v < INT32_MIN || v > INT32_MAX : v < -32768 || v > 32767) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

// Each row is section, key, default, minimum, maximum and step. The key strings are used exactly
// as written for both reading and storing, so changing one would make Read miss the values already
// stored under it.
const std::array<TEskizKey, 10> kEskizNumberKeys = {{
    {"Kompas", "lineWidthThin", 1, 1, 10, 1},
    {"Kompas", "lineWidthPrimary", 2, 1, 10, 1},
    {"Kompas", "lineWidthThick", 4, 1, 10, 1},
    {"Kompas", "pxsInMm", 10, 1, 100, 1},
    {"KavroCAD", "lineWidthThin", 1, 1, 10, 1},
    {"KavroCAD", "lineWidthPrimary", 2, 1, 10, 1},
    {"KavroCAD", "pxsInMm", 10, 1, 100, 1},
    {"SolidWorks", "bmpWidth", 3200, 1, 10000, 100},
    {"SolidWorks", "bmpHeigth", 2400, 1, 10000, 100},
    {"SolidWorks", "EmptyField", 1, 1, 100, 1},
}};

// Builds the tree and the three panels first, because the labels, boxes and colour fields are then
// parented to the panels' native windows. The click handlers keep this, so the object must stay at
// its address while the window lives.
TfrmEskizImportProp::TfrmEskizImportProp() {
  form_.SetCaption(FromUtf8("Настройки импорта эскизов"));
  form_.SetBounds(0, 0, 574, 300);
  platform::TNativeWindow* box = form_.ScrollBox();
  tree_.SetParentWindow(box);
  tree_.SetBounds(8, 8, 170, kPanelHeight);
  tree_.SetColor(0xFFFFFF);
  tree_.SetItemHeight(20);
  for (const char* e : kEntries) tree_.Items.push_back({FromUtf8(e), false});
  tree_.ItemsChanged();
  tree_.OnClick = [this] {
    if (tree_.ItemIndex() >= 0) ShowPanel(tree_.ItemIndex());
  };
  tree_.Show();
  for (int p = 0; p < 3; ++p) {
    panels_[p].SetParentWindow(box);
    panels_[p].SetBevelOuter(platform::pbLowered);
    panels_[p].SetBounds(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
  }
  // The number of rows already used on each panel; the next control goes to top 10 + 30 * row.
  int rows[3] = {0, 0, 0};
  const auto label = [this](int panel, const char* text, int top) {
    auto l = std::make_unique<platform::TLabelControl>();
    l->SetParentWindow(panels_[panel].NativeWindow());
    l->SetCaption(FromUtf8(text));
    l->SetTransparent(true);
    l->SetBounds(10, top + 3, 256, 16);
    l->Show();
    labels_.push_back(std::move(l));
  };
  // SolidWorks: the output kind first.
  vector_.SetCaption(FromUtf8("Векторный"));
  raster_.SetCaption(FromUtf8("Растровый"));
  for (platform::TCheckControl* r : {&vector_, &raster_}) {
    r->SetParentWindow(panels_[2].NativeWindow());
    r->SetBounds(r == &vector_ ? 10 : 120, 10, 100, 20);
    r->Show();
    // A click sets both buttons, so exactly one of the pair is checked afterwards.
    r->OnClick = [this, r] {
      vector_.SetChecked(r == &vector_);
      raster_.SetChecked(r == &raster_);
    };
  }
  // The radio buttons take row 0 of the SolidWorks panel, so its first box starts at 10 + 30 * 1 =
  // 40.
  rows[2] = 1;
  for (size_t k = 0; k < kEskizNumberKeys.size(); ++k) {
    const TEskizKey& key = kEskizNumberKeys[k];
    const int panel = kPanelOfKey[k];
    const int top = 10 + 30 * rows[panel]++;
    label(panel, kLabels[k], top);
    auto b = std::make_unique<TUpDownBox>(key.Min, key.Max, key.Step);
    b->Place(panels_[panel].NativeWindow(), 280, top, 88);
    // Pushed once per key in table order; this is what makes boxes_[k] the box of key k.
    boxes_.push_back(std::move(b));
  }
  // Continues below the four Kompas number rows: the colours land at tops 130, 160 and 190.
  for (int c = 0; c < 3; ++c) {
    const int top = 10 + 30 * rows[0]++;
    label(0, kColorLabels[c], top);
    colors_[c].Place(panels_[0].NativeWindow(), 280, top, 88);
  }
  AddButton(FromUtf8("ОК"), 382, 266, 88, 26, mrOk);
  AddButton(FromUtf8("Отмена"), 478, 266, 88, 26, mrCancel);
  ShowPanel(0);
}

// Ignores an index outside 0 to 2, so shown_ always names an existing panel.
void TfrmEskizImportProp::ShowPanel(int index) {
  if (index < 0 || index > 2) return;
  shown_ = index;
  for (int p = 0; p < 3; ++p) panels_[p].SetVisible(p == index);
  panels_[index].SetBounds(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
  // The call may come from a script or from Shown rather than from a click, so the list selection
  // is brought in line here.
  tree_.SetItemIndex(index);
  const std::vector<size_t> keys = KeysOfPanel(index);
  // Typing starts at the panel's first box again: key 4 for KavroCAD, key 7 for SolidWorks.
  focused_ = keys.empty() ? 0 : keys.front();
}

// Returns indices in table order, which is also the top-to-bottom order of the boxes and so the
// Tab order.
std::vector<size_t> TfrmEskizImportProp::KeysOfPanel(int panel) const {
  std::vector<size_t> keys;
  for (size_t k = 0; k < kEskizNumberKeys.size(); ++k)
    if (kPanelOfKey[k] == panel) keys.push_back(k);
  return keys;
}

void TfrmEskizImportProp::Shown() {
  tree_.SetItemIndex(0);
  ShowPanel(0);
}

// Stops at the first number out of range, with the controls before it already changed; the caller
// must not show or save the window after false.
bool TfrmEskizImportProp::Read(const platform::IniFile& ini) {
  for (size_t k = 0; k < kEskizNumberKeys.size(); ++k) {
    const TEskizKey& key = kEskizNumberKeys[k];
    const std::optional<int> v = ReadNumber(ini, key.Section, key.Key, key.Default);
    if (!v) return false;
    boxes_[k]->SetPosition(*v);
  }
  for (int c = 0; c < 3; ++c) {
    const std::optional<int> v = ReadNumber(ini, "Kompas", kColorKeys[c], 0, true);
    if (!v) return false;
    colors_[c].SetColor(static_cast<platform::TColor>(*v));
  }
  // A missing key reads as 0, which selects raster output. Any other number selects vector output
  // and is stored as 1 by Write.
  const std::optional<int> vector = ReadNumber(ini, "SolidWorks", "VectorOut", 0);
  if (!vector) return false;
  vector_.SetChecked(*vector != 0);
  raster_.SetChecked(*vector == 0);
  return true;
}

// Stores every setting, changed or not, so a key that was missing from the file is written with
// the value its control shows.
void TfrmEskizImportProp::Write(platform::IniFile& ini) {
  for (size_t k = 0; k < kEskizNumberKeys.size(); ++k)
    ini.WriteString(kEskizNumberKeys[k].Section, kEskizNumberKeys[k].Key, std::to_string(boxes_[k]->Position()));
  for (int c = 0; c < 3; ++c) ini.WriteString("Kompas", kColorKeys[c], std::to_string(colors_[c].Color()));
  ini.WriteString("SolidWorks", "VectorOut", vector_.Checked() ? "1" : "0");
}

// The list entries answer on any panel, but the radio buttons and colours only while their own
// panel is shown. False means the caption belongs to none of these controls.
bool TfrmEskizImportProp::PressOwn(const std::string& caption) {
  for (int e = 0; e < 3; ++e)
    if (caption == FromUtf8(kEntries[e])) {
      ShowPanel(e);
      return true;
    }
  for (platform::TCheckControl* r : {&vector_, &raster_})
    if (shown_ == 2 && caption == r->Caption()) {
      r->ClickBox();
      return true;
    }
  for (int c = 0; c < 3; ++c)
    if (shown_ == 0 && caption == FromUtf8(kColorLabels[c])) {
      colors_[c].Choose();
      return true;
    }
  return false;
}

// Tab walks the shown panel's boxes, Up and Down step the box, typed digits go into it.
void TfrmEskizImportProp::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  const std::vector<size_t> keys = KeysOfPanel(shown_);
  if (keys.empty()) return;
  if (vk == platform::VK_TAB) {
    boxes_[focused_]->SetPosition(boxes_[focused_]->Position());
    size_t i = 0;
    while (i < keys.size() && keys[i] != focused_) ++i;
    // Wraps from the last box to the first: on KavroCAD with keys 4, 5, 6, Tab on 6 has i = 2 and
    // (2 + 1) % 3 = 0, which gives key 4.
    focused_ = keys[(i + 1) % keys.size()];
    boxes_[focused_]->Edit().SelectAll();
    return;
  }
  if (vk == platform::VK_UP || vk == platform::VK_DOWN) {
    boxes_[focused_]->Step(vk == platform::VK_UP ? 1 : -1);
    return;
  }
  boxes_[focused_]->Edit().SendKey(vk, shift, ansi);
}

}  // namespace kv::planning

using namespace kv::planning;

// Returns 1 when the settings were saved, 0 when the window was closed without OK, and -1 when the
// file cannot be loaded or saved or holds a number that Read refuses.
KV_EXPORT int32_t EskizImportProp(const char* iniFile, const char*) {
  return Guarded<int32_t>(-1, [&] {
    const std::string file = kv::platform::NativePath(InText(iniFile));
    kv::platform::IniFile ini;
    if (!ini.Load(file)) return -1;
    TfrmEskizImportProp w;
    OwnByHostWindow(w.Form());
    SetFormPosition(w.Form());
    if (!w.Read(ini)) return -1;
    if (w.ShowModal() != mrOk) return 0;
    // Every key goes to the file as it is set: the file is read again first, so what another
    // writer put there since stays.
    kv::platform::IniFile now;
    now.Load(file);
    w.Write(now);
    return now.Save(file) ? 1 : -1;
  });
}
