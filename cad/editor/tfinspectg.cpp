/*
 * Builds the geometry inspector from constant tables and turns clicks into calls on the callbacks
 * in Panel. The constructor fills the value bar from kValueDefs and the ten construction bars from
 * kButtonDefs, and the lookups by name walk the same tables again, so table order fixes both
 * button positions and image indices. A construction click only passes its name to Panel.Command.
 * A value click runs ValueButtonClick, which may refuse the press, start a parameter choice, or
 * set a value mode and narrow the kinds open to picking. Callbacks are tested at click time, so
 * Panel may be filled after construction.
 */
#include "cad/editor/tfinspectg.h"

#include "cad/editor/kcad_inspector_glyphs.h"
#include "platform/canvas_control.h"
#include "platform/codepage.h"
#include "platform/colors.h"

namespace kv::cad {

namespace {

using platform::FromUtf8;

constexpr int kFormWidth = 190;

struct TBoxDef {
  const char* label;
  int tag;
};
// Indexed by TKigiBox, so the rows must keep the order of that enum.
constexpr TBoxDef kBoxDefs[kBoxCount] = {{"X", 1}, {"Y", 2}, {"A", 3}, {"R", 4}, {"N", 5}, {"M", 6}};

// Kinds offered for picking: points, lines, circles, contours.
struct TValueDef {
  // `tag` is the mode handed to SetValueMode, and 0 marks the parameter choice. There is no field
  // for contours because ValueButtonClick passes false for them.
  const char* name;
  const char* hint;
  int tag;
  bool points, lines, circles;
};
// TB_InsParam must stay first: the loops that release, test and enable the value buttons start at
// index 1 to pass over it.
constexpr TValueDef kValueDefs[TFInspectG::kValueButtons] = {
    {"TB_InsParam", "Выбор параметра", 0, false, false, false},
    {"SBCalcX", "Координата X", 101, true, false, true},
    {"SBCalcY", "Координата Y", 102, true, false, true},
    {"SBCalcDX", "Расстояние по X", 103, true, false, true},
    {"SBCalcDY", "Расстояние по Y", 104, true, false, true},
    {"SBCalcD", "Расстояние", 105, true, true, true},
    {"SBCalcA", "Угол к оси X", 106, false, true, false},
    {"SBCalcDA", "Перпендикуляр", 107, false, true, false},
    {"SBCalcR", "Радиус", 108, false, false, true},
};

struct TBarDef {
  const char* name;
  const char* caption;
};
constexpr TBarDef kBarDefs[TFInspectG::kBars] = {
    {"TBEnable", "Доступность геометрии"},   {"TBElements", "Геометрические элементы"},
    {"TBKontType1", "Контур-способ построения"}, {"TBModes", "Режимы геометрии"},
    {"TBEnd", "Завершение контура "},        {"TBKontPnt", "Точка контура"},
    {"TBKontType2", "Контур по точкам"},     {"TBKontOp1", "Контурные операции 1"},
    {"TBKontOp2", "Контурные операции 2"},   {"TBKontOp3", "Контурные операции 3"},
};

// Becomes Tag 0 on the button itself.
constexpr int kNoTag = -1;
struct TButtonDef {
  int bar;
  const char* name;
  const char* hint;
  int tag;
  bool grouped, down, check;
};
// A row's index is its image in glyphs_, while its place on the bar is its rank among rows of the
// same `bar`. SBContFree, for instance, has image 9 but is button 1 of Bars[2]. Tags repeat
// between rows, so a click is reported by name.
constexpr TButtonDef kButtonDefs[] = {
    {0, "BPoint_E", "Доступность точек", kNoTag, false, true, true},
    {0, "BLine_E", "Доступность прямых", kNoTag, false, true, true},
    {0, "BCircle_E", "Доступность окружностей", kNoTag, false, true, true},
    {0, "BKon_E", "Доступность контуров", kNoTag, false, true, true},
    {1, "BPoint_D", "Определение точки", 1, true, false, true},
    {1, "BLine_D", "Определение прямой", 2, true, false, true},
    {1, "BCircle_D", "Определение окружности", 3, true, false, true},
    {1, "SBCenter", "Центр окружности", kNoTag, false, false, true},
    {2, "SBContBuild", "Построение контура", 1, true, false, true},
    {2, "SBContFree", "Рисование контура", 2, true, false, true},
    {2, "SBContByPoint", "Контур по точкам", 3, true, false, true},
    {2, "SB_KontInDraw", "Контур/окружность в чертеж", 3, true, false, true},
    {3, "SBLook", "Просмотр параметров", kNoTag, false, false, true},
    {3, "SBKill", "Удаление геометрического элемента", kNoTag, false, false, true},
    {3, "sbAutoExport", "Экспортировать в графику", kNoTag, false, true, true},
    {4, "SBProfLock", "Замкнуть контур", kNoTag, false, false, false},
    {4, "SBProfEnd", "Конец контура", kNoTag, false, false, false},
    {4, "SBCut", "Продолжить отрезоком ", 1, false, true, true},
    {4, "SBArc", "Продолжить дугой", 2, false, false, true},
    {5, "SB_2dPoint", "Существующие точки", 4, true, true, true},
    {5, "SB_FreePoint", "Свободные точки", 4, true, false, true},
    {6, "SB_PolyLine", "Контур-ломаная", 4, true, true, true},
    {6, "SB_Spline", "Контур-сплайн", 2, true, false, true},
    {6, "SB_PolyArc", "Контур из сопряженных дуг", 3, true, false, true},
    {7, "SBContEcv", "Эквидистантный контур", 3, true, false, true},
    {7, "SBContMove", "Контур перемещением", 4, true, false, true},
    {7, "SBContRot", "Контур поворотом", 5, true, false, true},
    {7, "SBContMirror", "Зеркальный контур", 6, true, false, true},
    {8, "SBContAdd", "Объединение двух контуров", 10, true, false, true},
    {8, "SBContConvert", "Сменить направление контура", 11, true, false, true},
    {8, "SBContScale", "Контур масштабированием", 7, true, false, true},
    {8, "SBContRound", "Скругление контура", kNoTag, false, false, true},
    {9, "SBContMoveConnect", "Перенос контура с объединением", 8, true, false, true},
    {9, "SBContRotConnect", "Поворот контура с объединением", 9, true, false, true},
    {9, "SBContExt2", "Извлечение подконтура", 7, true, false, true},
};

// The button-shadow colour scaled by 0.6.
platform::TColor LabelColour() {
  const platform::TColor c = platform::ColorToRGB(platform::clBtnShadow);
  // Integer arithmetic rounds down: a channel of 128 gives 768 / 10 = 76. The largest, 255, gives
  // 153 and still fits the byte.
  const auto part = [c](int shift) { return static_cast<uint8_t>(((c >> shift) & 0xFF) * 6 / 10); };
  return platform::RGB(part(0), part(8), part(16));
}

}  // namespace

// With a `host` the controls go onto it, otherwise into the form's scroll box. The click handlers
// capture `this`, so the object must stay at its address.
TFInspectG::TFInspectG(platform::TNativeWindow* host) {
  platform::TNativeWindow* const parent = host ? host : Form.ScrollBox();
  Form.SetCaption(FromUtf8("Геометрия"));
  Form.SetScrollBarsVisible(false, false);
  const platform::TColor labelColour = LabelColour();
  LabelType.SetParentWindow(parent);
  LabelType.SetBounds(4, 2, kFormWidth - 8, 16);
  LabelType.Font().color = labelColour;
  for (int i = 0; i < kBoxCount; ++i) {
    // Two columns 92 apart and three rows 25 apart: box R (i = 3) lands at x = 96, y = 45. The
    // last row ends at y = 92, just above ToolBar3 at 96.
    const int x = 4 + (i % 2) * 92, y = 20 + (i / 2) * 25;
    BoxLabels[i].SetParentWindow(parent);
    BoxLabels[i].SetCaption(kBoxDefs[i].label);
    BoxLabels[i].Font().color = labelColour;
    BoxLabels[i].SetBounds(x, y + 3, 12, 16);
    Boxes[i].SetParentWindow(parent);
    Boxes[i].SetStyle(platform::csDropDown);
    Boxes[i].SetTag(kBoxDefs[i].tag);
    Boxes[i].SetBounds(x + 13, y, 74, 22);
  }
  // A replaceable function, so that a test can name the focused box without a real focus.
  FocusedBox = [this]() -> platform::TComboBoxControl* {
    for (int i : {kBoxX, kBoxY, kBoxR, kBoxA, kBoxM, kBoxN})
      if (Boxes[i].Focused()) return &Boxes[i];
    return nullptr;
  };

  for (size_t i = 0; i < kValueButtons; ++i) {
    valueGlyphs_.AddMasked(DrawInspectorGlyph(kValueDefs[i].name), kInspectorGlyphBackground);
    platform::TToolButton b;
    b.Style = platform::tbsCheck;
    // One group over the whole bar lets at most one button be down, and AllowAllUp lets a second
    // click release it.
    b.Grouped = b.AllowAllUp = true;
    b.Hint = FromUtf8(kValueDefs[i].hint);
    b.Tag = kValueDefs[i].tag;
    b.ImageIndex = static_cast<int>(i);
    b.OnClick = [this, i] { ValueButtonClick(i); };
    ToolBar3.Buttons.push_back(std::move(b));
  }
  ToolBar3.SetImages(&valueGlyphs_);
  ToolBar3.SetParentWindow(parent);
  ToolBar3.SetBounds(2, 96, kFormWidth - 4, 48);
  ToolBar3.LayoutButtons();

  geomFlexBar.SetParentWindow(parent);
  geomFlexBar.SetBounds(0, 146, kFormWidth, 10 * 30);
  for (size_t i = 0; i < std::size(kButtonDefs); ++i) {
    const TButtonDef& d = kButtonDefs[i];
    glyphs_.AddMasked(DrawInspectorGlyph(d.name), kInspectorGlyphBackground);
    platform::TToolButton b;
    b.Style = d.check ? platform::tbsCheck : platform::tbsButton;
    b.Grouped = d.grouped;
    b.AllowAllUp = true;
    b.Down = d.down;
    b.Hint = FromUtf8(d.hint);
    b.Tag = d.tag == kNoTag ? 0 : d.tag;
    b.ImageIndex = static_cast<int>(i);
    // The captured name points to a string literal of the table, so it outlives the button.
    b.OnClick = [this, name = d.name] {
      if (Panel.Command) Panel.Command(name);
    };
    Bars[d.bar].Buttons.push_back(std::move(b));
  }
  // Runs after all buttons are in place, because LayoutButtons arranges those the bar already
  // holds.
  for (int k = 0; k < kBars; ++k) {
    TKtToolBar& bar = Bars[k];
    bar.SetImages(&glyphs_);
    bar.Wrapable = false;
    bar.SetParentWindow(geomFlexBar.NativeWindow());
    bar.SetConstraints({kFormWidth, 0, 0, 0});
    bar.SetBounds(0, 30 * k, kFormWidth, 28);
    bar.LayoutButtons();
    geomFlexBar.InsertControl(bar);
  }
  geomFlexBar.AlignControls();
  Form.SetBounds(0, 0, kFormWidth, 146 + 10 * 30);
}

TFInspectG::~TFInspectG() {
  // The controls leave their windows before the windows go.
  LabelType.SetParentWindow(nullptr);
  for (auto& l : BoxLabels) l.SetParentWindow(nullptr);
  for (auto& b : Boxes) b.SetParentWindow(nullptr);
  // These sit in the window of geomFlexBar, so they leave it before it loses its own parent.
  for (auto& b : Bars) b.SetParentWindow(nullptr);
  geomFlexBar.SetParentWindow(nullptr);
  ToolBar3.SetParentWindow(nullptr);
}

// Repeats the constructor's walk, counting rows per bar to recover the position; it holds only
// while buttons are added in table order and none are removed. Value buttons are not found here.
TKtToolButton* TFInspectG::Button(std::string_view name) {
  std::array<size_t, kBars> seen{};
  for (const TButtonDef& d : kButtonDefs) {
    const size_t at = seen[d.bar]++;
    if (name == d.name) return &Bars[d.bar].Buttons[at];
  }
  return nullptr;
}

TKtToolButton* TFInspectG::ValueButton(std::string_view name) {
  for (size_t i = 0; i < kValueButtons; ++i)
    if (name == kValueDefs[i].name) return &ToolBar3.Buttons[i];
  return nullptr;
}

// Sets Down, the user's own choice of kinds; SetKindsEnabled sets Enabled and leaves that choice
// alone. Both use the result of Button unchecked, so the four names must stay in kButtonDefs.
void TFInspectG::EnableAllKinds() {
  for (const char* n : {"BPoint_E", "BLine_E", "BCircle_E", "BKon_E"}) Button(n)->Down = true;
  Bars[0].Invalidate();
}

void TFInspectG::SetKindsEnabled(bool points, bool lines, bool circles, bool contours) {
  Button("BPoint_E")->Enabled = points;
  Button("BLine_E")->Enabled = lines;
  Button("BCircle_E")->Enabled = circles;
  Button("BKon_E")->Enabled = contours;
  Bars[0].Invalidate();
}

// No click handler runs, so kinds narrowed by a pressed button stay narrowed until SetKindsEnabled
// is called again.
void TFInspectG::ReleaseCalcButtons() {
  for (size_t i = 1; i < kValueButtons; ++i) ToolBar3.Buttons[i].Down = false;
  ToolBar3.Invalidate();
}

// The parameter button does not count, even while it is down.
bool TFInspectG::IsCalcActive() const {
  for (size_t i = 1; i < kValueButtons; ++i)
    if (ToolBar3.Buttons[i].Down) return true;
  return false;
}

void TFInspectG::EnableCalcButtons(bool enabled) {
  for (size_t i = 1; i < kValueButtons; ++i) ToolBar3.Buttons[i].Enabled = enabled;
  ToolBar3.Invalidate();
}

// Runs after the bar has switched the button, so Down already holds the new state: false means
// this click released it.
void TFInspectG::ValueButtonClick(size_t index) {
  TKtToolButton& b = ToolBar3.Buttons[index];
  if (!b.Down) {
    if (Panel.RestoreAvailability) Panel.RestoreAvailability();
    return;
  }
  // A missing callback counts as no coordinate input; the press is undone before any value or mode
  // is touched.
  if (!Panel.CoordinateInput || !Panel.CoordinateInput()) {
    b.Down = false;
    ToolBar3.Invalidate();
    return;
  }
  if (Panel.ValueTarget) Panel.ValueTarget->SetText("");
  if (Panel.SetValueMode) Panel.SetValueMode(kValueDefs[index].tag);
  if (kValueDefs[index].tag == 0) {
    platform::TComboBoxControl* box = FocusedBox ? FocusedBox() : nullptr;
    // The button stays down here, and the next click on it takes the release path above.
    if (!box) return;
    Panel.ValueTarget = box;
    if (Panel.ChooseParameter) Panel.ChooseParameter(*box);
    b.Down = false;
    ToolBar3.Invalidate();
    return;
  }
  const TValueDef& d = kValueDefs[index];
  // Reached only by the eight value buttons: SBCalcR leaves circles alone, SBCalcD points, lines
  // and circles.
  SetKindsEnabled(d.points, d.lines, d.circles, false);
}

}  // namespace kv::cad
